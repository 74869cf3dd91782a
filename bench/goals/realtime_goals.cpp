// A match on every level played in real time: frames start on a beat of 60 a
// second of wall time, as in the window, two cores. The part before the seekers
// are out runs as fast as it goes; from their release on, for ten seconds:
//  - the main thread's wall time for each frame (a frame that waits for the
//    navigation worker costs its wait);
//  - the staleness of the hiders' surface behind a walking seeker: one more
//    seeker's volume walks back and forth over open ground at the level's
//    seeker speed. Each time it has walked far enough to be taken in again, the
//    ground just inside its front edge is newly covered: the wall time from the
//    start of that frame to the end of the first frame whose queries no longer
//    find that ground. Ground still found after a second counts as a second.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <thread>

#include "bench/goals/goals.h"
#include "bench/match_world.h"
#include "engine/nav/nav_modifier_volume.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/navigation_system.h"
#include "game/characters/npc_controller.h"
#include "game/match/game_manager.h"

namespace goals {

namespace {

using bench::Clock;
constexpr double kPlayedSeconds = 10;
constexpr double kGiveUpMs = 1000;
constexpr auto kBeat = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));

using bench::Ms;

struct LevelRun {
    std::vector<double> frameMs, staleMs;
    std::vector<engine::FrameSteps> steps;  // of each frame
    uint64_t waits = 0;
    int gaveUp = 0;
    std::string error;
};

bool SeekersOut(engine::World& world) {
    GameManager* gm = GameManager::Instance(world).Get();
    if (!gm || gm->GameStatus() != GameState::START) return false;
    for (const auto& seeker : gm->ListSeekerCtrl)
        if (seeker && seeker->Npcstatus() != NPCStatus::NONE && seeker->Npcstatus() != NPCStatus::IDLE) return true;
    return false;
}

// The longest straight run of open ground along x or z: points 0.2 m apart that
// the hiders' surface offers, with room on either side.
struct OpenRun {
    engine::Vec3 from, to;
    float Length() const { return glm::length(to - from); }
};

OpenRun LongestOpenRun(engine::NavigationSystem& nav) {
    OpenRun best{{0, 0, 0}, {0, 0, 0}};
    for (const engine::Vec3 along : {engine::Vec3(1, 0, 0), engine::Vec3(0, 0, 1)}) {
        const engine::Vec3 side{along.z, 0, along.x};
        for (float row = -40; row <= 40; row += 0.5f) {
            bool open = false;
            engine::Vec3 from{0, 0, 0}, last{0, 0, 0};
            for (float t = -40; t <= 40.01f; t += 0.2f) {
                const engine::Vec3 q = along * t + side * row;
                // Ground at any height, straight under the point and beside it.
                auto ground = [&](engine::Vec3 at, engine::Vec3* found) {
                    engine::Vec3 p;
                    if (!nav.SamplePosition(at, 1.0f, 1, &p, 0)) return false;
                    if (found) *found = p;
                    return glm::length(engine::Vec3(p.x - at.x, 0, p.z - at.z)) < 0.05f;
                };
                engine::Vec3 p;
                const bool here = ground(q, &p) && ground(q + side * 0.4f, nullptr) && ground(q - side * 0.4f, nullptr);
                if (here && (!open || std::abs(p.y - last.y) > 0.05f)) from = p;
                if (here) last = p;
                open = here;
                if (here && glm::length(last - from) > best.Length()) best = {from, last};
            }
        }
    }
    return best;
}

LevelRun PlayInRealTime(const Setup& setup, int level) {
    LevelRun run;
    bench::SavedDataInMemory saved;
    {
        bench::LevelWorld loaded(setup.game, saved, level, 31);
        if (!loaded.Loaded()) {
            run.error = loaded.error;
            return run;
        }
        engine::World& world = loaded.world;
        MatchDriver driver(world, GameMode::HIDER, 1, 31);
        bench::PlayUntil(world, driver, [&] { return SeekersOut(world) || world.GetTime().gameTime >= 60; });
        engine::NavigationSystem* nav = engine::NavigationSystem::Of(world);
        if (!SeekersOut(world) || !nav || !nav->SurfaceFor(0)) {
            run.error = "the seekers were never released";
            return run;
        }
        const OpenRun open = LongestOpenRun(*nav);
        // The surface snaps volumes to its cells (0.2 m, on a grid through the
        // origin) and takes a carried one in again once it is three cells off.
        constexpr float kCell = 0.2f;
        auto snapped = [&](engine::Vec3 p) {
            return engine::Vec3(std::round(p.x / kCell) * kCell, 0, std::round(p.z / kCell) * kCell);
        };
        const float reach = 0.5f, step = engine::kCarriedVolumeRetakeCells * kCell;
        if (open.Length() < 2 * (reach + step)) {
            run.error = "no straight run of open ground for a seeker to walk";
            return run;
        }
        engine::SceneObject& walker = world.CreateObject("GoalSeeker");
        auto& volume = walker.AddComponent<engine::NavModifierVolume>();
        volume.SetSize({1.6f, 2, 1.6f});
        volume.SetAffectedAgents({0});
        walker.GetTransform().SetPosition(open.from + glm::normalize(open.to - open.from) * reach);
        const float speed = GameManager::Instance(world)->SeekSpeed();
        const engine::Vec3 along = glm::normalize(open.to - open.from);
        float heading = 1, walked = reach;  // metres from the run's start
        engine::Vec3 taken = snapped(walker.GetTransform().Position());
        struct Probe {
            engine::Vec3 at;
            Clock::time_point since;
        };
        std::vector<Probe> probes;
        engine::FrameSteps steps;
        world.SetStepClock(&steps);
        const uint64_t waitsBefore = world.Queue().Waits(engine::kNavigationSource).frames;
        const Clock::time_point begin = Clock::now();
        for (int frame = 0; frame < static_cast<int>(kPlayedSeconds * 60) && SeekersOut(world); ++frame) {
            std::this_thread::sleep_until(begin + frame * kBeat);
            const Clock::time_point start = Clock::now();
            // The walker's step of this frame, turning at the ends of its run.
            walked += heading * speed * engine::Time::kDefaultFrameTime;
            if ((heading > 0 && walked > open.Length() - reach) || (heading < 0 && walked < reach)) heading = -heading;
            const engine::Vec3 at = open.from + along * walked;
            walker.GetTransform().SetPosition(at);
            const engine::Vec3 cell = snapped(at);
            if (std::max(std::abs(cell.x - taken.x), std::abs(cell.z - taken.z)) > step - kCell / 2) {
                taken = cell;
                const engine::Vec3 front = at + along * (heading * reach) + engine::Vec3(0, 0.05f, 0);
                if (nav->SamplePosition(front, 0.1f, 0xffff, nullptr, 0)) probes.push_back({front, start});
            }
            driver.BeforeFrame(world);
            world.RunFrame(engine::Time::kDefaultFrameTime);
            const Clock::time_point end = Clock::now();
            run.frameMs.push_back(Ms(end - start));
            run.steps.push_back(steps);
            std::erase_if(probes, [&](const Probe& p) {
                const double age = Ms(end - p.since);
                if (nav->SamplePosition(p.at, 0.1f, 0xffff, nullptr, 0) && age < kGiveUpMs) return false;
                if (age >= kGiveUpMs) ++run.gaveUp;
                run.staleMs.push_back(std::min(age, kGiveUpMs));
                return true;
            });
        }
        run.waits = world.Queue().Waits(engine::kNavigationSource).frames - waitsBefore;
        world.SetStepClock(nullptr);
    }
    return run;
}

// Where the frames at or above the p99 spent their time: the three dearest
// parts, as a mean over those frames ("ticks 0.61, autopilot 0.20, ..."); the
// autopilot is what the frame spent outside the world's steps.
std::string DearFrames(const LevelRun& run, double p99) {
    constexpr size_t kParts = engine::FrameSteps::Count + 1;
    std::array<double, kParts> sum{};
    int count = 0;
    for (size_t f = 0; f < run.frameMs.size(); ++f) {
        if (run.frameMs[f] < p99) continue;
        ++count;
        double inWorld = 0;
        for (size_t i = 0; i < engine::FrameSteps::Count; ++i) {
            sum[i] += run.steps[f].ms[i];
            inWorld += run.steps[f].ms[i];
        }
        sum[engine::FrameSteps::Count] += run.frameMs[f] - inWorld;
    }
    if (count == 0) return "";
    std::array<size_t, kParts> order{};
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sum[a] > sum[b]; });
    const auto name = [](size_t part) { return part < engine::FrameSteps::Count ? engine::FrameSteps::kNames[part] : "autopilot"; };
    char text[128];
    std::snprintf(text, sizeof text, "%s %.2f, %s %.2f, %s %.2f", name(order[0]), sum[order[0]] / count, name(order[1]),
                  sum[order[1]] / count, name(order[2]), sum[order[2]] / count);
    return text;
}

}  // namespace

std::vector<Goal> MeasureRealTime(const Setup& setup) {
    Goal frame{"main-thread frame p99, wall clock, worst level", "ms", 1, 0.5, false};
    Goal stale{"hider surface staleness p95, wall clock, worst level", "ms", 50, 25, false};
    CorePin pin(2);
    std::string frames, stales, dear, error;
    uint64_t waits = 0;
    size_t samples = 0;
    int gaveUp = 0;
    for (int level = 0; level < setup.levelCount; ++level) {
        const LevelRun run = PlayInRealTime(setup, level);
        if (!run.error.empty()) {
            error = setup.LevelName(level) + ": " + run.error;
            break;
        }
        const double p99 = Percentile(run.frameMs, 0.99), p95 = Percentile(run.staleMs, 0.95);
        frame.measured = std::max(frame.measured, p99);
        stale.measured = std::max(stale.measured, p95);
        char text[64];
        std::snprintf(text, sizeof text, "%s%.2f", frames.empty() ? "" : ", ", p99);
        frames += text;
        dear += (dear.empty() ? "" : "; ") + DearFrames(run, p99);
        std::snprintf(text, sizeof text, "%s%.1f", stales.empty() ? "" : ", ", p95);
        stales += text;
        waits += run.waits;
        samples += run.staleMs.size();
        gaveUp += run.gaveUp;
    }
    if (!error.empty() || !pin.Pinned()) {
        frame.failed = stale.failed = true;
        frame.note = stale.note = error.empty() ? "could not hold the process to two cores" : error;
        return {frame, stale};
    }
    frame.note = "10 s of play from the seekers' release, 60 frames a second, per level: " + frames +
                 " ms; frames that waited for navigation: " + std::to_string(waits) +
                 "; the frames from the p99 up spent most in (mean ms): " + dear;
    stale.note = "a walking seeker, per level: " + stales + " ms; " + std::to_string(samples) + " steps taken in, " +
                 std::to_string(gaveUp) + " never taken in within a second";
    return {frame, stale};
}

}  // namespace goals

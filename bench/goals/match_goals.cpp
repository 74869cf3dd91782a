// Whole matches on every level, the autopilot playing both roles, as fast as
// the machine goes, with the process held to two cores: the main thread and the
// navigation worker share them, as on a phone whose other cores are busy. Every
// vision cone is drawn each frame and the level's navigation update loop runs,
// as in the game. The costliest level is played on one core as well.

#include <chrono>

#include "bench/goals/goals.h"
#include "bench/match_world.h"
#include "engine/nav/nav_surface.h"

namespace goals {

namespace {

using bench::Clock;

constexpr int kMatchesPerRole = 3;

struct Played {
    double gameSeconds = 0, wallSeconds = 0;
    std::vector<double> frameMs;  // wall time of each frame
    uint64_t waits = 0;           // frames that waited for navigation
    std::string error;
    double Speed() const { return wallSeconds > 0 ? gameSeconds / wallSeconds : 0; }
};

void Play(const Setup& setup, int level, GameMode mode, int matches, uint64_t seed, Played& out) {
    bench::SavedDataInMemory saved;
    // The world is made after pinning: its worker thread starts on the same
    // cores. The clock runs from the level's load on.
    Clock::time_point start;
    bench::LevelWorld loaded(setup.game, saved, level, seed, [&](engine::World&, std::string&) {
        start = Clock::now();
        return true;
    });
    if (!loaded.Loaded()) {
        out.error = loaded.error;
        return;
    }
    engine::World& world = loaded.world;
    MatchDriver driver(world, mode, matches, seed);
    const double startTime = world.GetTime().gameTime;
    bench::PlayUntil(
        world, driver, [&] { return bench::MatchesOver(world, driver); },
        [&] {
            const Clock::time_point before = Clock::now();
            world.RunFrame(engine::Time::kDefaultFrameTime);
            out.frameMs.push_back(bench::MillisecondsSince(before));
        });
    out.wallSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    out.gameSeconds += world.GetTime().gameTime - startTime;
    out.waits += world.Queue().Waits(engine::kNavigationSource).frames;
}

Played PlayLevel(const Setup& setup, int level) {
    Played played;
    for (GameMode mode : {GameMode::HIDER, GameMode::SEEKER}) Play(setup, level, mode, kMatchesPerRole, 2024, played);
    return played;
}

std::string Short(const std::string& scene) {
    const size_t slash = scene.rfind('/'), dot = scene.rfind('.');
    return scene.substr(slash == std::string::npos ? 0 : slash + 1, dot == std::string::npos ? std::string::npos : dot - slash - 1);
}

}  // namespace

std::vector<Goal> MeasureSpeed(Setup& setup) {
    Goal speed{"simulated s per wall s, costliest level, 2 cores", "x", 150, 300, true};
    Goal twoOverOne{"2 cores over 1 core, costliest level", "x", 1, 1.5, true};
    std::string perLevel, error;
    double worst = 0;
    std::vector<double> frames;
    uint64_t waits = 0, frameCount = 0;
    {
        CorePin pin(2);
        if (!pin.Pinned()) error = "could not hold the process to two cores";
        for (int level = 0; level < setup.levelCount && error.empty(); ++level) {
            const Played played = PlayLevel(setup, level);
            if (!played.error.empty() || played.wallSeconds <= 0) {
                error = played.error.empty() ? "no match was played" : played.error;
                break;
            }
            perLevel += (perLevel.empty() ? "" : ", ") + Short(setup.LevelName(level)) + " " +
                        std::to_string(static_cast<int>(played.Speed()));
            if (setup.costliestLevel < 0 || played.Speed() < worst) {
                worst = played.Speed();
                setup.costliestLevel = level;
            }
            waits += played.waits;
            frameCount += played.frameMs.size();
            frames.insert(frames.end(), played.frameMs.begin(), played.frameMs.end());
        }
    }
    if (!error.empty()) {
        speed.failed = twoOverOne.failed = true;
        speed.note = twoOverOne.note = error;
        return {speed, twoOverOne};
    }
    speed.measured = worst;
    speed.note = "worst of " + std::to_string(setup.levelCount) + " levels, " + std::to_string(2 * kMatchesPerRole) +
                 " matches each: " + perLevel + "; frames waiting for navigation " + std::to_string(waits) + " of " +
                 std::to_string(frameCount) + ", frame p99 " + std::to_string(Percentile(frames, 0.99)).substr(0, 5) +
                 " ms wall";
    // Two cores against one on the costliest level, in turns, so that a change
    // in the machine's load falls on both alike; the median of three turns.
    std::vector<double> ratios;
    std::string turns;
    for (int turn = 0; turn < 3; ++turn) {
        Played two, one;
        {
            CorePin pin(2);
            two = PlayLevel(setup, setup.costliestLevel);
        }
        {
            CorePin pin(1);
            one = PlayLevel(setup, setup.costliestLevel);
        }
        if (one.Speed() <= 0) continue;
        ratios.push_back(two.Speed() / one.Speed());
        turns += (turns.empty() ? "" : ", ") + std::to_string(static_cast<int>(two.Speed())) + " / " +
                 std::to_string(static_cast<int>(one.Speed()));
    }
    twoOverOne.measured = Percentile(ratios, 0.5);
    twoOverOne.note = Short(setup.LevelName(setup.costliestLevel)) + ", median of 3 turns of 2 cores / 1 core: " + turns + " x";
    return {speed, twoOverOne};
}

}  // namespace goals

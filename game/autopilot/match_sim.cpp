/*
 * Plays a single match headless in a world built just for it and reduces a list of such matches to
 * summary figures. PlaySimMatch passes one result record to PlayInto, which loads the level and
 * lets a MatchDriver and the engine take turns frame by frame while the watchers add what they see
 * to that record. After the last frame the collected trace is hashed, so two runs can be compared
 * by one number. SummariseSims then folds the records, in the order given, into totals, spreads
 * and a combined hash.
 */
#include "game/autopilot/match_sim.h"

#include <algorithm>
#include <cmath>

#include "engine/core/json_writer.h"
#include "engine/core/log.h"
#include "engine/core/trace_sink.h"
#include "engine/core/world.h"
#include "engine/host/host_session.h"
#include "game/register_game.h"
#include "engine/host/systems.h"
#include "engine/host/trace.h"
#include "engine/render/camera.h"
#include "game/autopilot/match_driver.h"
#include "game/characters/camera_manager.h"
#include "game/characters/player_controller.h"
#include "game/characters/player_framing.h"
#include "game/autopilot/sim_watch.h"
#include "game/match/game_manager.h"

namespace {

// Each step can be undone on 64 bits (unsigned arithmetic wraps), so different inputs give
// different outputs, and neighbouring ones such as 1 and 2 end up far apart.
uint64_t SplitMix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Projects the player through the level's camera once a frame, at each window
// shape, from the start screen until the end screen opens. A frame without a
// camera or a player to see counts as a frame the player is not framed.
void WatchFraming(engine::World& world, const GameManager& gm, bool endScreenUp, SimMatchResult& r) {
    const GameState state = gm.GameStatus();
    if (endScreenUp || (state != GameState::READY && state != GameState::START && state != GameState::ENDGAME)) return;
    const CameraManager* rig = CameraManager::Instance(world).Get();
    const engine::Camera* camera = rig ? rig->MainCamera().Get() : nullptr;
    const PlayerController* player = gm.PlayerCtrl().Get();
    static_assert(std::size(kFramingScreens) == kFramingShapes);
    for (int i = 0; i < kFramingShapes; ++i) {
        FramingTally& t = r.framing[i];
        // Counted before the checks below, so a frame where the player is not ahead of the camera
        // lowers the share of inside frames but leaves the extents alone.
        ++t.frames;
        if (!camera || !player) continue;
        const PlayerInPicture seen = ProjectPlayer(*camera, player->Object(), kFramingScreens[i].Aspect());
        if (!seen.ahead) continue;
        t.inside += seen.Inside();
        const bool first = t.frames == 1;
        t.left = first ? seen.lo.x : std::min(t.left, seen.lo.x);
        t.right = first ? seen.hi.x : std::max(t.right, seen.hi.x);
        t.bottom = first ? seen.lo.y : std::min(t.bottom, seen.lo.y);
        t.top = first ? seen.hi.y : std::max(t.top, seen.hi.y);
    }
}

}  // namespace

// Takes the text between the key and the next quote as the event name: a line holding
// "event":"audio" yields audio and is left out. A line with no event key counts, and so does one
// whose name has no closing quote, since its name is then taken as empty.
bool SimHashCountsLine(const std::string& line) {
    static constexpr std::string_view kLeftOut[] = {"object_created", "object_destroyed", "audio", "sound", "message"};
    constexpr std::string_view key = "\"event\":\"";
    const size_t at = line.find(key);
    if (at == std::string::npos) return true;
    const size_t from = at + key.size();
    const size_t to = line.find('"', from);
    const std::string_view event = std::string_view(line).substr(from, to == std::string::npos ? 0 : to - from);
    for (std::string_view out : kLeftOut)
        if (event == out) return false;
    return true;
}

void FramingTally::Add(const FramingTally& o) {
    // An empty tally has no measured extents; merging its initial values would distort the bounds.
    if (o.frames == 0) return;
    const bool first = frames == 0;
    left = first ? o.left : std::min(left, o.left);
    right = first ? o.right : std::max(right, o.right);
    bottom = first ? o.bottom : std::min(bottom, o.bottom);
    top = first ? o.top : std::max(top, o.top);
    frames += o.frames;
    inside += o.inside;
}

// Mixing after each part makes its position matter, so level 1 with index 2 does not simply cancel
// against level 2 with index 1. The same four arguments give the same seed again.
uint64_t SimMatchSeed(uint64_t runSeed, int level, GameMode mode, int index) {
    uint64_t x = SplitMix(runSeed);
    x = SplitMix(x ^ static_cast<uint64_t>(level + 1) * 0x100000001b3ULL);
    x = SplitMix(x ^ static_cast<uint64_t>(mode));
    return SplitMix(x ^ static_cast<uint64_t>(index)) & 0x7fffffffffffffffULL;  // 63 bits: the seeds of runs made before seeds were written unsigned
}

namespace {

void PlayInto(const SimMatchPlan& plan, SimMatchResult& r) {
    engine::HostSession session;
    engine::SessionOptions options;
    options.components = &GameComponentTypes();
    options.contentRoot = plan.contentRoot;
    if (!session.Open(options, r.error)) return;
    if (std::string why = session.CheckLevel(plan.level); !why.empty()) {
        r.error = why;
        return;
    }
    // Declared after the session and so destroyed before it: the world is handed pointers to the
    // session's sounds, saved data and loader.
    engine::World world;
    engine::SystemOptions systems;
    systems.sounds = &session.Sounds();
    systems.adSettings = session.Ads();
    systems.builtSurfaces = plan.builtSurfaces;
    engine::InstallSystems(world, session.Settings(), systems);
    engine::InstallPreferences(world, &session.SavedData());
    // Seeded before the level loads, so random draws made during loading also follow from the
    // plan's seed.
    world.GetRandom().Seed(plan.seed);
    world.SetSceneSource(&session.Loader());

    engine::Trace whole(nullptr);
    whole.Attach(world);
    SimEventWatch events(world, whole);
    world.SetTrace(&events);
    if (!world.LoadSceneNow(plan.level, &r.error)) {
        world.SetTrace(nullptr);
        r.error = "cannot load the level: " + r.error;
        return;
    }
    // One match with the default flow: the driver is finished once it has noted the end screen,
    // without pressing a button there. Its time limit is then 600 seconds of game time.
    MatchDriver driver(world, plan.mode, 1, plan.seed);
    SimHiderWatch hiders;
    SimSwimWatch water;
    bool clockOut = false;
    while (!driver.Finished() && world.GetTime().gameTime <= driver.TimeLimit()) {
        driver.BeforeFrame(world);
        world.RunFrame(engine::Time::kDefaultFrameTime);
        if (const GameManager* gm = GameManager::Instance(world).Get()) {
            hiders.Frame(world, *gm, r);
            water.Frame(world, *gm, r);
            WatchFraming(world, *gm, !driver.Results().empty(), r);
            // The result is noted some frames after the match is decided; until then, an ENDGAME
            // frame with the timer at zero or below marks the match as ended by the clock, and the
            // mark stays.
            if (gm->GameStatus() == GameState::ENDGAME && driver.Results().empty() && !clockOut)
                clockOut = gm->TimeGamePlay() <= 0;
        }
        // The optional callback can stop the run by returning false; without a result by then, the
        // match counts as not ended.
        if (plan.afterFrame && !plan.afterFrame(world)) break;
        if (!driver.Failure().empty()) {
            r.error = driver.Failure();  // a level that can never end a match: no use waiting for the time limit
            break;
        }
    }
    // The watch is destroyed before the world, so the world must let go of it first.
    world.SetTrace(nullptr);
    whole.Detach();
    r.traceHash = engine::kTraceHashStart;
    // The added newline keeps line boundaries in the hash: "ab", "c" differs from "a", "bc".
    for (const std::string& line : whole.Lines())
        if (SimHashCountsLine(line)) r.traceHash = engine::HashTraceText(line + "\n", r.traceHash);
    if (!driver.Results().empty()) {
        r.ended = true;
        r.match = driver.Results().front();
        r.byClock = clockOut;
    }
    events.Fill(r);
}

}  // namespace

SimMatchResult PlaySimMatch(const SimMatchPlan& plan) {
    SimMatchResult r;
    // Made before the match and read after PlayInto has returned, when its world and session are
    // already gone.
    const engine::ErrorTally tally;
    PlayInto(plan, r);
    r.logged = {tally.Errors(), tally.Warnings(), tally.FirstError(), tally.FirstWarning()};
    return r;
}

SimSummary SummariseSims(const std::vector<SimMatchResult>& results) {
    SimSummary s;
    double sum = 0, squares = 0;
    int ended = 0;
    std::vector<double> firstCatches;
    s.traceHash = engine::kTraceHashStart;
    for (const SimMatchResult& r : results) {
        ++s.matches;
        // Chained, so the same matches in another order give another hash.
        s.traceHash = engine::HashTraceText(engine::TraceHashText(r.traceHash), s.traceHash);
        s.touchCatches += r.touchCatches;
        s.sightCatches += r.sightCatches;
        s.frees += r.frees;
        for (int i = 0; i < kFramingShapes; ++i) s.framing[i].Add(r.framing[i]);
        s.afterEnd += r.afterEnd;
        s.dryFrames += r.dryFrames;
        // A negative time means nobody was caught; such matches stay out of the median and the
        // tenth.
        if (r.firstCatch >= 0) {
            firstCatches.push_back(r.firstCatch);
            s.firstSecondCatches += r.firstCatch <= kInstantCatchSeconds;
        }
        // Catches, frees, framing and the hash above include unfinished matches; wins, stars and
        // durations below do not.
        if (!r.ended) {
            ++s.notEnded;
            continue;
        }
        ++ended;
        s.wins += r.match.isWin;
        s.byClock += r.byClock;
        // The driver counts whatever stars are active on the screen; the clamp keeps the index
        // within 0 to 3.
        ++s.stars[std::clamp(r.match.stars, 0, 3)];
        sum += r.match.seconds;
        squares += r.match.seconds * r.match.seconds;
    }
    if (ended > 0) {
        s.meanSeconds = sum / ended;
        // Mean of squares less square of mean: 10 and 20 seconds give 250 - 225 = 25, so 5.
        // Rounding can push the difference slightly below zero, where the root would be NaN.
        s.sdSeconds = std::sqrt(std::max(0.0, squares / ended - s.meanSeconds * s.meanSeconds));
    }
    s.withCatch = static_cast<int>(firstCatches.size());
    if (!firstCatches.empty()) {
        std::sort(firstCatches.begin(), firstCatches.end());
        const size_t n = firstCatches.size();
        // Sorted times 1, 2, 4, 9 give (2 + 4) / 2 = 3. For the tenth below, 25 times give rank 3,
        // index 2.
        s.firstCatchMedian = n % 2 ? firstCatches[n / 2] : (firstCatches[n / 2 - 1] + firstCatches[n / 2]) / 2;
        // The nearest rank: the time a tenth of the matches had their first catch by.
        s.firstCatchP10 = firstCatches[static_cast<size_t>(std::ceil(0.1 * static_cast<double>(n))) - 1];
    }
    return s;
}

#pragma once
// The balancing simulator's one match: a fresh world on a level, the autopilot
// (MatchDriver) playing one match in a role, and what happened in it counted
// from the trace and from the hiders' positions. Each match has its own seed, so
// a run of many gives the same numbers however the matches are shared out.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/autopilot/match_result.h"
#include "game/match/game_types.h"

namespace engine {
class World;
class BuiltSurfaceCache;
}

struct SimMatchPlan {
    std::string contentRoot;  // empty: the default content folder
    int level = 0;            // build index
    GameMode mode = GameMode::HIDER;
    uint64_t seed = 1;
    // Called after every frame (the soak's checks); false stops the match there.
    std::function<bool(engine::World&)> afterFrame = nullptr;
    // The navigation's surfaces as built by the matches before it on the same
    // worker (engine::MakeBuiltSurfaceCache); none: the match builds its own.
    std::shared_ptr<engine::BuiltSurfaceCache> builtSurfaces = nullptr;
};

// A place on the map seen from above (world x and z, metres).
struct SimSpot {
    float x = 0, z = 0;
};

// How the player stood in the picture over the frames of a match, for one
// window shape (kFramingScreens): frames counted, frames inside the safe area,
// and how far out the capsule reached (normalised screen coordinates).
struct FramingTally {
    int frames = 0, inside = 0;
    float left = 0, right = 0, bottom = 0, top = 0;

    void Add(const FramingTally& other);
};
inline constexpr int kFramingShapes = 2;  // portrait, landscape

// The log's warning and error lines of one match, counted, the first error kept.
struct SimLogLines {
    int errors = 0, warnings = 0;
    std::string firstError, firstWarning;
};

struct SimMatchResult {
    bool ended = false;       // the end-of-match screen came up in time
    std::string error;        // why the match could not be played at all
    SimLogLines logged;       // what the match wrote to the log at warning and error level
    MatchResult match;        // the driver's record of it, when it ended
    bool byClock = false;     // the time ran out
    int touchCatches = 0, sightCatches = 0, frees = 0;
    double firstCatch = -1;  // seconds from the seekers' release to the first catch; -1: none
    // Catches, frees, revivals, and writes of the caught count, the winner or
    // the caught sound once the match had ended: the end decides everything.
    int afterEnd = 0;
    int dryFrames = 0;  // frames a character that can swim stood in water without swimming
    std::vector<SimSpot> caughtAt;  // where hiders were caught
    std::vector<SimSpot> restAt;    // where free hiders stood still, sampled each second
    uint64_t traceHash = 0;         // of the match's play: its trace less looks and sounds (engine::HashTraceText)
    // From the start screen to the end screen, every frame.
    FramingTally framing[kFramingShapes];
};

// Whether a trace line goes into a match's traceHash. The hash follows what
// happens in the match, not how it looks or sounds: the objects made for the
// eye, the sounds asked for and played and the messages shown are left out, so
// that new feedback leaves the hash of the same play as it was and a change
// that should not alter play can be checked by it.
bool SimHashCountsLine(const std::string& line);

// The seed of one match of a run: mixed from the run's seed, the level, the
// role and the match's index.
uint64_t SimMatchSeed(uint64_t runSeed, int level, GameMode mode, int index);

SimMatchResult PlaySimMatch(const SimMatchPlan& plan);

// ---- many matches ----

struct SimSummary {
    int matches = 0, wins = 0, notEnded = 0, byClock = 0;
    int stars[4] = {0, 0, 0, 0};
    double meanSeconds = 0, sdSeconds = 0;  // of the matches that ended
    int touchCatches = 0, sightCatches = 0, frees = 0;
    // From the release to the first catch, over the matches with a catch.
    int withCatch = 0;
    double firstCatchMedian = 0, firstCatchP10 = 0;
    int firstSecondCatches = 0;  // matches with a catch within a second of the release
    int afterEnd = 0, dryFrames = 0;
    // Of every match's trace hash in the order of the results: the same seed
    // gives the same number however the matches were shared out.
    uint64_t traceHash = 0;
    FramingTally framing[kFramingShapes];
};

SimSummary SummariseSims(const std::vector<SimMatchResult>& results);

// How soon after the release a catch counts as one the hiders never had a chance against.
inline constexpr double kInstantCatchSeconds = 1.0;

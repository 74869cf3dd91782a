#pragma once
// The soak's one match: the simulator's match (match_sim.h), the same seed and
// the same autopilot, with the match's rules (match_invariants.h) checked after
// every frame. The first frame that breaks a rule ends the match.

#include <cstdint>
#include <string>
#include <vector>

#include "game/autopilot/match_sim.h"
#include "game/match/match_invariants.h"

struct SoakMatchResult {
    bool ended = false;   // the end-of-match screen came up in time
    std::string error;    // why the match could not be played at all
    SimLogLines logged;   // its warning and error lines
    int64_t frames = 0;   // frames checked
    uint64_t badFrame = 0;  // the frame that broke a rule; 0 when none did
    std::vector<MatchViolation> violations;  // of that frame (or of the world's teardown)
};

SoakMatchResult PlaySoakMatch(SimMatchPlan plan);

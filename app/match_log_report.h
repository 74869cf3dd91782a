#pragma once
// What the matches of sim and soak wrote to the log at warning and error level.
// Their workers keep the game's information lines off stderr (there would be
// thousands), but warnings and errors come back with each result and are told
// here, with the match that wrote them, so that nothing fails unseen.

#include <cstdint>
#include <string>
#include <vector>

#include "game/autopilot/match_sim.h"

namespace app {

// Where a match was played: enough to play it again.
struct MatchPlace {
    int level = 0;
    std::string scene;
    GameMode mode = GameMode::HIDER;
    int index = 0;      // within its level and mode
    uint64_t seed = 0;  // the match's own seed
};

// Prints, on stderr, a line for each match that logged errors (at most a
// screenful), one line for the warnings of all of them with the first, and the
// first error of the run. Returns the number of error lines of all the matches.
int ReportMatchLogs(const char* command, const std::vector<MatchPlace>& places, const std::vector<SimLogLines>& logged);

}  // namespace app

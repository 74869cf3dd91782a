#pragma once
// The flags of the commands that play many matches with the autopilot (sim
// and soak): which levels and roles, how many matches, on how many workers,
// from which seed.

#include <cstdint>
#include <string>

#include "app/host_flags.h"

namespace app {

struct MatchRunFlags {
    std::string levelText;  // a build index or "all"
    std::string modeText = "both";
    int64_t matches = 0;    // 0: not given
    int jobs = 0;           // 0: one a core
    uint64_t seed = 1;
    CommonFlags common;
};

// `levelText` holds the default level(s); `matchesHelp` and `jobsHelp` say
// what the command does with them.
void AddMatchRunFlags(FlagTable& table, MatchRunFlags& flags, int64_t mostMatches, const std::string& matchesHelp,
                      const std::string& jobsHelp);

}  // namespace app

#pragma once
// The flags both hosts take: the seed, the frame time, the ad network's
// behaviour, the trace, quiet, saved data and content folders.

#include <cstdint>
#include <optional>
#include <string>

#include "app/command_line.h"

namespace app {

struct HostFlags {
    std::optional<uint64_t> seed;
    std::optional<float> frameTime;
    std::string ads;
    bool trace = false;
    bool quiet = false;
    std::string prefsPath;
    std::string contentRoot;
};

// True when `flag` is one of these (its value taken from `args`); throws
// UsageError for a bad value.
bool TakeHostFlag(const std::string& flag, Args& args, HostFlags& flags);

}  // namespace app

#pragma once
// Flags that more than one command declares: the saved data and content
// folders that every command takes, and the flags both hosts (the window and
// --headless) take: the seed, the frame time, the ad network's behaviour, the
// trace and quiet.

#include <cstdint>
#include <optional>
#include <string>

#include "app/flag_table.h"

namespace app {

struct CommonFlags {
    std::string prefsPath;
    std::string contentRoot;
};

// --prefs and --content. A command that needs neither still takes them.
void AddCommonFlags(FlagTable& table, CommonFlags& flags);

struct HostFlags {
    std::optional<uint64_t> seed;
    std::optional<float> frameTime;
    std::string ads;
    bool trace = false;
    bool quiet = false;
};

// `frameTimeHelp` says the host's own default; with `sameAs` set, the help of
// the others only says "as for `sameAs`".
void AddHostFlags(FlagTable& table, HostFlags& flags, const std::string& frameTimeHelp, const std::string& sameAs = "");

}  // namespace app

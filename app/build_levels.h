#pragma once
// The levels a match-playing command (sim, soak) was asked for, read from the
// build. The session is opened and closed here: each match opens its own.

#include <string>
#include <vector>

namespace app {

struct BuildLevels {
    std::vector<int> chosen;              // build indices, in order
    std::vector<std::string> scenePaths;  // of every level of the build
};

// `levelText` is "all" or a build index. Throws UsageError for a bad index;
// false with `error` set when the content cannot be opened.
bool ReadBuildLevels(const std::string& contentRoot, const std::string& levelText, BuildLevels& out, std::string& error);

}  // namespace app

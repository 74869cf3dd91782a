#include "app/match_log_report.h"

#include <cstdio>

#include "engine/core/log.h"

namespace app {

namespace {

constexpr int kShownMatches = 20;

std::string Where(const MatchPlace& p) {
    return "level " + std::to_string(p.level) + " (" + p.scene + "), playing " +
           (p.mode == GameMode::HIDER ? "hider" : "seeker") + ", match " + std::to_string(p.index + 1) + " (its seed " +
           std::to_string(p.seed) + ")";
}

std::string Count(int n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

}  // namespace

int ReportMatchLogs(const char* command, const std::vector<MatchPlace>& places, const std::vector<SimLogLines>& logged) {
    int errors = 0, shown = 0, hidden = 0;
    size_t first = places.size();
    for (size_t i = 0; i < places.size() && i < logged.size(); ++i) {
        const SimLogLines& l = logged[i];
        if (l.errors == 0 && l.warnings == 0) continue;
        if (l.errors > 0 && first == places.size()) first = i;
        errors += l.errors;
        if (shown++ >= kShownMatches) {
            ++hidden;
            continue;
        }
        std::string line = Where(places[i]) + ": " + Count(l.errors, "error line") + ", " + Count(l.warnings, "warning");
        if (l.errors > 0) line += "; the first error: " + l.firstError;
        std::fprintf(stderr, "hideseek: %s: %s\n", command, line.c_str());
    }
    if (hidden > 0) std::fprintf(stderr, "hideseek: %s: and %d more matches with warnings or errors\n", command, hidden);
    if (errors > 0)
        std::fprintf(stderr, "hideseek: %s: %s (in %s)\n", command,
                     engine::ErrorsLoggedText(errors, logged[first].firstError).c_str(), Where(places[first]).c_str());
    return errors;
}

}  // namespace app

/*
 * Adds up the log lines of a run's matches and prints them on stderr. places and logged run in
 * step: entry i of both belongs to one match, and the loop stops at the shorter. One pass counts
 * and prints the matches with errors, and the summaries after it use the indexes of the first
 * warning and the first error found on the way.
 */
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

}  // namespace

int ReportMatchLogs(const char* command, const std::vector<MatchPlace>& places, const std::vector<SimLogLines>& logged) {
    int errors = 0, warnings = 0, warned = 0, shown = 0;
    // places.size() stands for none found yet; the totals guard the later use as an index.
    size_t firstError = places.size(), firstWarning = places.size();
    for (size_t i = 0; i < places.size() && i < logged.size(); ++i) {
        const SimLogLines& l = logged[i];
        if (l.warnings > 0) {
            warnings += l.warnings;
            ++warned;
            if (firstWarning == places.size()) firstWarning = i;
        }
        // Comes after the warnings are counted, so a match with warnings alone still counts.
        if (l.errors == 0) continue;
        if (firstError == places.size()) firstError = i;
        errors += l.errors;
        // shown goes on counting past the limit: 23 matches with errors print 20 lines, then "3
        // more".
        if (shown++ < kShownMatches)
            std::fprintf(stderr, "hideseek: %s: %s: %s\n", command, Where(places[i]).c_str(),
                         engine::ErrorsLoggedText(l.errors, l.firstError).c_str());
    }
    if (shown > kShownMatches)
        std::fprintf(stderr, "hideseek: %s: and %d more matches with errors\n", command, shown - kShownMatches);
    if (warnings > 0)
        std::fprintf(stderr, "hideseek: %s: %d warning line%s in %d match%s; the first, in %s: %s\n", command, warnings,
                     warnings == 1 ? "" : "s", warned, warned == 1 ? "" : "es", Where(places[firstWarning]).c_str(),
                     logged[firstWarning].firstWarning.c_str());
    if (errors > 0)
        std::fprintf(stderr, "hideseek: %s: %s (in %s)\n", command,
                     engine::ErrorsLoggedText(errors, logged[firstError].firstError).c_str(), Where(places[firstError]).c_str());
    return errors;
}

}  // namespace app

/*
 * Declares the shared flags of the many-match commands over the fields of one MatchRunFlags, then
 * adds the common ones.
 */
#include "app/match_run_flags.h"

namespace app {

void AddMatchRunFlags(FlagTable& table, MatchRunFlags& flags, int64_t mostMatches, const std::string& matchesHelp,
                      const std::string& jobsHelp) {
    // The help quotes levelText and modeText as defaults, so the caller sets them before this
    // call.
    table.Number("--matches", "N", matchesHelp, flags.matches, 1, mostMatches)
        .Text("--level", "N|all", "build index, or every level (default " + flags.levelText + ")", flags.levelText)
        .Choice("--mode", "the player's role (default " + flags.modeText + ")", flags.modeText, {"hider", "seeker", "both"})
        .Number("--jobs", "N", jobsHelp, flags.jobs, 1, 256)
        .Unsigned("--seed", "N", "the run's seed; each match's own is made from it (default 1)", flags.seed);
    AddCommonFlags(table, flags.common);
}

}  // namespace app

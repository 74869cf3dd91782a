/*
 * Declares the flags that several commands share, each bound to a field of the caller's struct, so
 * a parsed command line fills CommonFlags or HostFlags directly. The two functions do not depend
 * on each other. AddHostFlags also checks the text of --frame-time and --ads as it is parsed, and
 * throws a UsageError for a bad --ads.
 */
#include "app/host_flags.h"

#include "engine/ads/ad_settings.h"
#include "engine/core/time.h"

namespace app {

void AddCommonFlags(FlagTable& table, CommonFlags& flags) {
    table
        .Name("--prefs", "PATH", "saved data file (default: $XDG_DATA_HOME/hideseek/prefs.sqlite)", flags.prefsPath,
              "the saved data's file")
        .EveryCommand()
        .Name("--content", "DIR", "content folder (default: the one beside the build)", flags.contentRoot,
              "the content folder")
        .EveryCommand();
}

void AddHostFlags(FlagTable& table, HostFlags& flags, const std::string& frameTimeHelp, const std::string& sameAs) {
    // Acts on the flag declared just before it, so each call has to stay directly behind its
    // declaration; --frame-time has none, as its help is the host's own.
    auto told = [&] {
        if (!sameAs.empty()) table.SameAs(sameAs);
    };
    table.Unsigned("--seed", "N", "random seed (default: from the clock; the trace shows it)", flags.seed);
    told();
    table.Value("--frame-time", "S", frameTimeHelp, [&flags](const std::string& text) {
        flags.frameTime = static_cast<float>(ParsePositive("--frame-time", text, engine::Time::kMaxFrameTime));
    });
    // Turns the spoken list into a usage pattern: names joined as "a, b or c" become "a|b|c".
    std::string behaviours = engine::kAdBehaviourNames;
    for (const char* join : {", ", " or "})
        for (size_t at = behaviours.find(join); at != std::string::npos; at = behaviours.find(join))
            behaviours.replace(at, std::string(join).size(), "|");
    table.Value("--ads", sameAs.empty() ? behaviours : "BEHAVIOUR",
                "how the ad network stand-in behaves (default: as content/ads.json says): ads load and play to the end, "
                "find no ad, fail with a network error, fail to show, or are closed before the reward",
                [&flags](const std::string& text) {
                    std::string why;
                    // An empty text is refused here because an empty flags.ads is also its state
                    // when the flag is not given.
                    if (engine::AdBehaviour b; text.empty() || !engine::ParseAdBehaviour(text, b, why))
                        throw UsageError{"--ads is " + std::string(engine::kAdBehaviourNames) + ", not '" + text + "'"};
                    flags.ads = text;
                });
    told();
    table.Switch("--trace", "print one JSON object a line for every event", flags.trace);
    told();
    table.Switch("--quiet", "no log lines on stderr", flags.quiet);
    told();
}

}  // namespace app

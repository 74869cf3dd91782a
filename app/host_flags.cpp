#include "app/host_flags.h"

#include "engine/ads/ad_settings.h"
#include "engine/core/time.h"

namespace app {

bool TakeHostFlag(const std::string& flag, Args& args, HostFlags& flags) {
    if (flag == "--seed") {
        flags.seed = ParseUnsigned(flag, args.TakeValue(flag));
    } else if (flag == "--frame-time") {
        flags.frameTime = static_cast<float>(ParsePositive(flag, args.TakeValue(flag), engine::Time::kMaxFrameTime));
    } else if (flag == "--ads") {
        flags.ads = args.TakeValue(flag);
        std::string why;
        if (engine::AdBehaviour b; flags.ads.empty() || !engine::ParseAdBehaviour(flags.ads, b, why))
            throw UsageError{"--ads is " + std::string(engine::kAdBehaviourNames) + ", not '" + flags.ads + "'"};
    } else if (flag == "--trace") {
        flags.trace = true;
    } else if (flag == "--quiet") {
        flags.quiet = true;
    } else if (flag == "--prefs") {
        flags.prefsPath = TakeName(args, flag, "the saved data's file");
    } else if (flag == "--content") {
        flags.contentRoot = TakeName(args, flag, "the content folder");
    } else {
        return false;
    }
    return true;
}

}  // namespace app

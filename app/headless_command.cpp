#include <cstdio>

#include "app/commands.h"
#include "engine/host/headless_host.h"
#include "game/autopilot/match_driver.h"

namespace app {

int RunHeadlessCommand(Args& args, bool saySampleRun) {
    engine::HeadlessOptions options;
    bool levelGiven = false;
    std::string mode;
    int matches = 1;
    bool lengthGiven = false;
    while (!args.Empty()) {
        const std::string flag = args.Take();
        if (flag == "--headless") {
        } else if (flag == "--level") {
            options.level = static_cast<int>(ParseInt(flag, args.TakeValue(flag)));
            levelGiven = true;
        } else if (flag == "--scene") {
            options.sceneFile = args.TakeValue(flag);
        } else if (flag == "--seed") {
            options.seed = ParseUnsigned(flag, args.TakeValue(flag));
        } else if (flag == "--frames") {
            if (lengthGiven) throw UsageError{"give --frames or --seconds, not both"};
            options.frames = ParseInt(flag, args.TakeValue(flag));
            if (options.frames < 0) throw UsageError{"--frames needs 0 or more"};
            lengthGiven = true;
        } else if (flag == "--seconds") {
            if (lengthGiven) throw UsageError{"give --frames or --seconds, not both"};
            options.seconds = ParsePositive(flag, args.TakeValue(flag));
            lengthGiven = true;
        } else if (flag == "--frame-time") {
            options.frameTime = static_cast<float>(ParsePositive(flag, args.TakeValue(flag)));
            if (options.frameTime > engine::Time::kMaxFrameTime)
                throw UsageError{"--frame-time may be at most 0.25 seconds"};
        } else if (flag == "--mode") {
            mode = args.TakeValue(flag);
            if (mode != "hider" && mode != "seeker") throw UsageError{"--mode is hider or seeker, not '" + mode + "'"};
        } else if (flag == "--matches") {
            matches = static_cast<int>(ParseInt(flag, args.TakeValue(flag)));
            if (matches < 1 || matches > 100000) throw UsageError{"--matches needs 1 to 100000"};
        } else if (flag == "--trace") {
            options.trace = true;
        } else if (flag == "--quiet") {
            options.quiet = true;
        } else if (flag == "--prefs") {
            options.prefsPath = args.TakeValue(flag);
        } else if (flag == "--content") {
            options.contentRoot = args.TakeValue(flag);
        } else {
            throw UsageError{"unknown option '" + flag + "'"};
        }
    }
    if (levelGiven && !options.sceneFile.empty()) throw UsageError{"give --level or --scene, not both"};
    if (mode.empty() && matches != 1) throw UsageError{"--matches goes with --mode"};
    // Matches are played by a driver that the host runs until it is done.
    std::unique_ptr<MatchDriver> driver;
    options.makeDriver = [&](engine::World& world, uint64_t seed) -> engine::HeadlessDriver* {
        if (mode.empty()) return nullptr;
        driver = std::make_unique<MatchDriver>(world, mode == "hider" ? GameMode::HIDER : GameMode::SEEKER, matches, seed);
        return driver.get();
    };
    options.useUserPrefs = saySampleRun;
    if (saySampleRun)
        std::fprintf(stderr,
                     "hideseek: the game window is not built yet; playing level 0 headless for %g seconds "
                     "(hideseek --help for more)\n",
                     options.seconds);
    return engine::RunHeadless(options, stdout);
}

}  // namespace app

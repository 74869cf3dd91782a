#include <cstdio>

#include "app/commands.h"
#include "app/host_flags.h"
#include "engine/core/log.h"
#include "engine/host/autopilot.h"
#include "engine/host/window_host.h"
#include "game/autopilot/match_driver.h"
#include "game/ui/player_pref_manager.h"

namespace app {

int RunWindowCommand(Args& args) {
    engine::WindowOptions options;
    HostFlags host;
    while (!args.Empty()) {
        const std::string flag = args.Take();
        if (flag == "--window") {
        } else if (flag == "--level") {
            options.level = static_cast<int>(ParseInt(flag, args.TakeValue(flag)));
        } else if (flag == "--script") {
            options.scriptFile = args.TakeValue(flag);
        } else if (flag == "--screenshot") {
            options.screenshotFile = args.TakeValue(flag);
        } else if (TakeHostFlag(flag, args, host)) {
        } else if (flag == "--size") {
            const std::string size = args.TakeValue(flag);
            const size_t x = size.find('x');
            if (x == std::string::npos) throw UsageError{"--size is WIDTHxHEIGHT, like 540x960, not '" + size + "'"};
            options.width = static_cast<int>(ParseInt(flag, size.substr(0, x)));
            options.height = static_cast<int>(ParseInt(flag, size.substr(x + 1)));
            if (options.width < 160 || options.height < 160 || options.width > 8192 || options.height > 8192)
                throw UsageError{"--size needs 160 to 8192 points each way"};
        } else if (flag == "--no-vsync") {
            options.vsync = false;
        } else if (flag == "--fps") {
            options.maxFps = static_cast<int>(ParseInt(flag, args.TakeValue(flag)));
            if (options.maxFps < 1 || options.maxFps > 1000) throw UsageError{"--fps needs 1 to 1000 frames a second"};
        } else {
            throw UsageError{"unknown option '" + flag + "'"};
        }
    }

    options.seed = host.seed;
    options.frameTime = host.frameTime.value_or(0);
    options.ads = host.ads;
    options.trace = host.trace;
    options.quiet = host.quiet;
    options.prefsPath = host.prefsPath;
    options.contentRoot = host.contentRoot;

    // The level last started, unless the build no longer has it.
    options.chooseLevel = [](int levelCount) {
        const int saved = PlayerPrefManager::Level();
        if (saved >= 0 && saved < levelCount) return saved;
        engine::log::Warning("the saved level " + std::to_string(saved) + " is not among the " +
                             std::to_string(levelCount) + " levels of this build; starting level 0");
        return 0;
    };
    std::unique_ptr<MatchDriver> driver;
    options.makeAutopilot = [&](engine::World& world, uint64_t seed, const std::string& mode,
                                int matches) -> engine::HeadlessDriver* {
        driver = std::make_unique<MatchDriver>(world, mode == "seeker" ? GameMode::SEEKER : GameMode::HIDER, matches, seed,
                                               MatchFlow{});
        return driver.get();
    };
    options.sceneReady = [](engine::World& world) {
        engine::Autopilot finder(world);
        return finder.Find("StartScreen") && !finder.Find("LoadingScreen");
    };
    return engine::RunWindow(options, stdout);
}

}  // namespace app

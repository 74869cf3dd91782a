#include <climits>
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
            options.level = ParseInt(flag, args.TakeValue(flag), 0, INT_MAX);
        } else if (flag == "--script") {
            options.scriptFile = TakeName(args, flag, "a script file");
        } else if (flag == "--screenshot") {
            options.screenshotFile = TakeName(args, flag, "a picture file");
        } else if (TakeHostFlag(flag, args, host)) {
        } else if (flag == "--size") {
            const std::string size = args.TakeValue(flag);
            const size_t x = size.find('x');
            if (x == std::string::npos) throw UsageError{"--size is WIDTHxHEIGHT, like 540x960, not '" + size + "'"};
            options.width = ParseInt("--size's width", size.substr(0, x), 160, 8192);
            options.height = ParseInt("--size's height", size.substr(x + 1), 160, 8192);
        } else if (flag == "--no-vsync") {
            options.vsync = false;
        } else if (flag == "--fps") {
            options.maxFps = ParseInt(flag, args.TakeValue(flag), 1, 1000);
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
    options.chooseLevel = [](engine::World& reader, int levelCount) {
        const int saved = PlayerPrefManager::Level(reader);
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

#include <cstdio>

#include "app/commands.h"
#include "engine/ads/ad_settings.h"
#include "engine/host/autopilot.h"
#include "engine/host/window_host.h"
#include "engine/ui/sprite_library.h"
#include "game/autopilot/match_driver.h"
#include "game/register_game.h"
#include "game/ui/player_pref_manager.h"

namespace app {

int RunWindowCommand(Args& args) {
    engine::WindowOptions options;
    while (!args.Empty()) {
        const std::string flag = args.Take();
        if (flag == "--window") {
        } else if (flag == "--level") {
            options.level = static_cast<int>(ParseInt(flag, args.TakeValue(flag)));
        } else if (flag == "--script") {
            options.scriptFile = args.TakeValue(flag);
        } else if (flag == "--screenshot") {
            options.screenshotFile = args.TakeValue(flag);
        } else if (flag == "--seed") {
            options.seed = ParseUnsigned(flag, args.TakeValue(flag));
        } else if (flag == "--frame-time") {
            options.frameTime = static_cast<float>(ParsePositive(flag, args.TakeValue(flag)));
            if (options.frameTime > engine::Time::kMaxFrameTime)
                throw UsageError{"--frame-time may be at most 0.25 seconds"};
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
        } else if (flag == "--ads") {
            options.ads = args.TakeValue(flag);
            std::string why;
            if (engine::AdBehaviour b; options.ads.empty() || !engine::ParseAdBehaviour(options.ads, b, why))
                throw UsageError{"--ads is " + std::string(engine::kAdBehaviourNames) + ", not '" + options.ads + "'"};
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

    options.prepare = [](const engine::Content& content, std::string& error) {
        return RegisterGameSprites(engine::SpriteLibrary::Global(), content, error);
    };
    // The level last started, unless the build no longer has it.
    options.chooseLevel = [](int levelCount) {
        const int saved = PlayerPrefManager::Level();
        return saved >= 0 && saved < levelCount ? saved : 0;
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

// hideseek with no command: the game in its window.

#include <climits>
#include <cstdio>
#include <memory>

#include "app/commands.h"
#include "app/host_flags.h"
#include "game/register_game.h"
#include "engine/core/log.h"
#include "engine/host/autopilot.h"
#include "engine/host/window_host.h"
#include "game/autopilot/match_driver.h"
#include "game/ui/player_pref_manager.h"

namespace app {

namespace {

// What the window's flags set.
struct WindowFlags {
    // Some flags write straight into `options`; those in `host` and `common` are shared with other
    // commands and reach it only when RunWindow copies them over.
    engine::WindowOptions options;
    HostFlags host;
    CommonFlags common;
};

// Completes `f.options` with the copied flags and the callbacks, then hands it to the engine. One
// callback refers to a local of this function, so the options must not be used again once it
// returns.
int RunWindow(WindowFlags& f) {
    engine::WindowOptions& options = f.options;
    options.components = &GameComponentTypes();
    const HostFlags& host = f.host;
    options.seed = host.seed;
    // 0 stands for no --frame-time value given.
    options.frameTime = host.frameTime.value_or(0);
    options.ads = host.ads;
    options.trace = host.trace;
    options.quiet = host.quiet;
    options.prefsPath = f.common.prefsPath;
    options.contentRoot = f.common.contentRoot;

    // The level last started, unless the build no longer has it.
    options.chooseLevel = [](engine::World& reader, int levelCount) {
        // Levels count from 0: with 5 in the build a saved 4 is kept, while 5 or -1 logs the
        // warning and gives 0.
        const int saved = PlayerPrefManager::Level(reader);
        if (saved >= 0 && saved < levelCount) return saved;
        engine::log::Warning("the saved level " + std::to_string(saved) + " is not among the " +
                             std::to_string(levelCount) + " levels of this build; starting level 0");
        return 0;
    };
    // Owns the driver whose bare pointer the callback below returns. It is declared out here so
    // that the driver outlives the callback and lasts until the window has closed.
    std::unique_ptr<MatchDriver> driver;
    options.makeAutopilot = [&](engine::World& world, uint64_t seed, const std::string& mode,
                                int matches) -> engine::HeadlessDriver* {
        // A further call replaces the driver, and the pointer returned before it is then dead. Any
        // mode but "seeker" plays the hider.
        driver = std::make_unique<MatchDriver>(world, mode == "seeker" ? GameMode::SEEKER : GameMode::HIDER, matches, seed,
                                               MatchFlow{});
        return driver.get();
    };
    options.sceneReady = [](engine::World& world) {
        engine::Autopilot finder(world);
        // Finding the start screen is not enough: while the loading screen can still be found too,
        // the scene does not count as ready.
        return finder.Find("StartScreen") && !finder.Find("LoadingScreen");
    };
    return engine::RunWindow(options, stdout);
}

}  // namespace

// Leaves `words` empty, since this command is the one run without a name. The flag handlers and
// the run function share one WindowFlags on the heap, which keeps the fields they write to alive
// after this function returns.
Command WindowCommand() {
    auto f = std::make_shared<WindowFlags>();
    Command c;
    c.synopsis = "[window options]";
    c.about = "Start the game in a window, on the level last started. Mouse or touch for the screens and the "
              "joystick; WASD, the arrow keys or a gamepad's left stick move too; Escape opens the settings or goes "
              "back; F11 for full screen.";
    FlagTable& t = c.flags;
    t.Switch("--window", "in a window (the default)", [] {});
    // Only the range of an int from 0 up is checked here; the number of levels in the build plays
    // no part in the parsing.
    t.Value("--level", "N", "start on this level of the build instead",
            [f](const std::string& text) { f->options.level = ParseInt("--level", text, 0, INT_MAX); });
    t.Name("--script", "FILE",
           "run the actions in FILE (one a line: wait S, wait-for NAME [S], wait-ready [S], click NAME, press X Y, "
           "drag X Y, release X Y, key NAME, hold NAME S, autopilot hider|seeker [N], close-ad [S], screenshot FILE, "
           "print NAME, quit), then close",
           f->options.scriptFile, "a script file");
    t.Name("--screenshot", "FILE", "save a PNG once the first screen is ready, then close", f->options.screenshotFile,
           "a picture file");
    t.Value("--size", "WxH", "window size in points (default 540x960)", [f](const std::string& size) {
        // Splits at the first lower-case x: 540x960 has it at position 3, giving "540" and "960".
        // Each side must then parse as a number from 160 to 8192.
        const size_t x = size.find('x');
        if (x == std::string::npos) throw UsageError{"--size is WIDTHxHEIGHT, like 540x960, not '" + size + "'"};
        f->options.width = ParseInt("--size's width", size.substr(0, x), 160, 8192);
        f->options.height = ParseInt("--size's height", size.substr(x + 1), 160, 8192);
    });
    t.Switch("--no-vsync", "draw as fast as the machine can", [f] { f->options.vsync = false; });
    t.Number("--fps", "N",
             "at most N frames a second, for a display whose swap does not wait for the screen (Xvfb, say)",
             f->options.maxFps, 1, 1000);
    t.Name("--frame-log", "FILE",
           "a JSON line a frame: its wall time, the world's steps, the scene pass, the screens, the swap, draw calls "
           "and triangles",
           f->options.frameLogFile, "a frame log file");
    AddHostFlags(t, f->host, "seconds per frame (default: the clock's; 1/60 with --script or --screenshot)",
                 "--headless");
    AddCommonFlags(t, f->common);
    c.run = [f] { return RunWindow(*f); };
    return c;
}

}  // namespace app

/*
 * Runs the game in a window from start to summary. RunWindow reads the script, opens the session,
 * the window and the world in that order, then loops: poll events, let the script act, steer, run
 * one world frame, take a screenshot if one is asked for, swap. Setup problems leave through Fail;
 * after the loop the trace is detached, the summary written and the exit status chosen. Locals are
 * destroyed in reverse order, and the order of their declarations relies on that.
 */
#include "engine/host/window_host.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "engine/ads/ad_network.h"
#include "engine/core/json_writer.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/host/headless_driver.h"
#include "engine/host/headless_host.h"
#include "engine/host/host_session.h"
#include "engine/host/script_runner.h"
#include "engine/host/systems.h"
#include "engine/host/trace.h"
#include "engine/host/window_input_local.h"
#include "engine/nav/nav_surface.h"
#include "engine/render/png_file.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Gives back the exit status for a run that could not be set up, so that a caller can print and
// leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "hideseek: %s\n", message.c_str());
    return 2;
}

// The window and its GL context, closed in the right order however the run ends.
class GameWindow {
public:
    ~GameWindow() {
        // The context goes before the window it was made for, and SDL itself last. The null checks
        // cover an Open that stopped partway.
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    // On false, `error` holds a message for the player, and whatever was made so far is left to
    // the destructor.
    bool Open(const WindowOptions& options, std::string& error) {
#if defined(__linux__) && !defined(__ANDROID__)
        // A desktop without a display server: say so before SDL goes looking for one.
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((!display || !*display) && (!wayland || !*wayland) && !std::getenv("SDL_VIDEODRIVER")) {
            error = NoWindowMessage("DISPLAY is not set");
            return false;
        }
#endif
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
            error = NoWindowMessage(SDL_GetError());
            return false;
        }
        // Without a display SDL falls back to drivers that draw nowhere; a player
        // would see nothing, so they count as no window unless asked for by name.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        // With SDL_VIDEODRIVER=dummy the driver 'dummy' passes, since it was asked for; with the
        // variable unset the same driver is refused.
        if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(asked && driver == asked)) {
            error = NoWindowMessage("no video driver but '" + driver + "'");
            return false;
        }
        // No SDL_HINT_OPENGL_ES_DRIVER: on X11 an ES context through GLX is handed
        // over through shared memory when GL draws in software, where EGL writes
        // every frame down the X socket (half the swap at 540 x 960). SDL falls
        // back to EGL by itself where GLX cannot make an ES 3 context.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers are handled as fingers
        // SDL reads these attributes when it creates the window and the context, so they have to
        // be set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        window_ = SDL_CreateWindow("Hide and Seek", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                   options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = NoWindowMessage(SDL_GetError());
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
            return false;
        }
        // The swap interval belongs to the current context, which SDL_GL_CreateContext has just
        // made current; set any earlier it would have nothing to act on.
        SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
        return true;
    }

    SDL_Window* Get() const { return window_; }
    // Mouse positions come in these points, while drawing uses Pixels. On a high-density display
    // they differ: 540 x 960 points may be 1080 x 1920 pixels.
    Vec2 Points() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    Viewport Pixels() const {
        Viewport v;
        SDL_GL_GetDrawableSize(window_, &v.width, &v.height);
        return v;
    }
    void ToggleFullscreen() {
        const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

private:
    static std::string NoWindowMessage(const std::string& why) {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        std::string message = "cannot open the game window (" + why + ")";
        if ((!display || !*display) && (!wayland || !*wayland)) message += "; there is no display here";
        return message + ". To play without a window: hideseek --headless --mode hider (hideseek --help)";
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

// Frame costs for the closing summary: the renderer's own CPU time, and the
// whole frame in wall time (events, the world's frame, drawing, the swap; not
// the sleep of a frame cap).
struct FrameClock {
    std::vector<double> renderMs, frameMs;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

    // Sorts a copy, so the samples stay in frame order, and picks one real sample without
    // interpolating. With 4 values, p = 0.5 gives index 2, the third smallest; p = 1.0 would give
    // index 4 and is held to 3, the largest. No samples give 0.
    static double Percentile(const std::vector<double>& values, double p) {
        if (values.empty()) return 0;
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())))];
    }
    double WallSeconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

// The frame log's line for one frame: wall milliseconds of the whole frame and
// of its parts, and what the renderer drew.
void WriteFrameLine(std::FILE* log, int64_t frame, double totalMs, double eventsMs, const FrameSteps& steps,
                    double swapMs, const RenderStats& drawn) {
    // The world's own steps come from `steps` by name, so the keys of a line follow
    // FrameSteps::kNames. The UI's share is what remains of the renderer's time: 3.0 ms in all
    // with 2.0 ms for the scene logs 1.0 for uiPass.
    JsonWriter w;
    w.BeginObject().Member("frame", frame).Member("ms", totalMs).Member("events", eventsMs);
    for (size_t i = 0; i < FrameSteps::Count; ++i) w.Member(FrameSteps::kNames[i], steps.ms[i]);
    w.Member("scenePass", drawn.sceneMilliseconds)
        .Member("uiPass", drawn.cpuMilliseconds - drawn.sceneMilliseconds)
        .Member("swap", swapMs)
        .Member("drawCalls", static_cast<int64_t>(drawn.drawCalls))
        .Member("triangles", drawn.triangles)
        .EndObject();
    std::fprintf(log, "%s\n", w.Text().c_str());
}

// A tap on a shown ad: the close button closes it, while it is offered.
void TapAd(AdNetwork& network, const Viewport& viewport, Vec2 uiPoint) {
    // A tap anywhere else on the ad does nothing. The point must already be in UI pixels, the
    // result of WindowInput::ToUI.
    if (AdCloseButtonRect(viewport).Contains(uiPoint)) network.Close();
}

}  // namespace

// Everything that can be refused without a window is checked before one opens: the script, the
// content, the level, the materials and the font. A bad option thus ends the run with a message
// and no window flashing up.
int RunWindow(const WindowOptions& options, std::FILE* out) {
    log::SetStderrEnabled(!options.quiet);
    const ErrorTally errors;
    std::vector<ScriptAction> script;
    std::string error;
    if (!options.scriptFile.empty()) {
        std::string text;
        if (!ReadFileText(options.scriptFile, text, error)) return Fail("--script " + options.scriptFile + ": " + error);
        if (!ParseWindowScript(text, options.scriptFile, script, error)) return Fail(error);
    }
    // The picture is three more script actions: wait up to 30 seconds for the scene, shoot, quit.
    // They go after those of a script file, so both options can be used together.
    if (!options.screenshotFile.empty()) {
        ScriptAction ready;
        ready.kind = ScriptAction::Kind::WaitReady;
        ready.seconds = 30;
        script.push_back(ready);
        ScriptAction shot;
        shot.kind = ScriptAction::Kind::Screenshot;
        shot.name = options.screenshotFile;
        script.push_back(shot);
        ScriptAction quit;
        quit.kind = ScriptAction::Kind::Quit;
        script.push_back(quit);
    }
    // Taken now, because the script is moved into the runner further down and would look empty
    // afterwards.
    const bool scripted = !script.empty();

    SessionOptions sessionOptions;
    sessionOptions.components = options.components;
    sessionOptions.contentRoot = options.contentRoot;
    sessionOptions.ads = options.ads;
    sessionOptions.prefsPath = options.prefsPath;
    sessionOptions.useUserPrefs = true;
    sessionOptions.readPictures = true;
    HostSession session;
    if (!session.Open(sessionOptions, error)) return Fail(error);
    // A level given in the options wins over chooseLevel; with neither, the run starts at build
    // index 0. CheckLevel then judges the number, whichever way it came.
    int level = options.level.value_or(0);
    if (!options.level && options.chooseLevel) {
        World reader;  // the saved data as the game's world reads it, before the game's world is made
        InstallPreferences(reader, &session.SavedData());
        level = options.chooseLevel(reader, session.Loader().SceneCount());
    }
    if (std::string why = session.CheckLevel(level); !why.empty()) return Fail(why);
    MaterialTable materials;
    if (!LoadMaterials(session.GetContent(), materials, error)) return Fail(error);
    const std::string font = FindUIFont();
    if (font.empty()) return Fail("the game's font is missing: install the fonts-dejavu-core package");

    // Declared before the world, so on every return the world and its render system are destroyed
    // first, while the GL context still exists.
    GameWindow window;
    if (!window.Open(options, error)) return Fail(error);

    World world;
    SystemOptions systems;
    systems.sounds = &session.Sounds();
    systems.audioDevice = true;
    systems.adsBehaviour = options.ads;
    systems.adSettings = session.Ads();
    InstallSystems(world, session.Settings(), systems);
    InstallPreferences(world, &session.SavedData());
    // A shown ad stays until its close button is pressed, as on a phone.
    if (AdNetwork* ads = AdNetwork::Of(world)) ads->SetClosesByItself(false);
    RenderSystem& render = world.AddSystem<RenderSystem>(world);
    // Needs the current GL context that window.Open made, so the renderer cannot be started any
    // earlier.
    if (!render.Init(materials, font, error)) return Fail("the renderer cannot start: " + error);
    render.UseSprites(&session.Sprites());
    // One seed serves the world's random numbers, the autopilot, the trace and the summary, so a
    // run started from the clock can be repeated with the seed it reports.
    const uint64_t seed = options.seed.value_or(SeedFromClock());
    world.GetRandom().Seed(seed);
    world.SetSceneSource(&session.Loader());

    UISystem& ui = *UISystem::Of(world);
    WindowInput input;
    // Keeps the renderer, the UI and the input on the same size. If one were left out after a
    // resize, taps would land beside what is drawn. It runs once here and again at each size
    // change.
    auto fitToWindow = [&] {
        const Viewport pixels = window.Pixels();
        render.SetViewport(pixels);
        ui.SetScreenSize({static_cast<float>(pixels.width), static_cast<float>(pixels.height)});
        input.SetSizes(window.Points(), {static_cast<float>(pixels.width), static_cast<float>(pixels.height)});
    };
    fitToWindow();

    // Declared after the world, so it is destroyed first and its destructor can still remove
    // itself from a living world.
    Trace trace(out);
    if (options.trace) {
        // Attach begins with a Detach, but this trace has no world yet, so the pointer set here
        // survives it. The run event is written before the scene loads and so comes ahead of the
        // scene's own events.
        world.SetTrace(&trace);
        trace.Attach(world);
        trace.Event("run", [&](JsonWriter& w) { w.Member("seed", seed).Member("window", true); });
    }
    if (!world.LoadSceneNow(level, &error)) {
        world.SetTrace(nullptr);
        return Fail("cannot load the scene: " + error);
    }

    // The runner gets the same `input` and world that the loop drives. When the options have no
    // makeAutopilot, its callback answers null.
    ScriptRunner runner(std::move(script), world, input,
                        [&](World& w, const std::string& mode, int matches) -> HeadlessDriver* {
                            return options.makeAutopilot ? options.makeAutopilot(w, seed, mode, matches) : nullptr;
                        },
                        options.sceneReady, out, [&](int width, int height) { SDL_SetWindowSize(window.Get(), width, height); });
    // Closes the log on every way out of the function. While no file is open the pointer is null
    // and fclose is not called.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> frameLog(nullptr, std::fclose);
    FrameSteps steps;
    if (!options.frameLogFile.empty()) {
        frameLog.reset(std::fopen(options.frameLogFile.c_str(), "w"));
        if (!frameLog) return Fail("cannot write the frame log " + options.frameLogFile + ": " + std::strerror(errno));
        // The world fills `steps` as it runs a frame, and WriteFrameLine reads it after the swap
        // of that same frame.
        world.SetStepClock(&steps);
    }
    // A frame time from the options comes first, then the default for scripts; 0 means that each
    // frame measures the clock. With frameTime 0.02 a script advances 0.02 seconds a frame,
    // however long the frame really took.
    const float fixedFrame = options.frameTime > 0 ? options.frameTime : scripted ? Time::kDefaultFrameTime : 0;
    FrameClock clock;
    auto last = std::chrono::steady_clock::now();
    const auto capInterval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(options.maxFps > 0 ? 1.0 / options.maxFps : 0.0));
    auto nextFrame = last;
    bool running = true;
    while (running) {
        if (options.maxFps > 0) {
            // Frames start on a fixed beat; one that ran late starts the beat again.
            const auto now = std::chrono::steady_clock::now();
            if (nextFrame > now) std::this_thread::sleep_until(nextFrame);
            // Say the interval is 20 ms and the target 100. Arriving at 90 sleeps until 100 and
            // aims for 120 next. Arriving at 110 still aims for 120, which keeps the beat.
            // Arriving at 150 aims for 150, so missed frames are not made up in a burst.
            nextFrame = std::max(nextFrame, now - capInterval) + capInterval;
        }
        const auto frameStart = std::chrono::steady_clock::now();
        AdNetwork* ads = AdNetwork::Of(world);
        // Asked once a frame, so all events of this frame see the same answer. After a tap closes
        // the ad, pointers stay blocked until the next frame, and the rest of that tap's batch
        // cannot reach the game beneath.
        const auto presentation = ads ? ads->Presentation() : std::nullopt;
        input.pointersBlocked = presentation.has_value();
        for (SDL_Event e; SDL_PollEvent(&e);) {
            if (e.type == SDL_QUIT) running = false;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) fitToWindow();
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) window.ToggleFullscreen();
            // Mouse events that SDL makes out of touches are skipped, since the finger branch
            // below handles the touch itself.
            if (presentation && e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID)
                TapAd(*ads, render.GetViewport(),
                      input.ToUI(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            if (presentation && e.type == SDL_FINGERDOWN) {
                // Finger positions are fractions of the window, so they are scaled to points
                // before ToUI, which expects points.
                const Vec2 points = window.Points();
                TapAd(*ads, render.GetViewport(), input.ToUI(e.tfinger.x * points.x, e.tfinger.y * points.y));
            }
            input.Handle(e, ui);
        }
        // Script steps come after the real events and before Update, so keys that a step passes to
        // `input` already steer in this frame.
        if (scripted && !runner.BeforeFrame()) running = false;
        // Leaves before the world runs, so a quit adds no further frame to the counts or the frame
        // log.
        if (!running) break;
        input.Update(ui);

        const auto now = std::chrono::steady_clock::now();
        const double eventsMs = std::chrono::duration<double, std::milli>(now - frameStart).count();
        const float elapsed = std::chrono::duration<float>(now - last).count();
        last = now;
        // Measured time is held to a tenth of a second: after a stall of 2 seconds the game moves
        // on by 0.1 and drops the rest, where one huge step would upset movement. A fixed frame
        // time ignores the clock.
        world.RunFrame(fixedFrame > 0 ? fixedFrame : std::clamp(elapsed, 0.0f, 0.1f));
        clock.renderMs.push_back(render.LastFrame().cpuMilliseconds);
        // The picture is read before the swap, because the back buffer's contents are undefined
        // once it has been swapped. If the file cannot be written, the run ends at once with
        // status 1 and no summary line.
        if (const std::string shot = runner.TakeScreenshotRequest(); !shot.empty()) {
            if (!WritePng(shot, render.ReadScreen(), error)) {
                std::fprintf(stderr, "hideseek: screenshot: %s\n", error.c_str());
                return 1;
            }
            JsonWriter w;
            w.BeginObject().Member("event", "screenshot").Member("file", shot).EndObject();
            std::fprintf(out, "%s\n", w.Text().c_str());
        }
        const auto swapStart = std::chrono::steady_clock::now();
        SDL_GL_SwapWindow(window.Get());
        const auto frameEnd = std::chrono::steady_clock::now();
        clock.frameMs.push_back(std::chrono::duration<double, std::milli>(frameEnd - frameStart).count());
        if (frameLog)
            WriteFrameLine(frameLog.get(), static_cast<int64_t>(world.GetTime().frame), clock.frameMs.back(), eventsMs,
                           steps, std::chrono::duration<double, std::milli>(frameEnd - swapStart).count(),
                           render.LastFrame());
    }

    // The clock started just before the loop, so loading is not counted, but the sleep of a frame
    // cap is. The fps figure is therefore the rate the player got, while frameMs shows what the
    // frames cost.
    const double wall = clock.WallSeconds();
    JsonWriter summary;
    summary.BeginObject()
        .Member("event", "summary")
        .Member("scene", world.ActiveSceneName())
        .Member("buildIndex", world.ActiveSceneIndex())
        .Member("seed", seed)
        .Member("frames", static_cast<int64_t>(world.GetTime().frame))
        .Member("fps", wall > 0 ? static_cast<double>(world.GetTime().frame) / wall : 0.0)
        .Member("renderMsP50", FrameClock::Percentile(clock.renderMs, 0.5))
        .Member("renderMsP99", FrameClock::Percentile(clock.renderMs, 0.99))
        .Member("frameMsP50", FrameClock::Percentile(clock.frameMs, 0.5))
        .Member("frameMsP99", FrameClock::Percentile(clock.frameMs, 0.99))
        .Member("frameMsMax", FrameClock::Percentile(clock.frameMs, 1.0))
        .Member("navigationWaits", static_cast<int64_t>(world.Queue().Waits(kNavigationSource).frames))
        .Member("errors", errors.Errors())
        .EndObject();
    // Detached before the summary is printed, so the objects destroyed along with the world write
    // no events after it. Both go to `out`, and the summary stays the last line there.
    trace.Detach();
    world.SetTrace(nullptr);
    std::fprintf(out, "%s\n", summary.Text().c_str());
    std::fflush(out);
    // A failed script step is reported ahead of logged errors, so when both happened the status is
    // 1.
    if (runner.Failed()) {
        std::fprintf(stderr, "hideseek: %s\n", runner.Error().c_str());
        return 1;
    }
    if (errors.Errors() > 0) {
        std::fprintf(stderr, "hideseek: %s\n", ErrorsLoggedText(errors.Errors(), errors.FirstError()).c_str());
        return kStatusErrorsLogged;
    }
    return 0;
}

}  // namespace engine

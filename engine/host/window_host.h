#pragma once
// The window host: the game in an SDL2 window with an OpenGL ES 3 context,
// sound on the audio device, mouse, touch, keyboard and gamepad. It can also run
// a script of UI actions and take screenshots, for window tests and pictures.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace engine {

class ComponentRegistry;

class Content;
class HeadlessDriver;
class World;

struct WindowOptions {
    const ComponentRegistry* components = nullptr;  // the types scenes name (GameComponentTypes); required
    std::string contentRoot;       // empty: the default content folder
    std::string prefsPath;         // empty: the user's own saved data
    std::optional<int> level;      // build index; absent: chooseLevel decides
    std::optional<uint64_t> seed;  // absent: from the clock
    std::string ads;               // ad network behaviour, as for the headless host
    std::string scriptFile;        // actions to run (window_script.h)
    std::string screenshotFile;    // a picture once the scene is ready, then quit
    bool trace = false;
    bool quiet = false;
    bool vsync = true;
    // At most this many frames a second (0: no cap), for displays whose swap
    // does not wait for the screen: the frame sleeps out the rest of its time.
    int maxFps = 0;
    // A line a frame to this file: the frame's wall time and its parts (events,
    // the world's steps, the swap) and what it drew, to find the dear frames.
    std::string frameLogFile;
    int width = 540, height = 960;  // window points
    // Seconds a frame; 0: as the clock runs. Scripts and screenshots run at 1/60
    // unless told otherwise, so that they do the same every time.
    float frameTime = 0;

    // The game's parts that the engine does not know: which level to start
    // (read from the saved data through a world of its own), the autopilot a
    // script asks for, and when the scene is ready to be seen.
    std::function<int(World& savedDataReader, int levelCount)> chooseLevel;
    std::function<HeadlessDriver*(World&, uint64_t seed, const std::string& mode, int matches)> makeAutopilot;
    // When a screenshot of "the scene" may be taken: the game's first screen is up.
    std::function<bool(World&)> sceneReady;
};

// Runs until the window is closed or the script ends. Exit status: 0 done; 1 a
// script step failed (the message says which line and why); 2 the window,
// content or scene cannot be opened (without a display: a message that says so
// and points to --headless); 4 an error line was logged (the first is named).
// The summary line counts them as "errors".
int RunWindow(const WindowOptions& options, std::FILE* out);

}  // namespace engine

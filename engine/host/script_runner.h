#pragma once
// Runs a window script one action at a time, before the frames of the window
// host. Clicks, presses and keys go into SDL's own event queue, so that they
// take the same road as a person's.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/host/window_script.h"

namespace engine {

class HeadlessDriver;
class WindowInput;
class World;

class ScriptRunner {
public:
    using MakeAutopilot = std::function<HeadlessDriver*(World&, const std::string& mode, int matches)>;
    using IsReady = std::function<bool(World&)>;
    using ResizeWindow = std::function<void(int width, int height)>;  // points
    ScriptRunner(std::vector<ScriptAction> actions, World& world, const WindowInput& input, MakeAutopilot makeAutopilot,
                 IsReady isReady, std::FILE* out, ResizeWindow resize = nullptr);
    ~ScriptRunner();

    // Before each frame. False when the script has ended (or failed).
    bool BeforeFrame();
    // After each frame is drawn: the file a screenshot is due in, or "".
    std::string TakeScreenshotRequest();
    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }

private:
    bool Start(const ScriptAction& a);  // false: the action is still running
    bool Continue(const ScriptAction& a);
    void Fail(const ScriptAction& a, const std::string& why);
    void PushMouse(uint32_t type, float x, float y);
    void ClickAtUI(Vec2 point);
    void PushKey(uint32_t type, const std::string& name);
    void PrintObject(const std::string& name);

    std::vector<ScriptAction> actions_;
    World& world_;
    const WindowInput& input_;
    MakeAutopilot makeAutopilot_;
    IsReady isReady_;
    std::FILE* out_;
    ResizeWindow resize_;
    size_t next_ = 0;
    bool running_ = false;  // the current action has started and not ended
    double until_ = 0;      // game time a wait ends
    HeadlessDriver* driver_ = nullptr;
    std::string screenshot_;
    std::string error_;
};

}  // namespace engine

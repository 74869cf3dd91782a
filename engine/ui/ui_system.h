#pragma once
// The UI of a world: the screen size the canvases scale to, and pointer input,
// queued by the host or the autopilot and delivered at the input step of the
// next frame to the topmost element under the pointer (a drag may go over to
// a drag taker around it, engine/ui/pointer.h).

#include <functional>
#include <map>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/pointer.h"

namespace engine {

// What reached the UI at one input step: for recording a scene's input, so
// that it can be played again (engine/host/scene_recording.h).
struct PointerInput {
    enum class Kind : uint8_t { Down, Move, Up, Scroll };
    Kind kind;
    int pointerId;
    Vec2 position;
    float steps = 0;  // a Scroll's wheel notches (engine/ui/pointer.h)
};
using InputTap = std::function<void(bool backPressed, const std::vector<PointerInput>& pointers)>;

class UISystem : public WorldSystem {
public:
    explicit UISystem(World& world) : world_(world) {}
    static UISystem* Of(World& world) { return world.GetSystem<UISystem>(); }

    Vec2 ScreenSize() const { return screenSize_; }  // pixels
    void SetScreenSize(Vec2 pixels) { screenSize_ = pixels; }

    void PointerDown(int pointerId, Vec2 position) { queue_.push_back({Kind::Down, pointerId, position}); }
    void PointerMove(int pointerId, Vec2 position) { queue_.push_back({Kind::Move, pointerId, position}); }
    void PointerUp(int pointerId, Vec2 position) { queue_.push_back({Kind::Up, pointerId, position}); }
    // A mouse wheel turned over `position` by `steps` notches (up is positive).
    void Scroll(Vec2 position, float steps) { queue_.push_back({Kind::Scroll, 0, position, steps}); }
    void Queue(const PointerInput& input) { queue_.push_back(input); }
    bool IsPointerDown(int pointerId) const { return pressed_.count(pointerId) > 0; }
    // Pointers held down now, and holding one whose press reached nothing (how a
    // pointer held through a scene load stands in the new scene).
    std::vector<int> HeldPointers() const;
    void HoldWithoutHandler(int pointerId) { pressed_[pointerId] = {}; }

    // Called at every input step, before anything is delivered, with what is
    // delivered: the back key and the pointer events in order. One tap at a time.
    void SetInputTap(InputTap tap) { tap_ = std::move(tap); }

    // The back key (Escape, a phone's back button), handled at the next input
    // step by whatever the game set; nothing happens without a handler.
    void PressBack() { backPressed_ = true; }
    void SetBackHandler(std::function<void()> handler) { backHandler_ = std::move(handler); }

    // The topmost shown element under a point that takes pointers, or nullptr.
    SceneObject* TopmostAt(Vec2 screenPoint) const;
    // Shown objects under canvases, in drawing order (last on top).
    std::vector<SceneObject*> DrawOrder() const;

    void OnInput() override;

private:
    using Kind = PointerInput::Kind;
    using Queued = PointerInput;
    struct Press {
        Ref<Component> handler;
        Vec2 pressPosition;
    };

    World& world_;
    Vec2 screenSize_{540, 960};
    std::vector<Queued> queue_;
    std::map<int, Press> pressed_;
    bool backPressed_ = false;
    std::function<void()> backHandler_;
    InputTap tap_;
};

UISystem& InstallUI(World& world);

}  // namespace engine

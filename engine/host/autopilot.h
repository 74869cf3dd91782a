#pragma once
// A virtual finger on the UI: it presses buttons and holds an on-screen
// joystick through the same pointer events a real finger makes, so that the
// game's own input rules apply to it.

#include <string_view>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

class UIRect;

class Autopilot {
public:
    explicit Autopilot(World& world) : world_(world) {}

    // Presses and releases at the centre of the shown UI object with this name
    // (or path end, "Cell 3/BuyButton"). False when no such object is shown or
    // something else is drawn over its centre.
    bool PressButton(std::string_view objectName);
    // Taps the named slider where its value would be `value` (from its minimum to
    // its maximum, left to right). False when no such slider is shown.
    bool SetSlider(std::string_view objectName, float value);
    // Holds a finger on the named touch area and points it `reachPixels` along
    // `direction` (length 0..1) from where it went down; a zero direction lifts it.
    void Steer(std::string_view areaName, Vec2 direction, float reachPixels);
    void Lift();
    bool IsHolding() const { return holding_; }

    // The topmost shown UI object with this name (or path end), or nullptr.
    UIRect* Find(std::string_view objectName) const;
    // True when a finger at `point` lands on the object itself or a part of it.
    bool Reaches(const UIRect& rect, Vec2 point) const;

private:

    World& world_;
    bool holding_ = false;
    Vec2 pressedAt_{0, 0};
    static constexpr int kFinger = 7;
};

}  // namespace engine

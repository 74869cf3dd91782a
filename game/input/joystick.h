#pragma once
// The on-screen joystick: a finger's offset from the ring becomes a direction,
// with a dead zone, an optional axis and optional snapping; the knob follows.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/type_info.h"
#include "engine/io/fields.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer.h"
#include "engine/ui/ui_rect.h"

enum class AxisOptions : int32_t { Both = 0, Horizontal = 1, Vertical = 2 };
ENGINE_DESCRIBE_ENUM(AxisOptions, Both, Horizontal, Vertical)

class Joystick : public engine::Component, public engine::PointerHandler {
public:
    float Horizontal() const { return snapX ? SnapFloat(input.x, AxisOptions::Horizontal) : input.x; }
    float Vertical() const { return snapY ? SnapFloat(input.y, AxisOptions::Vertical) : input.y; }
    engine::Vec2 Direction() const { return {Horizontal(), Vertical()}; }

    float HandleRange() const { return handleRange; }
    void HandleRange(float value) { handleRange = std::abs(value); }
    float DeadZone() const { return deadZone; }
    void DeadZone(float value) { deadZone = std::abs(value); }
    ::AxisOptions AxisOptions() const { return axisOptions; }
    void AxisOptions(::AxisOptions value) { axisOptions = value; }
    bool SnapX() const { return snapX; }
    void SnapX(bool value) { snapX = value; }
    bool SnapY() const { return snapY; }
    void SnapY(bool value) { snapY = value; }

    // The drawn size only: input is still measured against the unscaled ring.
    void ChangeJoyStickSize(float size);
    engine::Vec2 ScreenPointToAnchoredPosition(engine::Vec2 screenPosition);

    // Pointer events: a press is handled as a drag.
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) final;
    void OnPointerUp(const engine::PointerEvent& e) override;

    static void DescribeFields(engine::RecordFields<Joystick>& f) {
        f.Add("handleRange", &Joystick::handleRange);
        f.Add("deadZone", &Joystick::deadZone);
        f.Add("axisOptions", &Joystick::axisOptions);
        f.Add("snapX", &Joystick::snapX);
        f.Add("snapY", &Joystick::snapY);
        f.Add("background", &Joystick::background);
        f.Add("handle", &Joystick::handle);
    }

protected:
    void OnFirstFrame() override;
    // A hidden area hears no lift of the finger on it: it takes the next one.
    void OnHide() override { _fingerId = kNoFinger; }
    // The joystick follows the first finger down on its area until that finger
    // lifts; others landing meanwhile neither move nor release it.
    bool HoldsFinger() const { return _fingerId != kNoFinger; }
    bool Follows(const engine::PointerEvent& e) const { return _fingerId == e.pointerId; }
    virtual void HandleInput(float magnitude, engine::Vec2 normalised, engine::Vec2 radius, engine::Camera* cam);
    void FormatInput();
    float SnapFloat(float value, ::AxisOptions snapAxis) const;

    float handleRange = 1;
    float deadZone = 0;
    ::AxisOptions axisOptions = ::AxisOptions::Both;
    bool snapX = false;
    bool snapY = false;
    engine::Ref<engine::UIRect> background;
    engine::Ref<engine::UIRect> handle;
    engine::Ref<engine::UIRect> baseRect;
    engine::Ref<engine::Canvas> canvas;
    engine::Camera* cam = nullptr;  // screen-space canvases are seen through no camera
    engine::Vec2 input{0, 0};

private:
    static constexpr int kNoFinger = -1;
    int _fingerId = kNoFinger;
};

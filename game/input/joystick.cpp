/*
 * Turns one finger's position into a direction vector and moves the knob to match. A press claims
 * the finger and runs through OnDrag, which measures the offset, drops the unused axis, applies
 * the dead zone and then places the knob. The floating variant first moves the ring under the
 * finger and shows it, then hands over to the base class. Both share _fingerId, so events from
 * other fingers are ignored until the held one lifts.
 */
#include "game/input/joystick.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/input/floating_joystick.h"

namespace {
const engine::Vec2 kCentre{0.5f, 0.5f};
}

void Joystick::OnFirstFrame() {
    // Passing the loaded values through their own setters makes a negative range or dead zone
    // positive.
    HandleRange(handleRange);
    DeadZone(deadZone);
    baseRect = engine::Ref<engine::UIRect>(GetComponent<engine::UIRect>());
    canvas = engine::Ref<engine::Canvas>(Object().GetComponentInParent<engine::Canvas>());
    if (!canvas) engine::log::Error("The Joystick is not placed inside a canvas");
    background->pivot = kCentre;
    handle->anchorMin = kCentre;
    handle->anchorMax = kCentre;
    handle->pivot = kCentre;
    handle->anchoredPosition = {0, 0};
}

void Joystick::OnPointerDown(const engine::PointerEvent& e) {
    if (HoldsFinger()) return;
    _fingerId = e.pointerId;
    OnDrag(e);
}

void Joystick::OnDrag(const engine::PointerEvent& e) {
    if (!Follows(e)) return;
    cam = nullptr;
    const engine::Vec2 position = background->ScreenPosition();
    const engine::Vec2 radius = background->Size() / 2.0f;
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    // Dividing by the radius on screen gives 1 at the ring's edge: with radius 100 and scale 2, a
    // finger 100 to the right gives 0.5.
    input = (e.position - position) / (radius * scale);
    // Must run before the length is taken, so that movement along a disabled axis cannot carry the
    // input past the dead zone.
    FormatInput();
    HandleInput(engine::Length(input), engine::Normalized(input), radius, cam);
    handle->anchoredPosition = input * radius * handleRange;
}

void Joystick::HandleInput(float magnitude, engine::Vec2 normalised, engine::Vec2, engine::Camera*) {
    if (magnitude > deadZone) {
        // Inside the ring the length is kept, so a half push stays a half push; beyond it only the
        // direction counts.
        if (magnitude > 1) input = normalised;
    } else {
        input = {0, 0};
    }
}

void Joystick::FormatInput() {
    if (axisOptions == ::AxisOptions::Horizontal)
        input = {input.x, 0};
    else if (axisOptions == ::AxisOptions::Vertical)
        input = {0, input.y};
}

float Joystick::SnapFloat(float value, ::AxisOptions snapAxis) const {
    if (value == 0) return value;
    if (axisOptions != ::AxisOptions::Both) return value > 0 ? 1.0f : -1.0f;
    // Measured from straight up: (0.3, 0.9) lies about 18 degrees off, so Horizontal snaps to 0
    // and Vertical to 1.
    const float angle = engine::AngleBetween(input, engine::Vec2(0, 1));
    if (snapAxis == ::AxisOptions::Horizontal) {
        if (angle < 22.5f || angle > 157.5f) return 0;
        return value > 0 ? 1.0f : -1.0f;
    }
    if (snapAxis == ::AxisOptions::Vertical) {
        if (angle > 67.5f && angle < 112.5f) return 0;
        return value > 0 ? 1.0f : -1.0f;
    }
    return value;
}

void Joystick::OnPointerUp(const engine::PointerEvent& e) {
    if (!Follows(e)) return;
    _fingerId = kNoFinger;
    input = {0, 0};
    handle->anchoredPosition = {0, 0};
}

void Joystick::ChangeJoyStickSize(float size) { background->GetTransform().SetLocalScale({size, size, size}); }

engine::Vec2 Joystick::ScreenPointToAnchoredPosition(engine::Vec2 screenPosition) {
    engine::Vec2 localPoint{0, 0};
    if (!baseRect || !baseRect->ScreenPointToLocalPoint(screenPosition, localPoint)) return {0, 0};
    const engine::Vec2 size = baseRect->Size();
    const engine::Vec2 pivotOffset = baseRect->pivot * size;
    // Shifts the origin from the area's pivot to the ring's anchor.
    return localPoint - (background->anchorMax * size) + pivotOffset;
}

// ---- the floating joystick ----

void FloatingJoystick::OnFirstFrame() {
    IsActive = false;
    background->Object().SetActive(false);
    Joystick::OnFirstFrame();
}

void FloatingJoystick::OnPointerDown(const engine::PointerEvent& e) {
    if (HoldsFinger()) return;  // a second finger does not take the ring over
    IsActive = true;
    // The ring moves before the base class handles the press, because OnDrag measures from the
    // ring's position.
    background->anchoredPosition = ScreenPointToAnchoredPosition(e.position);
    background->Object().SetActive(true);
    Joystick::OnPointerDown(e);
}

void FloatingJoystick::OnPointerUp(const engine::PointerEvent& e) {
    if (!Follows(e)) return;  // another finger lifted: the first still steers
    IsActive = false;
    background->Object().SetActive(false);
    Joystick::OnPointerUp(e);
}

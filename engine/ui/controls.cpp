/*
 * Turns presses and drags into button clicks and slider values. A press arms a usable button, and
 * a release inside its rectangle clicks it; a slider maps the pointer's x across its rectangle
 * onto its range and passes the result to SetValue.
 */
#include "engine/ui/controls.h"

#include <cmath>

#include "engine/core/entry_guard.h"
#include "engine/core/trace_sink.h"
#include "engine/core/world.h"
#include "engine/ui/ui_rect.h"

namespace engine {

void UIButton::Click() {
    // Checked again here, since the button may have become unusable or hidden after the press.
    if (!usable_ || !IsShown()) return;
    TraceEvent(GetWorld(), "button", [&](JsonWriter& w) { w.Member("name", Object().Name()); });
    onClick_.Invoke(GetWorld());
}

void UIButton::OnPointerDown(const PointerEvent&) { pressed_ = usable_; }

void UIButton::OnPointerUp(const PointerEvent& e) {
    const bool wasPressed = pressed_;
    pressed_ = false;
    const UIRect* rect = GetComponent<UIRect>();
    if (wasPressed && (!rect || rect->ContainsScreenPoint(e.position))) Click();
}

void UISlider::SetValue(float value) {
    if (std::isnan(value)) {
        RefuseCall(&Object(), "UISlider", "SetValue", ValueText(value), "a number", "the slider stays at " + ValueText(value_));
        return;
    }
    // The ends are sorted because std::clamp needs the lower one first, and a slider may run from
    // 10 down to 0.
    float v = std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    if (wholeNumbers_) v = std::round(v);
    if (v == value_) return;
    value_ = v;
    onValueChanged_.Invoke(GetWorld(), v);
}

void UISlider::SetFromPointer(Vec2 screen) {
    const UIRect* rect = GetComponent<UIRect>();
    if (!rect) return;
    const Vec2 lo = rect->ScreenMin(), hi = rect->ScreenMax();
    if (hi.x <= lo.x) return;
    SetValue(minValue_ + (maxValue_ - minValue_) * Clamp01((screen.x - lo.x) / (hi.x - lo.x)));
}

}  // namespace engine

#pragma once
// Buttons and sliders.

#include "engine/core/component.h"
#include "engine/io/fields.h"
#include "engine/ui/pointer.h"
#include "engine/ui/ui_event.h"

namespace engine {

// A press released over the button clicks it, while it is usable.
class UIButton : public Component, public PointerHandler {
public:
    bool IsUsable() const { return usable_; }
    void SetUsable(bool usable) { usable_ = usable; }
    bool IsPressed() const { return pressed_; }
    UIEvent& OnClick() { return onClick_; }
    void Click();

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerCancel(const PointerEvent&) override { pressed_ = false; }

    static void DescribeFields(RecordFields<UIButton>& f) {
        f.Add("usable", &UIButton::usable_);
        f.Add("onClick", &UIButton::onClick_);
    }

private:
    bool usable_ = true;
    bool pressed_ = false;
    UIEvent onClick_;
};

// A value in a range, set by dragging along the slider or by code; every change
// is reported with the new value.
class UISlider : public Component, public PointerHandler {
public:
    float Value() const { return value_; }
    void SetValue(float value);
    float MinValue() const { return minValue_; }
    float MaxValue() const { return maxValue_; }
    UIEvent& OnValueChanged() { return onValueChanged_; }

    void OnPointerDown(const PointerEvent& e) override { SetFromPointer(e.position); }
    void OnDrag(const PointerEvent& e) override { SetFromPointer(e.position); }

    static void DescribeFields(RecordFields<UISlider>& f) {
        f.Add("minValue", &UISlider::minValue_);
        f.Add("maxValue", &UISlider::maxValue_);
        f.Add("value", &UISlider::value_);
        f.Add("wholeNumbers", &UISlider::wholeNumbers_);
        f.Add("onValueChanged", &UISlider::onValueChanged_);
    }

private:
    void SetFromPointer(Vec2 screen);
    float minValue_ = 0;
    float maxValue_ = 1;
    float value_ = 0;
    bool wholeNumbers_ = false;
    UIEvent onValueChanged_;
};

}  // namespace engine

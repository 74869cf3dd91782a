#pragma once
// The in-match HUD: the time bar with its coloured number, the mission marks
// (one lit per caught hider) and the joystick.

#include <string>

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/io/component_registry.h"
#include "engine/io/fields.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_graphic.h"

// A declaration is enough for the pointer and the Ref here; the .cpp that calls the joystick
// includes its full header.
class FloatingJoystick;

class UIGamePlayController : public engine::Component {
public:
    void UpdateTimeGamePlay(float time);
    void UpdateMissionCompleted(int num);
    FloatingJoystick* GetJoyStick() const { return _joyStick.Get(); }
    void SetActiveJoyStick(bool isAcive);
    void btnSetting_Click();

    // "{0:0.##}": whole seconds, then at most two decimals, no trailing zeros.
    static std::string FormatTime(float time);
    int MissionCompleted() const { return _missionCompleted; }
    // From this many seconds left, each second of the clock ticks.
    static constexpr int kLastSeconds = 5;

    static void DescribeFields(engine::RecordFields<UIGamePlayController>& f) {
        // The registered name is a separate string, so renaming the member alone does not change
        // it.
        f.Add("_joyStickGObj", &UIGamePlayController::_joyStickGObj);
        f.Add("_txtTimeBar", &UIGamePlayController::_txtTimeBar);
        f.Add("_imgTimebarFill", &UIGamePlayController::_imgTimebarFill);
        f.Add("_missionTranf", &UIGamePlayController::_missionTranf);
    }
    static void DescribeMethods(engine::MethodTable<UIGamePlayController>& m) {
        m.Add("btnSetting_Click", &UIGamePlayController::btnSetting_Click);
    }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    engine::Ref<engine::SceneObject> _joyStickGObj;
    engine::Ref<engine::TextLabel> _txtTimeBar;
    engine::Ref<engine::UIImage> _imgTimebarFill;
    float _realTimeGamePlay = 0;
    float _maxTimeGamePlay = 0;
    int _lastTickedSecond = kLastSeconds + 1;
    engine::Ref<engine::Transform> _missionTranf;
    // The count last applied to the marks; it can lie below 0 or above their number.
    int _missionCompleted = 0;
    engine::Ref<FloatingJoystick> _joyStick;
};

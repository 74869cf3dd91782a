#pragma once
// The settings screen: sound and music on or off, the size of the on-screen
// joystick, and the vision cones' colour-safe palette. Every change is saved at
// once (the first three as a whole record, the palette under a key of its own)
// and applied at once to the running level. Opening it does not pause the match.

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/io/component_registry.h"
#include "engine/io/fields.h"
#include "engine/ui/controls.h"
#include "game/ui/save_data.h"

class UISettingController : public engine::Component {
public:
    // Slider moved: the joystick is drawn at 1 + value. No click sound.
    void sliderJoystock_ValueChange(float value);
    void btnSound_Click();
    void btnMusic_Click();
    void btnBack_click();
    // The cones' palette: the game's own colours, or colour-safe with outlines.
    void btnCone_Click();

    static void DescribeFields(engine::RecordFields<UISettingController>& f) {
        f.Add("_imageSondbtnOn", &UISettingController::_imageSondbtnOn);
        f.Add("_imageMusicbtnOn", &UISettingController::_imageMusicbtnOn);
        f.Add("_sliderJoystick", &UISettingController::_sliderJoystick);
        f.Add("_imageConebtnOn", &UISettingController::_imageConebtnOn);
    }
    static void DescribeMethods(engine::MethodTable<UISettingController>& m) {
        m.Add("sliderJoystock_ValueChange", &UISettingController::sliderJoystock_ValueChange);
        m.Add("btnSound_Click", &UISettingController::btnSound_Click);
        m.Add("btnMusic_Click", &UISettingController::btnMusic_Click);
        m.Add("btnBack_click", &UISettingController::btnBack_click);
        m.Add("btnCone_Click", &UISettingController::btnCone_Click);
    }

protected:
    void OnFirstFrame() override;

private:
    engine::Ref<engine::SceneObject> _imageSondbtnOn;   // the sound button's look when on
    engine::Ref<engine::SceneObject> _imageMusicbtnOn;  // the music button's look when on
    engine::Ref<engine::UISlider> _sliderJoystick;
    engine::Ref<engine::SceneObject> _imageConebtnOn;  // the cone button's look when the colour-safe palette is on
    bool _isConeClear = false;
    SettingSaveData _settingData{0, true, true};  // the screen's working copy, loaded on its first frame
};

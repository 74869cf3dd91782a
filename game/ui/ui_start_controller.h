/*
 * Declares a screen that keeps no state of its own beyond a reference to its label. The four
 * handlers are registered by name, and the label is filled once, on the first frame.
 */
#pragma once
// The start screen: the level's name, Hide and Seek, the shop and the settings.

#include "engine/core/ref.h"
#include "engine/io/component_registry.h"
#include "engine/io/fields.h"
#include "engine/ui/text_label.h"

class UIStartController : public engine::Component {
public:
    void btnHide_Click();
    void btnSeek_Click();
    void btnShop_Click();
    void btnSetting_Click();

    static void DescribeFields(engine::RecordFields<UIStartController>& f) {
        f.Add("_textLevelName", &UIStartController::_textLevelName);
    }
    static void DescribeMethods(engine::MethodTable<UIStartController>& m) {
        // Each handler is registered under a string, so a new button handler needs an entry here
        // to be found by name.
        m.Add("btnHide_Click", &UIStartController::btnHide_Click);
        m.Add("btnSeek_Click", &UIStartController::btnSeek_Click);
        m.Add("btnShop_Click", &UIStartController::btnShop_Click);
        m.Add("btnSetting_Click", &UIStartController::btnSetting_Click);
    }

protected:
    void OnFirstFrame() override;

private:
    // The label that OnFirstFrame fills with the name of the active scene.
    engine::Ref<engine::TextLabel> _textLevelName;
};

#pragma once
// The loading screen: its bar fills in a hundred and one random small steps,
// then the screen closes and the music starts.

#include "engine/core/ref.h"
#include "engine/io/fields.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_graphic.h"

class UILoadingController : public engine::Component {
public:
    void CloseLoadingPanel();

    static void DescribeFields(engine::RecordFields<UILoadingController>& f) {
        f.Add("_textLoading", &UILoadingController::_textLoading);
        f.Add("_imgLoadbarFill", &UILoadingController::_imgLoadbarFill);
    }

private:
    engine::Sequence RandomLoadingFill_Timer();

    engine::Ref<engine::TextLabel> _textLoading;
    engine::Ref<engine::UIImage> _imgLoadbarFill;
};

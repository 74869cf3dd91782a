#pragma once
// A line of text on a screen.

#include <string>

#include "engine/ui/ui_graphic.h"

namespace engine {

class TextLabel : public UIGraphic {
public:
    TextLabel() { raycastTarget_ = false; }  // text rarely takes presses; buttons behind it should

    const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    float FontSize() const { return fontSize_; }

    static void DescribeFields(RecordFields<TextLabel>& f) {
        f.Inherit<UIGraphic>();
        f.Add("text", &TextLabel::text_);
        f.Add("fontSize", &TextLabel::fontSize_);
    }

private:
    std::string text_;
    float fontSize_ = 40;  // canvas units
};

}  // namespace engine

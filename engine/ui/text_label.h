#pragma once
// A line of text on a screen: its words and colour.

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"

namespace engine {

class TextLabel : public Component {
public:
    const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }

    static void DescribeFields(RecordFields<TextLabel>& f) {
        f.Add("text", &TextLabel::text_);
        f.Add("color", &TextLabel::color_);
    }

private:
    std::string text_;
    Color color_;
};

}  // namespace engine

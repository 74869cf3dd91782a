#pragma once
// Something drawn on a screen: a colour, and whether it takes pointers (a
// "raycast target") so that presses on it reach the handlers above it.

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace engine {

class UIGraphic : public Component {
public:
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    bool RaycastTarget() const { return raycastTarget_; }

    static void DescribeFields(RecordFields<UIGraphic>& f) {
        f.Add("color", &UIGraphic::color_);
        f.Add("raycastTarget", &UIGraphic::raycastTarget_);
    }

protected:
    Color color_;
    bool raycastTarget_ = true;
};

// An image: a sprite by name, tinted, and filled in part (time bars, loading bars).
class UIImage : public UIGraphic {
public:
    enum class FillMethod : int32_t { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 3 };

    const std::string& Sprite() const { return sprite_; }
    void SetSprite(std::string sprite) { sprite_ = std::move(sprite); }
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // kept within 0..1
    FillMethod GetFillMethod() const { return fillMethod_; }

    static void DescribeFields(RecordFields<UIImage>& f) {
        f.Inherit<UIGraphic>();
        f.Add("sprite", &UIImage::sprite_);
        f.Add("fillAmount", &UIImage::fillAmount_);
        f.Add("fillMethod", &UIImage::fillMethod_);
    }

private:
    std::string sprite_;
    float fillAmount_ = 1;
    FillMethod fillMethod_ = FillMethod::None;
};

}  // namespace engine

ENGINE_DESCRIBE_ENUM(engine::UIImage::FillMethod, None, Horizontal, Vertical, Radial360)

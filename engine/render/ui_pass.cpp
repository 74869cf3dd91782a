/*
 * Draws the UI and then the test ad through one painter, between its Begin and End. For each
 * element in drawing order, Draw works out a screen box, sets the look of the button it belongs
 * to, and paints its active labels and images in component order, with slider parts last. The
 * effect is state in the painter, so it is set before an element's drawing and cleared after it.
 * Draw does nothing until Init has succeeded.
 */
#include "engine/render/ui_pass.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/ads/ad_network.h"
#include "engine/core/world.h"
#include "engine/render/ad_overlay.h"
#include "engine/render/ui_painter_local.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// A pressed button sinks a little and darkens; one that cannot be used now is greyed.
constexpr float kPressedScale = 0.94f;
constexpr float kPressedBrightness = 0.78f;
constexpr float kUnusableGreyness = 0.85f;
constexpr float kUnusableBrightness = 0.8f;

struct ElementBox {
    Vec2 min, max;
    float unit;  // screen pixels per unit of the element (canvas scale and object scales)
};

// The corners are sorted because a mirrored rectangle can report them swapped. The unit is the
// height on screen over the element's own height: 100 units shown 150 pixels tall give 1.5.
// Without a height the width serves, then the canvas scale, and 1 where there is no canvas.
ElementBox BoxOf(const UIRect& rect) {
    const Vec2 a = rect.ScreenMin(), b = rect.ScreenMax();
    ElementBox box{glm::min(a, b), glm::max(a, b), 1};
    const Vec2 size = glm::abs(rect.Size());
    if (size.y > 0)
        box.unit = (box.max.y - box.min.y) / size.y;
    else if (size.x > 0)
        box.unit = (box.max.x - box.min.x) / size.x;
    else if (const Canvas* canvas = rect.GetCanvas())
        box.unit = canvas->ScaleFactor();
    return box;
}

// The look of the nearest button at or above the element.
UIEffect ButtonEffect(const SceneObject& element) {
    // The search starts at the element itself and goes up, so a button's label and icon take on
    // the button's look. Inactive buttons are passed over.
    UIEffect effect;
    for (const SceneObject* o = &element; o; o = o->Parent()) {
        const UIButton* button = o->GetComponent<UIButton>();
        if (!button || !button->IsActiveAndEnabled()) continue;
        if (!button->IsUsable()) {
            effect.greyness = kUnusableGreyness;
            effect.brightness = kUnusableBrightness;
        } else if (button->IsPressed()) {
            const UIRect* rect = o->GetComponent<UIRect>();
            // The centre is the button's, not the element's, so that all parts of a pressed button
            // shrink towards one point and keep their places relative to each other.
            effect.centre = rect ? (rect->ScreenMin() + rect->ScreenMax()) * 0.5f : Vec2(0, 0);
            effect.scale = rect ? kPressedScale : 1;
            effect.brightness = kPressedBrightness;
        }
        // The nearest active button settles the look even when it is neither pressed nor unusable;
        // buttons further out have no say.
        break;
    }
    return effect;
}

// nullptr for an image that names no sprite, which the painter draws as a plain rectangle in the
// image's colour.
const SpriteEntry* SpriteOf(UIPainter& painter, const UIImage& image) {
    return image.Sprite().empty() ? nullptr : painter.Sprites().Named(image.Sprite());
}

// The track's colour at full brightness, lightened: the part of the slider that is filled.
Color FilledColour(Color track) {
    // Dividing by the strongest channel brings it to 1, and the others then move a quarter of the
    // way to white: (0.2, 0.4, 0.8) becomes about (0.44, 0.63, 1). A nearly black track has no hue
    // to scale, so it gets light grey.
    const float top = std::max({track.r, track.g, track.b});
    if (top <= 0.01f) return {0.75f, 0.75f, 0.75f, 1};
    const auto lift = [&](float v) { return v / top + (1 - v / top) * 0.25f; };
    return {lift(track.r), lift(track.g), lift(track.b), 1};
}

// The slider's own image is its track; the filled part and the handle are drawn here.
void DrawSliderParts(UIPainter& painter, const UISlider& slider, const UIImage* track, const ElementBox& box) {
    // A reversed range works too, as both differences change sign: from 10 to 0, the value 4 gives
    // -6 / -10 = 0.6. An empty range puts the handle at the left end.
    const float span = slider.MaxValue() - slider.MinValue();
    const float t = span != 0 ? Clamp01((slider.Value() - slider.MinValue()) / span) : 0;
    const float height = box.max.y - box.min.y;
    const float handleX = box.min.x + t * (box.max.x - box.min.x);
    const Vec2 inset{height * 0.16f, height * 0.16f};
    const Vec2 fillMin = box.min + inset, fillMax = box.max - inset;
    if (fillMax.x > fillMin.x) {
        // Measured within the inset area so that the fill ends under the handle's centre. On a
        // track 200 wide and 50 tall the inset is 8; at t = 0.25 the handle is at 50 and the
        // amount is 42 / 184, about 0.23.
        const float amount = Clamp01((handleX - fillMin.x) / (fillMax.x - fillMin.x));
        const Color colour = FilledColour(track ? track->GetColor() : Color{0.5f, 0.5f, 0.5f, 1});
        painter.DrawSprite(track ? SpriteOf(painter, *track) : nullptr, fillMin, fillMax, colour, box.unit,
                           UIImage::FillMethod::Horizontal, amount);
    }
    // The handle is 1.36 times as tall as the track, so it stands out above and below it and past
    // the ends at the extremes.
    const float radius = height * 0.68f;
    const Vec2 centre{handleX, (box.min.y + box.max.y) * 0.5f};
    const SpriteEntry* knob = painter.Sprites().Named("knob");
    // Screen y grows upwards, so the negative offset puts the shadow below the handle; it is drawn
    // first to lie under it.
    const Vec2 drop{0, -radius * 0.12f};
    painter.DrawSprite(knob, centre - radius + drop, centre + radius + drop, {0, 0, 0, 0.25f}, 1);
    painter.DrawSprite(knob, centre - radius, centre + radius, {1, 1, 1, 1}, 1);
}

void DrawElement(UIPainter& painter, const SceneObject& element) {
    const UIRect* rect = element.GetComponent<UIRect>();
    if (!rect) return;
    const ElementBox box = BoxOf(*rect);
    painter.SetEffect(ButtonEffect(element));
    const UIImage* firstImage = nullptr;
    for (const auto& c : element.Components()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (const auto* label = dynamic_cast<const TextLabel*>(c.get())) {
            painter.DrawText(label->Text(), box.min, box.max, label->FontSize() * box.unit, label->GetColor());
        } else if (const auto* image = dynamic_cast<const UIImage*>(c.get())) {
            // The first active image counts as the slider's track and lends its sprite and colour
            // to the filled part.
            if (!firstImage) firstImage = image;
            painter.DrawSprite(SpriteOf(painter, *image), box.min, box.max, image->GetColor(), box.unit,
                               image->GetFillMethod(), image->FillAmount());
        }
    }
    if (const UISlider* slider = element.GetComponent<UISlider>(); slider && slider->IsActiveAndEnabled())
        DrawSliderParts(painter, *slider, firstImage, box);
    // Without this the last element's scale or greying would carry over to the test ad, which uses
    // the same painter.
    painter.ClearEffect();
}

}  // namespace

struct UIPass::Impl {
    UIPainter painter;
    bool ready = false;
};

UIPass::UIPass() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
UIPass::~UIPass() = default;

void UIPass::UseSprites(SpriteLibrary* sprites) { impl_->painter.Sprites().UseLibrary(sprites); }

bool UIPass::Init(const std::string& fontFile, std::string& error) {
    impl_->ready = impl_->painter.Init(fontFile, error);
    return impl_->ready;
}

void UIPass::Draw(World& world, const Viewport& viewport, RenderStats& stats, bool adOnly) {
    if (!impl_->ready) return;
    UIPainter& painter = impl_->painter;
    // With no view or canvas drawn underneath, the target is cleared to black first, so that no
    // earlier picture is left around the ad.
    if (adOnly) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    painter.Begin(viewport);
    if (const UISystem* ui = UISystem::Of(world); ui && !adOnly)
        for (const SceneObject* element : ui->DrawOrder()) DrawElement(painter, *element);
    if (const AdNetwork* ads = AdNetwork::Of(world))
        if (const std::optional<AdPresentation> shown = ads->Presentation()) DrawTestAd(painter, viewport, *shown);
    painter.End(stats);
}

int UIPass::GlyphCount() const { return impl_->painter.Text().GlyphCount(); }

std::string FindUIFont() {
    // The bold face comes first; the regular one is used only when the bold is not installed.
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if (std::filesystem::exists(path)) return path;
    return "";
}

}  // namespace engine

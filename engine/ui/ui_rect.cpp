/*
 * Places UI elements on the screen. Layout recurses up the parents to a canvas, or to a rectangle
 * with none above it, and builds the element's frame from its parent's on the way back; sizes,
 * corners and hit tests all derive from that frame. No result is kept, so a changed anchor or
 * screen size shows in the next query, and each query pays for the whole climb.
 */
#include "engine/ui/ui_rect.h"

#include "engine/core/entry_guard.h"

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_system.h"

namespace engine {

static Vec2 ScreenSizeOf(World& world) {
    const UISystem* ui = UISystem::Of(world);
    return ui ? ui->ScreenSize() : Vec2(540, 960);
}

float Canvas::ScaleFactor() const {
    const Vec2 screen = ScreenSizeOf(GetWorld());
    // Tested before the divisions below, which need both sides positive.
    if (referenceResolution_.x <= 0 || referenceResolution_.y <= 0) return 1;
    const float wide = screen.x / referenceResolution_.x, high = screen.y / referenceResolution_.y;
    if (scaleMode_ == ScaleMode::FitReference) return std::min(wide, high);
    // Blending logarithms makes opposite ratios cancel: wide 2 and high 0.5 with a match of 0.5
    // give exp2(1 - 2 * 0.5) = 1, where a plain average would give 1.25.
    const float w = std::log2(wide), h = std::log2(high);
    return std::exp2(w + (h - w) * Clamp01(matchWidthOrHeight_));
}

Canvas* UIRect::GetCanvas() const { return Object().GetComponentInParent<Canvas>(); }

UIRect::Frame UIRect::Layout() const {
    const Vec3 s = GetTransform().LocalScale();
    const Vec2 ownScale{s.x, s.y};
    const UIRect* parent = nullptr;
    // Ancestors without a UIRect are skipped, so they add neither offset nor scale.
    for (const SceneObject* p = Object().Parent(); p && !parent; p = p->Parent()) parent = p->GetComponent<UIRect>();
    const Canvas* ownCanvas = Object().GetComponent<Canvas>();
    if (ownCanvas || !parent) {
        // A canvas spans the screen; its units are canvas units.
        const Canvas* canvas = ownCanvas ? ownCanvas : GetCanvas();
        const float k = canvas ? canvas->ScaleFactor() : 1.0f;
        const Vec2 screen = ScreenSizeOf(GetWorld());
        return {screen * pivot, Vec2(k, k) * ownScale, screen / k};
    }
    const Frame p = parent->Layout();
    const Vec2 parentMin = -parent->pivot * p.size;
    // Measured from the parent's pivot. On one axis, a parent 200 wide with pivot 0.5 starts at
    // -100; anchors 0 and 1 with pivot 0.5 put the reference at 0, and a sizeDelta of -20 makes
    // the size 180.
    const Vec2 anchorRef = parentMin + (anchorMin + (anchorMax - anchorMin) * pivot) * p.size;
    const Vec2 size = (anchorMax - anchorMin) * p.size + sizeDelta;
    return {p.origin + (anchorRef + anchoredPosition) * p.scale, p.scale * ownScale, size};
}

Vec2 UIRect::Size() const { return Layout().size; }
Vec2 UIRect::ScreenPosition() const { return Layout().origin; }

Vec2 UIRect::ScreenMin() const {
    const Frame f = Layout();
    return f.origin - pivot * f.size * f.scale;
}

Vec2 UIRect::ScreenMax() const {
    const Frame f = Layout();
    return f.origin + (Vec2(1, 1) - pivot) * f.size * f.scale;
}

bool UIRect::ContainsScreenPoint(Vec2 p) const {
    // A negative scale swaps the two corners, hence the min and max on each axis. Points on the
    // edge count as inside.
    const Vec2 a = ScreenMin(), b = ScreenMax();
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
           p.y <= std::max(a.y, b.y);
}

bool UIRect::ScreenPointToLocalPoint(Vec2 screenPoint, Vec2& localPoint) const {
    const Frame f = Layout();
    // A zero scale has no inverse; localPoint is then left as the caller had it.
    if (f.scale.x == 0 || f.scale.y == 0) return false;
    localPoint = (screenPoint - f.origin) / f.scale;
    return true;
}

void UIImage::SetFillAmount(float amount) {
    if (std::isnan(amount)) {
        RefuseCall(&Object(), "UIImage", "SetFillAmount", ValueText(amount), "a share from 0 to 1",
                   "the fill stays " + ValueText(fillAmount_));
        return;
    }
    fillAmount_ = Clamp01(amount);
}

}  // namespace engine

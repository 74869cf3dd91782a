/*
 * Turns UI object names into pointer events at screen points computed from the object's rectangle.
 * Find picks the object, and for taps Reaches then confirms that the chosen point really hits it
 * before a press and release are sent. Steering instead keeps one press open across calls,
 * recorded in holding_ and pressedAt_, until Lift ends it. Taps use pointer id kFinger + 1, so one
 * can happen while kFinger still holds the joystick.
 */
#include "engine/host/autopilot.h"

#include "engine/ui/controls.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
// "Name", or the end of a path: "ShopItem 3/BuyButton".
bool Named(const SceneObject& o, std::string_view name) {
    if (name.find('/') == std::string_view::npos) return o.Name() == name;
    const std::string path = o.Path();
    // The '/' check makes the match start at a whole name: "ShopItem 3/BuyButton" fits
    // "Shop/ShopItem 3/BuyButton" but not "Shop/OldShopItem 3/BuyButton". The size test keeps both
    // index computations from going below zero.
    return path == name || (path.size() > name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
                            path[path.size() - name.size() - 1] == '/');
}
}  // namespace

UIRect* Autopilot::Find(std::string_view objectName) const {
    UISystem* ui = UISystem::Of(world_);
    if (!ui) return nullptr;
    UIRect* found = nullptr;
    for (SceneObject* o : ui->DrawOrder())
        if (Named(*o, objectName))
            if (UIRect* r = o->GetComponent<UIRect>()) found = r;  // the topmost of that name
    return found;
}

// A finger lands on the topmost thing under it: true when that is the target
// itself or a part of it, not something drawn over it (a screen still closing).
bool Autopilot::Reaches(const UIRect& rect, Vec2 point) const {
    UISystem* ui = UISystem::Of(world_);
    // Climbs from the object hit to its ancestors, so a hit on a child of the target counts.
    for (const SceneObject* o = ui ? ui->TopmostAt(point) : nullptr; o; o = o->Parent())
        if (o == &rect.Object()) return true;
    return false;
}

bool Autopilot::PressButton(std::string_view objectName) {
    UIRect* rect = Find(objectName);
    UISystem* ui = UISystem::Of(world_);
    if (!rect || !ui) return false;
    const Vec2 centre = (rect->ScreenMin() + rect->ScreenMax()) * 0.5f;
    if (!Reaches(*rect, centre)) return false;
    ui->PointerDown(kFinger + 1, centre);
    ui->PointerUp(kFinger + 1, centre);
    return true;
}

bool Autopilot::SetSlider(std::string_view objectName, float value) {
    UIRect* rect = Find(objectName);
    UISystem* ui = UISystem::Of(world_);
    const UISlider* slider = rect ? rect->GetComponent<UISlider>() : nullptr;
    if (!slider || !ui || slider->MaxValue() <= slider->MinValue()) return false;
    // The guard above rules out a zero range. With a range of 0 to 10, value 2.5 gives t = 0.25,
    // and a slider from x 100 to 300 is tapped at 150; values outside the range land on an end.
    const float t = Clamp01((value - slider->MinValue()) / (slider->MaxValue() - slider->MinValue()));
    const Vec2 lo = rect->ScreenMin(), hi = rect->ScreenMax();
    const Vec2 at{lo.x + (hi.x - lo.x) * t, (lo.y + hi.y) * 0.5f};
    if (!Reaches(*rect, at)) return false;
    ui->PointerDown(kFinger + 1, at);
    ui->PointerUp(kFinger + 1, at);
    return true;
}

void Autopilot::Steer(std::string_view areaName, Vec2 direction, float reachPixels) {
    UISystem* ui = UISystem::Of(world_);
    if (!ui) return;
    if (Length(direction) < 1e-4f) {
        Lift();
        return;
    }
    // The area is looked up only when the finger goes down; until Lift, later calls keep the first
    // press whatever areaName says.
    if (!holding_) {
        UIRect* area = Find(areaName);
        if (!area) return;
        pressedAt_ = (area->ScreenMin() + area->ScreenMax()) * 0.5f;
        ui->PointerDown(kFinger, pressedAt_);
        holding_ = true;
    }
    // Measured from the press point, so repeated calls do not add up: pressed at (200, 200),
    // direction (0.5, 0) and reach 80 give (240, 200) each time.
    ui->PointerMove(kFinger, pressedAt_ + direction * reachPixels);
}

void Autopilot::Lift() {
    if (!holding_) return;
    if (UISystem* ui = UISystem::Of(world_)) ui->PointerUp(kFinger, pressedAt_);
    holding_ = false;
}

}  // namespace engine

#include "engine/host/autopilot.h"

#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine {

UIRect* Autopilot::Find(std::string_view objectName) const {
    UISystem* ui = UISystem::Of(world_);
    if (!ui) return nullptr;
    UIRect* found = nullptr;
    for (SceneObject* o : ui->DrawOrder())
        if (o->Name() == objectName)
            if (UIRect* r = o->GetComponent<UIRect>()) found = r;  // the topmost of that name
    return found;
}

bool Autopilot::PressButton(std::string_view objectName) {
    UIRect* rect = Find(objectName);
    UISystem* ui = UISystem::Of(world_);
    if (!rect || !ui) return false;
    const Vec2 centre = (rect->ScreenMin() + rect->ScreenMax()) * 0.5f;
    ui->PointerDown(kFinger + 1, centre);
    ui->PointerUp(kFinger + 1, centre);
    return true;
}

void Autopilot::Steer(std::string_view areaName, Vec2 direction, float reachPixels) {
    UISystem* ui = UISystem::Of(world_);
    if (!ui) return;
    if (Length(direction) < 1e-4f) {
        Lift();
        return;
    }
    if (!holding_) {
        UIRect* area = Find(areaName);
        if (!area) return;
        pressedAt_ = (area->ScreenMin() + area->ScreenMax()) * 0.5f;
        ui->PointerDown(kFinger, pressedAt_);
        holding_ = true;
    }
    ui->PointerMove(kFinger, pressedAt_ + direction * reachPixels);
}

void Autopilot::Lift() {
    if (!holding_) return;
    if (UISystem* ui = UISystem::Of(world_)) ui->PointerUp(kFinger, pressedAt_);
    holding_ = false;
}

}  // namespace engine

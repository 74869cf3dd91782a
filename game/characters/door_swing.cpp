/*
 * Finds the leaf and the animation controller at creation, then each late tick moves one openness
 * value towards open or shut and turns the leaf from its rest rotation by the eased angle.
 */
#include "game/characters/door_swing.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/characters/look_parts.h"

void DoorSwing::OnCreate() {
    if (!_aniDoor) _aniDoor = GetComponent<engine::Animator>();
    if (engine::SceneObject* leaf = Object().FindChild(_leafName)) {
        _leaf = &leaf->GetTransform();
        _leafRest = leaf->GetTransform().LocalRotation();
    } else {
        engine::log::Error("door swing on '" + Object().Path() + "' has no child '" + _leafName + "' to swing");
    }
    if (!_aniDoor) engine::log::Error("door swing on '" + Object().Path() + "' has no animation controller to follow");
}

void DoorSwing::OnLateTick() {
    if (!IsDrawn(GetWorld()) || !_leaf || !_aniDoor) return;
    // A swing time of zero or less moves the door fully in one tick.
    const float step = _swingTime > 0 ? DeltaTime() / _swingTime : 1;
    _open = std::clamp(_open + (_aniDoor->GetBool("IsUsed") ? step : -step), 0.0f, 1.0f);
    // Only the angle is eased; _open itself stays linear, so a door reversed halfway turns back
    // from where it stands.
    _leaf->SetLocalRotation(_leafRest * engine::QuatFromYaw(_openAngle * SmoothStep01(_open)));
}

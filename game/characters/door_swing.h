#pragma once
// Swings a door's leaf open about its hinge while the door's animation
// controller says "IsUsed", and shut again after. The leaf is the child named
// by _leafName, whose origin is the hinge; nothing the game reads moves, and
// the leaf moves only while the world is drawn.

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/io/fields.h"

class DoorSwing : public engine::Component {
public:
    // 0 shut .. 1 wide open.
    float Openness() const { return _open; }

    static void DescribeFields(engine::RecordFields<DoorSwing>& f) {
        f.Add("_aniDoor", &DoorSwing::_aniDoor);
        f.Add("_leafName", &DoorSwing::_leafName);
        f.Add("_openAngle", &DoorSwing::_openAngle);
        f.Add("_swingTime", &DoorSwing::_swingTime);
    }

protected:
    void OnCreate() override;
    void OnLateTick() override;

private:
    engine::Ref<engine::Animator> _aniDoor;  // empty: the one on the door
    std::string _leafName = "DoorLeaf";
    float _openAngle = 100;  // degrees about the hinge, towards -z of the door
    float _swingTime = 0.45f;  // seconds from shut to open
    engine::Ref<engine::Transform> _leaf;
    engine::Quat _leafRest{1, 0, 0, 0};
    float _open = 0;
};

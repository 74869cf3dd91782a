#pragma once
// A physics body makes the colliders of its object move: dynamic bodies are moved
// by the physics step (loose crates the player pushes), kinematic bodies follow
// their object and push dynamic ones without being pushed (characters).

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace engine {

class PhysicsBody : public Component {
public:
    bool IsKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    bool IsDynamic() const { return !isKinematic_; }
    float Mass() const { return mass_; }
    bool UsesGravity() const { return useGravity_; }

    // Metres per second. A kinematic body reports how its object moved in the last step.
    Vec3 Velocity() const;
    void SetVelocity(Vec3 velocity);

    static void DescribeFields(RecordFields<PhysicsBody>& f) {
        f.Add("mass", &PhysicsBody::mass_);
        f.Add("isKinematic", &PhysicsBody::isKinematic_);
        f.Add("useGravity", &PhysicsBody::useGravity_);
        f.Add("freezeRotation", &PhysicsBody::freezeRotation_);
        f.Add("drag", &PhysicsBody::drag_);
    }

    bool FreezesRotation() const { return freezeRotation_; }
    float Drag() const { return drag_; }

protected:
    void OnShow() override;
    void OnHide() override;

private:
    friend class PhysicsWorld;
    float mass_ = 1;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    bool freezeRotation_ = false;
    float drag_ = 0;
    Vec3 pendingVelocity_{0, 0, 0};  // set before the body entered the physics world
};

}  // namespace engine

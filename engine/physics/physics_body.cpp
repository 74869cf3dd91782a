/*
 * Passes a body's kinematic state and velocity to the physics world, and has that world refresh
 * the whole object when the body is shown, hidden or switched.
 */
#include "engine/physics/physics_body.h"

#include "engine/core/entry_guard.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace engine {

void PhysicsBody::SetKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    // A hidden body only stores the flag; OnShow refreshes the object later.
    if (IsShown())
        if (PhysicsWorld* pw = PhysicsWorld::Of(GetWorld())) pw->RefreshObject(Object());
}

Vec3 PhysicsBody::Velocity() const {
    PhysicsWorld* pw = PhysicsWorld::Of(GetWorld());
    // With no physics world, this reads the field where SetVelocity keeps its value in the same
    // case.
    return pw ? pw->BodyVelocity(*this) : pendingVelocity_;
}

void PhysicsBody::SetVelocity(Vec3 velocity) {
    if (!IsFinite(velocity)) {
        RefuseCall(&Object(), "PhysicsBody", "SetVelocity", ValueText(velocity), "a finite velocity",
                   "the body keeps its velocity");
        return;
    }
    if (PhysicsWorld* pw = PhysicsWorld::Of(GetWorld()))
        pw->SetBodyVelocity(*this, velocity);
    else
        pendingVelocity_ = velocity;
}

void PhysicsBody::OnShow() {
    if (PhysicsWorld* pw = PhysicsWorld::Of(GetWorld())) pw->RefreshObject(Object());
}

void PhysicsBody::OnHide() {
    if (PhysicsWorld* pw = PhysicsWorld::Of(GetWorld())) pw->RefreshObject(Object());
}

}  // namespace engine

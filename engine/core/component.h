#pragma once
// Component: a piece of behaviour on a scene object. The world calls its steps:
//   OnCreate       creation step, when the component comes into an active object
//                  (scene load, template copy, or first activation), before any
//                  first-frame step of the scene;
//   OnFirstFrame   first-frame step, before its first tick;
//   OnPhysicsTick  every physics tick (fixed 0.02 s);
//   OnTick         every frame;
//   OnLateTick     every frame, after the ticks and the timed sequences;
//   OnShow/OnHide  when it starts or stops receiving ticks (object shown or
//                  hidden, component enabled or disabled);
//   OnDestroyed    just before it is freed.
// A component gets no steps while its object is hidden or after its object was
// asked to be destroyed. Constructors give the serialized fields their defaults
// and must not touch the world.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace engine {

class SceneObject;
class Transform;
class World;
class SequenceScheduler;
struct Collision;
struct MoverHit;
class Collider;

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& Object() const { return *object_; }
    Transform& GetTransform() const;
    World& GetWorld() const;
    const LifeHandle& Life() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // Created, enabled and in the hierarchy shown: it receives its steps.
    bool IsShown() const { return shown_; }

    // The registered name of its type ("GameManager").
    const std::string& TypeName() const;

    // ---- timed sequences ----
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(const SequenceHandle& handle) { handle.Stop(); }
    void StopAllSequences();

    // ---- neighbours ----
    template <class T>
    T* GetComponent() const;

    // Seconds of the running step: the frame time, or the fixed step inside a physics tick.
    float DeltaTime() const;

protected:
    virtual void OnCreate() {}
    virtual void OnFirstFrame() {}
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnDestroyed() {}
    // The three ticks mark themselves unused on their first call, so that the
    // world stops calling components that do not override them.
    virtual void OnTick();
    virtual void OnLateTick();
    virtual void OnPhysicsTick();

    // ---- physics, raised after each physics step (engine/physics) ----
    // Two solid colliders began or stopped touching; `collision` describes the other one.
    // Like the ticks, these mark themselves unused on their first call.
    virtual void OnCollisionBegin(const Collision& collision);
    virtual void OnCollisionEnd(const Collision& collision);

public:
    // The tags of the other objects whose collisions this component reads, for a
    // component that overrides the two above; empty: every tag. The physics world
    // works out the contacts of two things that do not move by physics (kinematic
    // bodies, fixed shapes) only when a component on either reads them.
    virtual std::vector<std::string> CollisionTagsRead() const { return {}; }
    bool ReadsCollisions() const { return hooks_ & (kCollisionBegin | kCollisionEnd); }

protected:
    // A collider entered or left a trigger, told to both sides.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    // The character mover on this object touched a collider while moving.
    virtual void OnMoverHit(const MoverHit& /*hit*/) {}

private:
    friend class World;
    friend class SceneObject;
    friend class SequenceScheduler;
    friend class PhysicsWorld;
    friend class CharacterMover;

    enum Hook : uint8_t { kTick = 1, kLateTick = 2, kPhysicsTick = 4, kCollisionBegin = 8, kCollisionEnd = 16 };

    SceneObject* object_ = nullptr;
    mutable const std::string* typeName_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;  // creation step has run
    bool started_ = false;  // first-frame step has run
    bool shown_ = false;    // OnShow was the last of OnShow/OnHide
    uint8_t hooks_ = kTick | kLateTick | kPhysicsTick | kCollisionBegin | kCollisionEnd;
    int32_t slots_[4] = {-1, -1, -1, -1};  // positions in the world's step lists
    std::vector<Sequence::promise_type*> sequences_;
};

}  // namespace engine

#include "engine/core/scene_object.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}
}  // namespace engine

/*
 * Carries out the parts of a component that need its object or its world, mostly by forwarding
 * through the object it sits on. The forwarding calls follow object_ without a check, so they need
 * an attached component. SetEnabled, IsActiveAndEnabled and StartSequence test it first and also
 * work before attachment.
 */
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return object_->GetTransform(); }
World& Component::GetWorld() const { return object_->GetWorld(); }
const LifeHandle& Component::Life() const { return object_->Life(); }

const std::string& Component::TypeName() const {
    // Looked up once and then kept. typeid(*this) gives the most derived type only after
    // construction, so a call from a base constructor would cache the wrong name.
    if (!typeName_) typeName_ = &DemangledNameCache(typeid(*this));
    return *typeName_;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_ && object_->inWorld_) GetWorld().OnComponentEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && object_ && object_->ActiveInHierarchy();
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    if (!object_ || !object_->inWorld_ || !object_->ActiveInHierarchy() || object_->IsDestroyRequested()) {
        log::Warning("timed sequence not started: " + TypeName() + " on '" +
                     (object_ ? object_->Path() : std::string("?")) + "' is hidden");
        return {};
    }
    return GetWorld().Sequences().Start(*this, std::move(sequence));
}

void Component::StopAllSequences() { GetWorld().Sequences().StopAllOf(*this); }

float Component::DeltaTime() const { return GetWorld().GetTime().DeltaTime(); }

// Reaching this body means nothing overrides it, so it clears its own bit: 31 becomes 30. An
// override that calls it would clear the bit too.
void Component::OnTick() { hooks_ &= static_cast<uint8_t>(~kTick); }
void Component::OnLateTick() { hooks_ &= static_cast<uint8_t>(~kLateTick); }
void Component::OnPhysicsTick() { hooks_ &= static_cast<uint8_t>(~kPhysicsTick); }
void Component::OnCollisionBegin(const Collision&) { hooks_ &= static_cast<uint8_t>(~kCollisionBegin); }
void Component::OnCollisionEnd(const Collision&) { hooks_ &= static_cast<uint8_t>(~kCollisionEnd); }

}  // namespace engine

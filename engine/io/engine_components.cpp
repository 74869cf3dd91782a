#include "engine/io/engine_components.h"

#include "engine/io/component_registry.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/ui/text_label.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry) {
    registry.Add<TextLabel>("TextLabel");
    registry.Add<BoxCollider>("BoxCollider");
    registry.Add<SphereCollider>("SphereCollider");
    registry.Add<CapsuleCollider>("CapsuleCollider");
    registry.Add<MeshCollider>("MeshCollider");
    registry.Add<PhysicsBody>("PhysicsBody");
    registry.Add<CharacterMover>("CharacterMover");
}

}  // namespace engine

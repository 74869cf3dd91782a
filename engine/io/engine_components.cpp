/*
 * Ties the engine's component classes to the text names under which a registry knows them. One
 * function makes a run of Add calls on the registry it is given and keeps no state of its own, so
 * it has to run on a registry before these names are looked up there.
 */
#include "engine/io/engine_components.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_player.h"
#include "engine/io/component_registry.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_link.h"
#include "engine/nav/nav_modifier_volume.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/render/camera.h"
#include "engine/render/look.h"
#include "engine/render/mesh_holder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/paged_grid.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry) {
    // The string is independent of the class in the angle brackets, even though the two match.
    // Renaming a class does not change its string, while changing a string breaks scene files that
    // still use the old one.
    registry.Add<TextLabel>("TextLabel");
    registry.Add<Canvas>("Canvas");
    registry.Add<UIRect>("UIRect");
    registry.Add<UIImage>("UIImage");
    registry.Add<UIButton>("UIButton");
    registry.Add<UISlider>("UISlider");
    registry.Add<UIPagedGrid>("UIPagedGrid");
    registry.Add<BoxCollider>("BoxCollider");
    registry.Add<SphereCollider>("SphereCollider");
    registry.Add<CapsuleCollider>("CapsuleCollider");
    registry.Add<MeshCollider>("MeshCollider");
    registry.Add<PhysicsBody>("PhysicsBody");
    registry.Add<CharacterMover>("CharacterMover");
    registry.Add<NavMeshSurface>("NavMeshSurface");
    registry.Add<NavModifierVolume>("NavModifierVolume");
    registry.Add<NavLink>("NavLink");
    registry.Add<NavAgent>("NavAgent");
    registry.Add<Animator>("Animator");
    registry.Add<MeshHolder>("MeshHolder");
    registry.Add<Look>("Look");
    registry.Add<Camera>("Camera");
    registry.Add<AudioPlayer>("AudioPlayer");
}

}  // namespace engine

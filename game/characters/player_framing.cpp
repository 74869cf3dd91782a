/*
 * Measures the player's place in the picture by projecting six points of its capsule, the feet and
 * head and both sides of each, and growing a box round them.
 */
#include "game/characters/player_framing.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/physics/character_mover.h"
#include "engine/render/camera.h"

PlayerInPicture ProjectPlayer(const engine::Camera& camera, const engine::SceneObject& player, float aspect) {
    const engine::Transform& t = player.GetTransform();
    engine::Vec3 feet = t.Position(), head = feet + engine::Vec3(0, 1.8f, 0);
    float radius = 0;
    if (const auto* mover = player.GetComponent<engine::CharacterMover>()) {
        const engine::Vec3 centre = t.TransformPoint(mover->Center());
        // A capsule is never shorter than its own sphere: height 0.5 with radius 0.4 gives 0.4,
        // not 0.25.
        const float half = std::max(mover->Height() * 0.5f, mover->Radius());
        feet = centre - engine::Vec3(0, half, 0);
        head = centre + engine::Vec3(0, half, 0);
        radius = mover->Radius();
    }
    // Its width as the camera sees it: out to either side along the camera's right.
    const engine::Vec3 side = camera.GetTransform().Rotation() * engine::kRight * radius;
    PlayerInPicture out;
    out.ahead = true;
    // The first point seeds the box; starting from the zero defaults would stretch it to the
    // picture's centre.
    bool first = true;
    for (const engine::Vec3 p : {feet, head, feet - side, feet + side, head - side, head + side}) {
        const engine::PointInPicture seen = camera.Project(p, aspect);
        // One point at or before the near plane is enough to make the whole result not ahead.
        out.ahead = out.ahead && seen.ahead > camera.Near();
        out.lo = first ? seen.screen : glm::min(out.lo, seen.screen);
        out.hi = first ? seen.screen : glm::max(out.hi, seen.screen);
        first = false;
    }
    out.feet = camera.Project(feet, aspect).screen;
    out.head = camera.Project(head, aspect).screen;
    return out;
}

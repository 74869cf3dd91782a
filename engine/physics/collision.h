#pragma once
// What physics callbacks and queries report.

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Collider;
class SceneObject;

// The other side of a contact, as each side's collision callbacks see it.
struct Collision {
    Ref<Collider> collider;     // the other collider
    Ref<SceneObject> object;    // its object (read its tag)
    Vec3 point{0, 0, 0};        // a contact point, world space
    Vec3 normal{0, 1, 0};       // from the other collider toward this one
};

// A collider the character mover touched while it moved.
struct MoverHit {
    Ref<Collider> collider;
    Ref<SceneObject> object;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};          // surface normal at the point
    Vec3 moveDirection{0, 0, 0};   // unit direction of the move being made
    float moveLength = 0;          // metres of that move
};

struct RayHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    float distance = 0;
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
};

}  // namespace engine

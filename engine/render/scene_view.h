#pragma once
// What the scene pass sees of a world: the camera it looks through and the
// looks it draws. Included by the scene pass's own files only.

#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_types.h"

namespace engine {

class Camera;
class Look;
class SceneObject;
class World;

struct SceneView {
    Mat4 viewProjection{1.0f};
    Vec3 eye{0, 0, 0};
    Vec3 forward{0, 0, 1};
    float pixelsPerMetre = 1;  // how many pixels tall a metre is one metre ahead of the eye
    Vec4 frustum[6];           // planes (normal, distance) the visible space is inside of

    // False only when a sphere is wholly out of the picture.
    bool MayShow(Vec3 centre, float radius) const;
};

// Walks the shown objects in scene order, depth first, skipping hidden subtrees
// and those of `leftOut`: every enabled look with Visible() set goes into
// `looks` (cleared first), and `camera` is the first enabled camera met, or nullptr.
void CollectScene(const World& world, std::vector<const Look*>& looks, const Camera*& camera,
                  const std::vector<const SceneObject*>& leftOut = {});

// Perspective through the camera object, looking along its forward with its
// up up and its right to the right of the picture; the object's scale is ignored.
SceneView ViewThrough(const Camera& camera, const Viewport& viewport);

}  // namespace engine

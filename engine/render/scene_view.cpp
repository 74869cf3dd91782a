/*
 * Gathers what a frame needs from the world: CollectScene finds the looks and the camera,
 * ViewThrough turns that camera into a matrix, an eye and frustum planes, and MayShow tests
 * bounding spheres against those planes. The collected pointers are not owning, so they hold only
 * while the world keeps those components.
 */
#include "engine/render/scene_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/look.h"

namespace engine {

namespace {

void Collect(const SceneObject& object, std::vector<const Look*>& looks, const Camera*& camera) {
    if (!object.ActiveInHierarchy()) return;
    for (const auto& component : object.Components()) {
        const Component* c = component.get();
        if (const auto* look = dynamic_cast<const Look*>(c)) {
            if (look->Enabled() && look->Visible()) looks.push_back(look);
        } else if (!camera) {
            if (const auto* cam = dynamic_cast<const Camera*>(c); cam && cam->Enabled()) camera = cam;
        }
    }
    for (int i = 0; i < object.ChildCount(); ++i) Collect(object.Child(i), looks, camera);
}

}  // namespace

void CollectScene(const World& world, std::vector<const Look*>& looks, const Camera*& camera) {
    looks.clear();
    camera = nullptr;
    for (int i = 0; i < world.RootCount(); ++i) Collect(world.Root(i), looks, camera);
}

SceneView ViewThrough(const Camera& camera, const Viewport& viewport) {
    const Transform& t = camera.GetTransform();
    // At least 1 on each side, so that a viewport without area does not divide by zero.
    const float aspect = static_cast<float>(std::max(viewport.width, 1)) / static_cast<float>(std::max(viewport.height, 1));
    const float fov = std::clamp(camera.FieldOfView(), 1.0f, 179.0f) * kDegToRad;
    SceneView out;
    out.viewProjection = camera.ViewProjection(aspect);
    out.eye = t.Position();
    out.forward = t.Rotation() * kForward;
    // At 1080 pixels high and a 60 degree field of view this is 1080 / (2 * 0.577), about 935.
    out.pixelsPerMetre = static_cast<float>(std::max(viewport.height, 1)) / (2 * std::tan(fov / 2));
    // The planes of the view volume, read off the rows of the matrix: left,
    // right, bottom, top, near, far.
    const Mat4 m = glm::transpose(out.viewProjection);
    // After the transpose m[i] is a row. Inside means -w <= x <= w, so row 3 plus row 0 is the
    // left plane and row 3 minus row 0 the right.
    for (int i = 0; i < 3; ++i) {
        out.frustum[2 * i] = m[3] + m[i];
        out.frustum[2 * i + 1] = m[3] - m[i];
    }
    // Unit normals make MayShow's sums true distances, comparable with a radius.
    for (Vec4& plane : out.frustum) plane /= glm::length(Vec3(plane));
    return out;
}

bool SceneView::MayShow(Vec3 centre, float radius) const {
    for (const Vec4& plane : frustum)
        if (glm::dot(Vec3(plane), centre) + plane.w < -radius) return false;
    return true;
}

}  // namespace engine

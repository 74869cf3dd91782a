#include "engine/render/camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/transform.h"

namespace engine {

Mat4 Camera::ViewProjection(float aspect) const {
    const Transform& t = GetTransform();
    // The camera's own axes are x right, y up, z ahead; GL's eye space looks
    // down -z, so the last axis flips (and with it the winding of every triangle).
    const Mat4 worldToCamera = glm::mat4_cast(glm::conjugate(t.Rotation())) * glm::translate(Mat4(1.0f), -t.Position());
    const Mat4 view = glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * worldToCamera;
    const float nearPlane = std::max(near_, 0.001f);
    const float farPlane = std::max(far_, nearPlane * 2);
    const float fov = std::clamp(fieldOfView_, 1.0f, 179.0f) * kDegToRad;
    return glm::perspective(fov, std::max(aspect, 1e-4f), nearPlane, farPlane) * view;
}

PointInPicture Camera::Project(Vec3 world, float aspect) const {
    const Vec4 clip = ViewProjection(aspect) * Vec4(world, 1);
    PointInPicture p;
    p.ahead = clip.w;  // the perspective's w is the distance along the view
    if (clip.w > 1e-6f) p.screen = Vec2(clip.x, clip.y) / clip.w;
    return p;
}

}  // namespace engine

#pragma once
// The camera component.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"

namespace engine {

// Where a world point lands in a camera's picture.
struct PointInPicture {
    Vec2 screen{0, 0};  // -1 (left, bottom) to 1 (right, top) when it is in the picture
    float ahead = 0;    // metres ahead of the eye along the view; at or below 0 it is behind
};

// Where the scene is seen from: perspective, looking along the object's forward.
class Camera : public Component {
public:
    float FieldOfView() const { return fieldOfView_; }  // vertical, degrees
    float Near() const { return near_; }
    float Far() const { return far_; }

    // World to clip space for a picture `aspect` (width / height) wide: the
    // view along the object's forward, its up up and its right to the right;
    // the object's scale is ignored.
    Mat4 ViewProjection(float aspect) const;
    // The same projection for one point, in the picture's normalised coordinates.
    PointInPicture Project(Vec3 world, float aspect) const;

    static void DescribeFields(RecordFields<Camera>& f) {
        f.Add("fieldOfView", &Camera::fieldOfView_);
        f.Add("near", &Camera::near_);
        f.Add("far", &Camera::far_);
    }

private:
    float fieldOfView_ = 60;
    float near_ = 0.3f;
    float far_ = 200;
};

}  // namespace engine

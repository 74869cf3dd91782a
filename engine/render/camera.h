#pragma once
// The camera component.

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace engine {

// Where the scene is seen from: perspective, looking along the object's forward.
class Camera : public Component {
public:
    float FieldOfView() const { return fieldOfView_; }  // vertical, degrees
    float Near() const { return near_; }
    float Far() const { return far_; }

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

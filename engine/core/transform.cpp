/*
 * Keeps an object's local placement and derives its world placement from it on demand. Setters end
 * in the three local ones, which store the value and mark the whole subtree dirty; world readers
 * call Update, which rebuilds the cached matrix and rotation, bringing the parents up to date on
 * the way. World setters first convert through the parent into local values. Input that is not
 * finite, or a rotation of almost no length, goes to RefuseCall and changes nothing.
 */
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/entry_guard.h"
#include "engine/core/scene_object.h"

namespace engine {

const LifeHandle& Transform::Life() const { return owner_.Life(); }

void Transform::MarkDirty() {
    // Every change counts, so that whoever last placed an object can tell
    // whether someone else has moved it since; the walk covers the whole subtree.
    dirty_ = true;
    ++version_;
    // A child that is already dirty is not skipped: its cache needs no second mark, but its
    // version must still grow.
    for (int i = 0; i < owner_.ChildCount(); ++i) owner_.Child(i).GetTransform().MarkDirty();
}

namespace {
constexpr const char* kStays = "the object stays as it was";
bool UsableRotation(Quat r) { return IsFinite(r) && glm::length(r) > 1e-6f; }
}  // namespace

void Transform::SetLocalPosition(Vec3 p) {
    if (!IsFinite(p)) {
        RefuseCall(&owner_, "Transform", "SetLocalPosition", ValueText(p), "a finite position", kStays);
        return;
    }
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(Quat r) {
    if (!UsableRotation(r)) {
        RefuseCall(&owner_, "Transform", "SetLocalRotation", ValueText(r), "a finite rotation of some length", kStays);
        return;
    }
    // Kept at unit length, so that the matrix built from it only rotates: (2, 0, 0, 0) is stored
    // as (1, 0, 0, 0).
    localRotation_ = glm::normalize(r);
    MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
    if (!IsFinite(s)) {
        RefuseCall(&owner_, "Transform", "SetLocalScale", ValueText(s), "a finite scale", kStays);
        return;
    }
    localScale_ = s;
    MarkDirty();
}

void Transform::Update() const {
    if (!dirty_) return;
    // Read from right to left: scale, then rotation, then translation. With scale 2, no rotation
    // and position (5, 0, 0), the local point (1, 0, 0) lands at (7, 0, 0).
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    if (const SceneObject* parent = owner_.Parent()) {
        const Transform& pt = parent->GetTransform();
        localToWorld_ = pt.LocalToWorld() * local;
        // Composed from quaternions, not taken from the matrix, whose axes also carry scale.
        // Normalizing keeps rounding errors from growing down a deep hierarchy.
        worldRotation_ = glm::normalize(pt.Rotation() * localRotation_);
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

const Mat4& Transform::LocalToWorld() const {
    Update();
    return localToWorld_;
}

// Inverted anew on each call; only the forward matrix is cached.
Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 Transform::Position() const {
    Update();
    // The fourth column of the matrix holds the translation.
    return Vec3(localToWorld_[3]);
}

Quat Transform::Rotation() const {
    Update();
    return worldRotation_;
}

void Transform::SetPosition(Vec3 p) {
    if (!IsFinite(p)) {
        RefuseCall(&owner_, "Transform", "SetPosition", ValueText(p), "a finite position", kStays);
        return;
    }
    // Under an unrotated parent at (10, 0, 0) with scale 2, the world position (14, 0, 0) becomes
    // the local (2, 0, 0). The converted point then passes SetLocalPosition's own check as well.
    if (const SceneObject* parent = owner_.Parent())
        SetLocalPosition(parent->GetTransform().InverseTransformPoint(p));
    else
        SetLocalPosition(p);
}

void Transform::SetRotation(Quat r) {
    if (!UsableRotation(r)) {
        RefuseCall(&owner_, "Transform", "SetRotation", ValueText(r), "a finite rotation of some length", kStays);
        return;
    }
    // World rotation is parent times local, so the parent's inverse goes on the left: for a yaw of
    // 120 degrees under a parent turned by 90, the local yaw is 30.
    if (const SceneObject* parent = owner_.Parent())
        SetLocalRotation(glm::inverse(parent->GetTransform().Rotation()) * r);
    else
        SetLocalRotation(r);
}

// The two parts are checked separately, so a refused rotation leaves the new position in place.
// Either order gives the same result, as both convert through the parent alone.
void Transform::SetPositionAndRotation(Vec3 p, Quat r) {
    SetPosition(p);
    SetRotation(r);
}

Vec3 Transform::EulerAngles() const { return EulerFromQuat(Rotation()); }
void Transform::SetEulerAngles(Vec3 degrees) {
    // Checked before the conversion, so that the refusal names this call and shows the angles as
    // given.
    if (!IsFinite(degrees)) {
        RefuseCall(&owner_, "Transform", "SetEulerAngles", ValueText(degrees), "finite angles", kStays);
        return;
    }
    SetRotation(QuatFromEuler(degrees));
}
float Transform::Yaw() const { return YawOf(Rotation()); }
Vec3 Transform::Forward() const { return Rotation() * kForward; }
Vec3 Transform::Right() const { return Rotation() * kRight; }
Vec3 Transform::Up() const { return Rotation() * kUp; }

// The fourth component of 1 lets the translation take part.
Vec3 Transform::TransformPoint(Vec3 localPoint) const {
    return Vec3(LocalToWorld() * Vec4(localPoint, 1.0f));
}

Vec3 Transform::InverseTransformPoint(Vec3 worldPoint) const {
    return Vec3(WorldToLocal() * Vec4(worldPoint, 1.0f));
}

// Directions use the rotation alone, so position and scale have no effect and the length is kept.
Vec3 Transform::TransformDirection(Vec3 d) const { return Rotation() * d; }
Vec3 Transform::InverseTransformDirection(Vec3 d) const { return glm::inverse(Rotation()) * d; }

Transform* Transform::Parent() const {
    SceneObject* p = owner_.Parent();
    return p ? &p->GetTransform() : nullptr;
}

int Transform::ChildCount() const { return owner_.ChildCount(); }
Transform& Transform::GetChild(int index) const { return owner_.Child(index).GetTransform(); }

void Transform::SetParent(Transform* parent, bool keepWorldPlacement) {
    owner_.SetParent(parent ? &parent->Object() : nullptr, keepWorldPlacement);
}

}  // namespace engine

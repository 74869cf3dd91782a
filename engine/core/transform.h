#pragma once
// Placement of a scene object: local position, rotation and scale relative to its
// parent, and the world placement that follows from them. Every scene object has
// exactly one; the hierarchy itself belongs to the scene object.

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return owner_; }
    const LifeHandle& Life() const;

    // ---- relative to the parent ----
    Vec3 LocalPosition() const { return localPosition_; }
    Quat LocalRotation() const { return localRotation_; }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat r);
    void SetLocalScale(Vec3 s);

    // ---- in the world ----
    Vec3 Position() const;
    Quat Rotation() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat r);
    void SetPositionAndRotation(Vec3 p, Quat r);
    Vec3 EulerAngles() const;           // (pitch, yaw, roll) in degrees
    void SetEulerAngles(Vec3 degrees);
    float Yaw() const;                  // degrees about +y, 0 facing +z
    Vec3 Forward() const;
    Vec3 Right() const;
    Vec3 Up() const;

    // ---- conversions ----
    Vec3 TransformPoint(Vec3 localPoint) const;         // local to world
    Vec3 InverseTransformPoint(Vec3 worldPoint) const;  // world to local
    Vec3 TransformDirection(Vec3 localDirection) const;
    Vec3 InverseTransformDirection(Vec3 worldDirection) const;
    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const;

    // ---- hierarchy, through the scene object ----
    Transform* Parent() const;
    int ChildCount() const;
    Transform& GetChild(int index) const;
    void SetParent(Transform* parent, bool keepWorldPlacement = true);

    // Called by the hierarchy when the parent changes.
    void MarkDirty();
    // Grows whenever the world placement may have changed (itself or a parent moved).
    uint64_t Version() const { return version_; }

private:
    void Update() const;

    SceneObject& owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};

    mutable bool dirty_ = true;
    uint64_t version_ = 1;
    mutable Mat4 localToWorld_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
};

}  // namespace engine

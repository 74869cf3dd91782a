#pragma once
// Colliders: the shapes physics sees, on the layer of their object. A collider
// without a physics body on its object is static (walls, ground, ramps); a
// trigger reports what enters it and stops nothing. Scale is taken from the
// object when the collider is shown.

#include <vector>

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace engine {

class PhysicsBody;

class Collider : public Component {
public:
    enum class Shape { Box, Sphere, Capsule, Mesh };
    virtual Shape GetShape() const = 0;

    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    Vec3 Center() const { return center_; }  // local offset of the shape's centre
    // The physics body on the same object, if there is one.
    PhysicsBody* AttachedBody() const;

    // The shape as world-space triangles (navigation collects geometry from these).
    virtual void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const = 0;

    static void DescribeFields(RecordFields<Collider>& f) {
        f.Add("isTrigger", &Collider::isTrigger_);
        f.Add("center", &Collider::center_);
    }

protected:
    void OnShow() override;
    void OnHide() override;
    // Re-reads the shape into the physics world after a change of its fields.
    void Refresh();

    bool isTrigger_ = false;
    Vec3 center_{0, 0, 0};
};

class BoxCollider : public Collider {
public:
    Shape GetShape() const override { return Shape::Box; }
    Vec3 Size() const { return size_; }
    void SetSize(Vec3 size);
    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

    static void DescribeFields(RecordFields<BoxCollider>& f) {
        f.Inherit<Collider>();
        f.Add("size", &BoxCollider::size_);
    }

private:
    Vec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
public:
    Shape GetShape() const override { return Shape::Sphere; }
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

    static void DescribeFields(RecordFields<SphereCollider>& f) {
        f.Inherit<Collider>();
        f.Add("radius", &SphereCollider::radius_);
    }

private:
    float radius_ = 0.5f;
};

// Upright capsule: `height` from the bottom of the lower cap to the top of the upper.
class CapsuleCollider : public Collider {
public:
    Shape GetShape() const override { return Shape::Capsule; }
    float Radius() const { return radius_; }
    float Height() const { return height_; }
    void SetSize(float radius, float height);
    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

    static void DescribeFields(RecordFields<CapsuleCollider>& f) {
        f.Inherit<Collider>();
        f.Add("radius", &CapsuleCollider::radius_);
        f.Add("height", &CapsuleCollider::height_);
    }

protected:
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

// A static triangle mesh (ramps, level shapes), in the object's local space.
class MeshCollider : public Collider {
public:
    Shape GetShape() const override { return Shape::Mesh; }
    const std::vector<Vec3>& Vertices() const { return vertices_; }
    const std::vector<int>& Triangles() const { return triangles_; }
    void SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

    static void DescribeFields(RecordFields<MeshCollider>& f) {
        f.Inherit<Collider>();
        f.Add("vertices", &MeshCollider::vertices_);
        f.Add("triangles", &MeshCollider::triangles_);
    }

protected:
    void OnCreate() override;

private:
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
};

}  // namespace engine

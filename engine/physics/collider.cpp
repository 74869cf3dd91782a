/*
 * Checks new shape values, keeps the physics world in step with them, and turns each shape into
 * world-space triangles. A setter stores its value and then calls Refresh, which registers the
 * collider again if it is shown; showing and hiding register and unregister it. Where there is no
 * physics world these steps do nothing, and the fields alone hold the shape. Triangles are built
 * from the fields and the object's transform, so they do not depend on registration.
 */
#include "engine/physics/collider.h"

#include "engine/core/entry_guard.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

void AddBox(const Transform& t, Vec3 center, Vec3 half, std::vector<Vec3>& v, std::vector<int>& idx) {
    const int base = static_cast<int>(v.size());
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the positive side in x, y and z: corner 5 (binary 101) is +x,
        // -y, +z. The face table depends on this numbering.
        const Vec3 corner{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
        v.push_back(t.TransformPoint(center + corner));
    }
    // Two triangles per face, wound outward.
    static const int kFaces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                      {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& f : kFaces)
        for (int k : f) idx.push_back(base + k);
}

}  // namespace

// A disabled or inactive body counts as absent, so callers get null for it too.
PhysicsBody* Collider::AttachedBody() const {
    PhysicsBody* body = Object().GetComponent<PhysicsBody>();
    return (body && body->IsActiveAndEnabled()) ? body : nullptr;
}

void Collider::SetTrigger(bool trigger) {
    isTrigger_ = trigger;
    Refresh();
}

void Collider::OnShow() {
    if (PhysicsWorld* pw = PhysicsWorld::Of(GetWorld())) pw->Register(*this);
}

void Collider::OnHide() {
    if (PhysicsWorld* pw = PhysicsWorld::Of(GetWorld())) pw->Unregister(*this);
}

// A hidden collider is left alone: OnShow registers it later with whatever its fields hold by
// then.
void Collider::Refresh() {
    if (IsShown())
        if (PhysicsWorld* pw = PhysicsWorld::Of(GetWorld())) pw->Register(*this);
}

void BoxCollider::SetSize(Vec3 size) {
    if (!IsFinite(size) || size.x < 0 || size.y < 0 || size.z < 0) {
        RefuseCall(&Object(), "BoxCollider", "SetSize", ValueText(size), "finite sizes of 0 or more",
                   "the box stays " + ValueText(size_));
        return;
    }
    size_ = size;
    Refresh();
}

void BoxCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    AddBox(GetTransform(), center_, size_ * 0.5f, vertices, indices);
}

void SphereCollider::SetRadius(float radius) {
    if (!IsFiniteNonNegative(radius)) {
        RefuseCall(&Object(), "SphereCollider", "SetRadius", ValueText(radius), "a finite radius of 0 or more",
                   "the radius stays " + ValueText(radius_));
        return;
    }
    radius_ = radius;
    Refresh();
}

void SphereCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    // The box around the sphere is close enough for walking round it.
    AddBox(GetTransform(), center_, Vec3(radius_), vertices, indices);
}

void CapsuleCollider::SetSize(float radius, float height) {
    if (!IsFiniteNonNegative(radius) || !IsFiniteNonNegative(height)) {
        RefuseCall(&Object(), "CapsuleCollider", "SetSize", ValueText(radius) + ", " + ValueText(height),
                   "a finite radius and height of 0 or more", "the capsule stays as it was");
        return;
    }
    radius_ = radius;
    height_ = height;
    Refresh();
}

void CapsuleCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    // The height already includes both caps, so half of it is the full vertical reach: radius 0.5
    // and height 2 give a box of 1 by 2 by 1.
    AddBox(GetTransform(), center_, Vec3(radius_, height_ * 0.5f, radius_), vertices, indices);
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    // The index check must run before Refresh, which may hand the new mesh to the physics world.
    OnCreate();
    Refresh();
}

void MeshCollider::OnCreate() {
    // A broken index would read past the vertices; drop the mesh and say so.
    const bool whole = triangles_.size() % 3 == 0;
    // A count that is not a multiple of 3 fails at the first index; an empty list passes.
    for (int i : triangles_)
        if (!whole || i < 0 || static_cast<size_t>(i) >= vertices_.size()) {
            log::Error("'" + Object().Path() + "': mesh collider has triangle indices outside its " +
                       std::to_string(vertices_.size()) + " vertices; it is left empty");
            // Clearing invalidates the loop's iterators, so the return must follow at once.
            triangles_.clear();
            return;
        }
}

void MeshCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    // Taken before the push, so the mesh's indices skip vertices that other shapes appended.
    const int base = static_cast<int>(vertices.size());
    const Transform& t = GetTransform();
    for (const Vec3& v : vertices_) vertices.push_back(t.TransformPoint(center_ + v));
    for (int i : triangles_) indices.push_back(base + i);
}

}  // namespace engine

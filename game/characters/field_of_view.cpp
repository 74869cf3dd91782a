#include "game/characters/field_of_view.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/characters/look_parts.h"

namespace {
bool IsZero(engine::Vec3 v) { return glm::dot(v, v) < 1e-10f; }
}  // namespace

void FieldOfView::OnFirstFrame() {
    viewMesh = std::make_shared<engine::Mesh>("View Mesh");
    viewMeshFilter->SetMesh(viewMesh);
    if (catchZoneMeshFilter) {
        catchZoneMesh = std::make_shared<engine::Mesh>("Catch Zone Mesh");
        catchZoneMeshFilter->SetMesh(catchZoneMesh);
    }
    StartSequence(FindTargetsWithDelay(0.2f));
}

engine::Sequence FieldOfView::FindTargetsWithDelay(float delay) {
    for (;;) {
        co_await engine::WaitSeconds{delay};
        FindVisibleTargets();
    }
}

void FieldOfView::OnLateTick() { DrawFieldOfView(); }

void FieldOfView::FindVisibleTargets() {
    VisibleTargets.clear();
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(GetWorld());
    if (!physics) return;
    const engine::Vec3 apex = GetTransform().Position();
    physics->OverlapSphere(apex, viewRadius - _detaRadius, targetMask, candidates_);
    for (engine::Collider* candidate : candidates_) {
        engine::Transform& target = candidate->GetTransform();
        const engine::Vec3 dirToTarget = engine::Normalized(target.Position() - apex);
        if (engine::AngleBetween(GetTransform().Forward(), dirToTarget) < viewAngle * 0.5f) {
            const float dstToTarget = engine::Distance(apex, target.Position());
            if (!physics->RayCast(apex, dirToTarget, dstToTarget, obstacleMask, nullptr))
                VisibleTargets.emplace_back(&target);
        }
    }
}

engine::Vec3 FieldOfView::DirFromAngle(float angleInDegrees, bool angleIsGlobal) {
    if (!angleIsGlobal) angleInDegrees += GetTransform().Yaw();
    return {std::sin(angleInDegrees * 0.017453292f), 0, std::cos(angleInDegrees * 0.017453292f)};
}

ViewCastInfo FieldOfView::ViewCast(float globalAngle) {
    const engine::Vec3 dir = DirFromAngle(globalAngle, true);
    const engine::Vec3 apex = GetTransform().Position();
    engine::RayHit hit;
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(GetWorld());
    const bool blocked = physics && (drawing_ ? physics->RayCast(drawScope_, dir, viewRadius, &hit)
                                              : physics->RayCast(apex, dir, viewRadius, obstacleMask, &hit));
    if (blocked) return ViewCastInfo(true, hit.point, hit.distance, globalAngle);
    return ViewCastInfo(false, apex + dir * viewRadius, viewRadius, globalAngle);
}

EdgeInfo FieldOfView::FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast) {
    float minAngle = minViewCast.angle;
    float maxAngle = maxViewCast.angle;
    engine::Vec3 minPoint{0, 0, 0};
    engine::Vec3 maxPoint{0, 0, 0};
    for (int i = 0; i < edgeResolveIterations; ++i) {
        const float angle = (minAngle + maxAngle) / 2;
        const ViewCastInfo newViewCast = ViewCast(angle);
        const bool edgeDstThresholdExceeded = std::abs(minViewCast.dst - newViewCast.dst) > edgeDstThreshold;
        if (newViewCast.hit == minViewCast.hit && !edgeDstThresholdExceeded) {
            minAngle = angle;
            minPoint = newViewCast.point;
        } else {
            maxAngle = angle;
            maxPoint = newViewCast.point;
        }
    }
    return EdgeInfo(minPoint, maxPoint);
}

void FieldOfView::DrawFieldOfView() {
    if (!viewMesh) return;
    // Halves round to the even neighbour.
    const int stepCount = static_cast<int>(std::nearbyint(viewAngle * meshResolution));
    if (stepCount <= 0) {
        viewMesh->Clear();  // nothing to draw: a cone needs at least one step
        if (catchZoneMesh) catchZoneMesh->Clear();
        return;
    }
    const float stepAngleSize = viewAngle / static_cast<float>(stepCount);
    const float yaw = GetTransform().Yaw();
    viewPoints_.clear();
    if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(GetWorld())) {
        physics->GatherRayScope(GetTransform().Position(), viewRadius, obstacleMask, drawScope_, false,
                                {yaw, viewAngle / 2});
        drawing_ = true;
    }
    ViewCastInfo oldViewCast(false, engine::Vec3(0, 0, 0), 0, 0);
    for (int i = 0; i <= stepCount; ++i) {
        const float angle = yaw - viewAngle / 2 + stepAngleSize * static_cast<float>(i);
        const ViewCastInfo newViewCast = ViewCast(angle);
        if (i > 0) {
            const bool edgeDstThresholdExceeded = std::abs(oldViewCast.dst - newViewCast.dst) > edgeDstThreshold;
            if (oldViewCast.hit != newViewCast.hit || (oldViewCast.hit && newViewCast.hit && edgeDstThresholdExceeded)) {
                const EdgeInfo edge = FindEdge(oldViewCast, newViewCast);
                if (!IsZero(edge.pointA)) viewPoints_.push_back(edge.pointA);
                if (!IsZero(edge.pointB)) viewPoints_.push_back(edge.pointB);
            }
        }
        viewPoints_.push_back(newViewCast.point);
        oldViewCast = newViewCast;
    }
    drawing_ = false;

    const size_t vertexCount = viewPoints_.size() + 1;
    std::vector<engine::Vec3> vertices(vertexCount);
    std::vector<int> triangles((vertexCount - 2) * 3);
    vertices[0] = engine::Vec3(0, 0, 0);
    const engine::Mat4 toLocal = GetTransform().WorldToLocal();  // once, not per point
    for (size_t k = 0; k + 1 < vertexCount; ++k) {
        vertices[k + 1] = engine::Vec3(toLocal * engine::Vec4(viewPoints_[k], 1));
        if (k + 2 < vertexCount) {
            triangles[k * 3] = 0;
            triangles[k * 3 + 1] = static_cast<int>(k + 1);
            triangles[k * 3 + 2] = static_cast<int>(k + 2);
        }
    }
    if (catchZoneMesh && IsDrawn(GetWorld())) DrawCatchZone(triangles, toLocal);  // only the eye needs it
    viewMesh->Clear();
    viewMesh->SetVertices(std::move(vertices));
    viewMesh->SetTriangles(std::move(triangles));
    viewMesh->RecalculateNormals();
}

void FieldOfView::DrawCatchZone(const std::vector<int>& triangles, const engine::Mat4& toLocal) {
    catchZoneMesh->Clear();
    const float reach = CatchRadius();
    if (!(reach > 0)) return;  // a cone that catches nothing
    const engine::Vec3 apex = GetTransform().Position();
    std::vector<engine::Vec3> vertices(viewPoints_.size() + 1);
    vertices[0] = engine::Vec3(0, 0, 0);
    for (size_t k = 0; k < viewPoints_.size(); ++k) {
        // Rays an obstacle stops short of the reach keep their end: sight is cut there too.
        const engine::Vec3 ray = viewPoints_[k] - apex;
        const float length = glm::length(ray);
        const engine::Vec3 end = length > reach ? apex + ray * (reach / length) : viewPoints_[k];
        vertices[k + 1] = engine::Vec3(toLocal * engine::Vec4(end, 1));
    }
    catchZoneMesh->SetVertices(std::move(vertices));
    catchZoneMesh->SetTriangles(triangles);
    catchZoneMesh->RecalculateNormals();
}

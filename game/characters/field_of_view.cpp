/*
 * Runs a vision cone on two clocks. A sequence started in OnFirstFrame refills VisibleTargets
 * after each 0.2 second wait, while every late tick casts a spread of rays and rebuilds the meshes
 * from their ends. Both start from the object's own position, but the search goes only as far as
 * the catch reach and the rays go the full viewRadius. OnFirstFrame must have made the view mesh
 * before drawing does anything. The search and the main fan run in any world; the catch zone,
 * outline and palette materials are filled in only where the world is drawn.
 */
#include "game/characters/field_of_view.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/look.h"
#include "game/characters/cone_mesh.h"
#include "game/characters/look_parts.h"
#include "game/ui/player_pref_manager.h"

namespace {
// Compares the squared length, so 1e-10 means shorter than 0.00001. DrawFieldOfView uses it to
// tell an edge point that FindEdge never set.
bool IsZero(engine::Vec3 v) { return glm::dot(v, v) < 1e-10f; }

constexpr std::string_view kClearSuffix = "_clear";
constexpr float kOutlineWidth = 0.09f;  // metres

// "vision" <-> "vision_clear": a palette is a set of materials.
void SetPaletteMaterial(engine::Look* look, bool clear) {
    if (!look) return;
    std::string name = look->Material();
    // The suffix comes off before it may go on again, so switching the clear palette on twice
    // gives "vision_clear" both times and not "vision_clear_clear".
    if (name.size() > kClearSuffix.size() && name.ends_with(kClearSuffix)) name.resize(name.size() - kClearSuffix.size());
    look->SetMaterial(clear ? name + std::string(kClearSuffix) : name);
}

engine::Look* LookOf(const engine::Ref<engine::MeshHolder>& holder) {
    return holder ? holder->Object().GetComponent<engine::Look>() : nullptr;
}
}  // namespace

void FieldOfView::OnFirstFrame() {
    viewMesh = std::make_shared<engine::Mesh>("View Mesh");
    viewMeshFilter->SetMesh(viewMesh);
    if (catchZoneMeshFilter) {
        catchZoneMesh = std::make_shared<engine::Mesh>("Catch Zone Mesh");
        catchZoneMeshFilter->SetMesh(catchZoneMesh);
    }
    if (outlineMeshFilter && IsDrawn(GetWorld())) {
        outlineMesh = std::make_shared<engine::Mesh>("Outline Mesh");
        outlineMeshFilter->SetMesh(outlineMesh);
    }
    if (IsDrawn(GetWorld())) UseClearPalette(PlayerPrefManager::ConePalette(GetWorld()) == 1);
    StartSequence(FindTargetsWithDelay(0.2f));
}

void FieldOfView::UseClearPalette(bool clear) {
    // Stored even in a world that is not drawn, since DrawFieldOfView reads this flag, not the
    // materials, to decide whether to build the outline.
    clearPalette_ = clear;
    if (!IsDrawn(GetWorld())) return;  // only the eye needs it
    SetPaletteMaterial(GetComponent<engine::Look>(), clear);
    SetPaletteMaterial(LookOf(catchZoneMeshFilter), clear);
    if (engine::Look* outline = LookOf(outlineMeshFilter)) outline->SetVisible(clear);
}

void FieldOfView::UseClearPaletteEverywhere(engine::World& world, bool clear) {
    // A lambda cannot name itself, so it is handed itself as `self` to go down through the
    // children of each root.
    auto walk = [clear](auto& self, engine::SceneObject& o) -> void {
        for (FieldOfView* cone : o.GetComponents<FieldOfView>()) cone->UseClearPalette(clear);
        for (int i = 0; i < o.ChildCount(); ++i) self(self, o.Child(i));
    };
    for (int r = 0; r < world.RootCount(); ++r) walk(walk, world.Root(r));
}

engine::Sequence FieldOfView::FindTargetsWithDelay(float delay) {
    for (;;) {
        co_await engine::WaitSeconds{delay};
        FindVisibleTargets();
    }
}

void FieldOfView::OnLateTick() { DrawFieldOfView(); }

void FieldOfView::FindVisibleTargets() {
    // Emptied before the physics check, so without a physics world the list ends up empty rather
    // than stale.
    VisibleTargets.clear();
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(GetWorld());
    if (!physics) return;
    const engine::Vec3 apex = GetTransform().Position();
    physics->OverlapSphere(apex, viewRadius - _detaRadius, targetMask, candidates_);
    for (engine::Collider* candidate : candidates_) {
        engine::Transform& target = candidate->GetTransform();
        const engine::Vec3 dirToTarget = engine::Normalized(target.Position() - apex);
        // The angle is taken to either side of forward, hence the half: with a viewAngle of 90, a
        // target 44 degrees off passes and one 45 degrees off does not.
        if (engine::AngleBetween(GetTransform().Forward(), dirToTarget) < viewAngle * 0.5f) {
            const float dstToTarget = engine::Distance(apex, target.Position());
            // The ray stops at the target's own position, so an obstacle behind the target does
            // not hide it.
            if (!physics->RayCast(apex, dirToTarget, dstToTarget, obstacleMask, nullptr))
                VisibleTargets.emplace_back(&target);
        }
    }
}

engine::Vec3 FieldOfView::DirFromAngle(float angleInDegrees, bool angleIsGlobal) {
    // Angles run from +z towards +x: 0 gives (0, 0, 1) and 90 gives (1, 0, 0). A local angle is
    // first turned by the object's yaw.
    if (!angleIsGlobal) angleInDegrees += GetTransform().Yaw();
    return {std::sin(angleInDegrees * engine::kDegToRad), 0, std::cos(angleInDegrees * engine::kDegToRad)};
}

ViewCastInfo FieldOfView::ViewCast(float globalAngle) {
    const engine::Vec3 dir = DirFromAngle(globalAngle, true);
    const engine::Vec3 apex = GetTransform().Position();
    engine::RayHit hit;
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(GetWorld());
    // While the fan is drawn, the ray tests the obstacles gathered in drawScope_, which were
    // already picked by obstacleMask. At other times the scope may belong to an older position, so
    // the whole physics world is asked.
    const bool blocked = physics && (drawing_ ? physics->RayCast(drawScope_, dir, viewRadius, &hit)
                                              : physics->RayCast(apex, dir, viewRadius, obstacleMask, &hit));
    if (blocked) return ViewCastInfo(true, hit.point, hit.distance, globalAngle);
    return ViewCastInfo(false, apex + dir * viewRadius, viewRadius, globalAngle);
}

// Halves the angle between two neighbouring rays that disagree. A middle ray that matches the min
// ray in hit and, within the threshold, in distance moves the min side up; otherwise the max side
// comes down. Rays 2 degrees apart are narrowed to 0.125 degrees after 4 rounds. A side that never
// moved keeps a zero point, which the caller skips.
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
        if (outlineMesh) outlineMesh->Clear();
        return;
    }
    const float stepAngleSize = viewAngle / static_cast<float>(stepCount);
    const float yaw = GetTransform().Yaw();
    viewPoints_.clear();
    if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(GetWorld())) {
        // Gathered once per redraw with the same position, radius and mask that ViewCast would
        // use, so the many rays and bisection steps below share one set of obstacles.
        physics->GatherRayScope(GetTransform().Position(), viewRadius, obstacleMask, drawScope_, false,
                                {yaw, viewAngle / 2});
        drawing_ = true;
    }
    ViewCastInfo oldViewCast(false, engine::Vec3(0, 0, 0), 0, 0);
    // One more ray than steps, so both borders of the cone get one: yaw 0 and viewAngle 90 run
    // from -45 to 45.
    for (int i = 0; i <= stepCount; ++i) {
        const float angle = yaw - viewAngle / 2 + stepAngleSize * static_cast<float>(i);
        const ViewCastInfo newViewCast = ViewCast(angle);
        if (i > 0) {
            const bool edgeDstThresholdExceeded = std::abs(oldViewCast.dst - newViewCast.dst) > edgeDstThreshold;
            // Two misses both end at viewRadius and leave no edge between them. An edge lies where
            // one ray hits and the other does not, or where both hit at distances far enough apart
            // to be different obstacles or faces.
            if (oldViewCast.hit != newViewCast.hit || (oldViewCast.hit && newViewCast.hit && edgeDstThresholdExceeded)) {
                const EdgeInfo edge = FindEdge(oldViewCast, newViewCast);
                // Edge points go in before the new ray's own point, lower angle first, which keeps
                // the list in the increasing order the mesh builders expect.
                if (!IsZero(edge.pointA)) viewPoints_.push_back(edge.pointA);
                if (!IsZero(edge.pointB)) viewPoints_.push_back(edge.pointB);
            }
        }
        viewPoints_.push_back(newViewCast.point);
        oldViewCast = newViewCast;
    }
    // Must be reset before returning, or a later ViewCast from elsewhere would search this
    // redraw's obstacles.
    drawing_ = false;

    const engine::Mat4 toLocal = GetTransform().WorldToLocal();  // once, not per point
    cone_mesh::BuildFan(viewPoints_, toLocal, *viewMesh);
    if (!IsDrawn(GetWorld())) return;  // the rest only the eye needs
    const engine::Vec3 apex = GetTransform().Position();
    if (catchZoneMesh) cone_mesh::BuildCatchZone(apex, viewPoints_, CatchRadius(), toLocal, *catchZoneMesh);
    if (outlineMesh) {
        if (clearPalette_)
            cone_mesh::BuildOutline(apex, viewPoints_, catchZoneMesh ? CatchRadius() : 0, kOutlineWidth, toLocal,
                                    *outlineMesh);
        else if (!outlineMesh->Vertices().empty())
            outlineMesh->Clear();
    }
}

#pragma once
// A character's vision cone. Every 0.2 seconds it lists the targets inside its
// angle and radius that no obstacle hides; every late tick it redraws a flat fan
// on the ground, cut short by obstacles, its cut edges found by bisection. A
// second fan from the same rays, cut at the catch reach (viewRadius less
// _detaRadius), shows where the cone catches: drawn over the first, it is the
// stronger inner zone. It is built only where a renderer draws it.

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/mesh.h"
#include "engine/core/project_settings.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/io/fields.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_holder.h"

struct ViewCastInfo {
    bool hit;
    engine::Vec3 point;
    float dst;
    float angle;
    ViewCastInfo(bool _hit, engine::Vec3 _point, float _dst, float _angle)
        : hit(_hit), point(_point), dst(_dst), angle(_angle) {}
};

struct EdgeInfo {
    engine::Vec3 pointA;
    engine::Vec3 pointB;
    EdgeInfo(engine::Vec3 _pointA, engine::Vec3 _pointB) : pointA(_pointA), pointB(_pointB) {}
};

class FieldOfView : public engine::Component {
public:
    float viewRadius = 0;
    float viewAngle = 0;  // degrees, the whole opening
    engine::LayerMask targetMask;
    engine::LayerMask obstacleMask;
    std::vector<engine::Ref<engine::Transform>> VisibleTargets;
    float meshResolution = 0;  // rays per degree
    int edgeResolveIterations = 0;
    float edgeDstThreshold = 0;
    engine::Ref<engine::MeshHolder> viewMeshFilter;
    engine::Ref<engine::MeshHolder> catchZoneMeshFilter;  // optional: shows the catch zone

    engine::Sequence FindTargetsWithDelay(float delay);
    void FindVisibleTargets();
    void DrawFieldOfView();
    ViewCastInfo ViewCast(float globalAngle);
    EdgeInfo FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast);
    engine::Vec3 DirFromAngle(float angleInDegrees, bool angleIsGlobal);
    const std::shared_ptr<engine::Mesh>& ViewMesh() const { return viewMesh; }
    const std::shared_ptr<engine::Mesh>& CatchZoneMesh() const { return catchZoneMesh; }
    float CatchRadius() const { return viewRadius - _detaRadius; }  // targets are sought this far

    static void DescribeFields(engine::RecordFields<FieldOfView>& f) {
        f.Add("viewRadius", &FieldOfView::viewRadius);
        f.Add("viewAngle", &FieldOfView::viewAngle);
        f.Add("_detaRadius", &FieldOfView::_detaRadius);
        f.Add("targetMask", &FieldOfView::targetMask);
        f.Add("obstacleMask", &FieldOfView::obstacleMask);
        f.Add("meshResolution", &FieldOfView::meshResolution);
        f.Add("edgeResolveIterations", &FieldOfView::edgeResolveIterations);
        f.Add("edgeDstThreshold", &FieldOfView::edgeDstThreshold);
        f.Add("viewMeshFilter", &FieldOfView::viewMeshFilter);
        f.Add("catchZoneMeshFilter", &FieldOfView::catchZoneMeshFilter);
    }

protected:
    void OnFirstFrame() override;
    void OnLateTick() override;

private:
    // The catch zone's fan: the view mesh's points pulled in to the catch reach.
    void DrawCatchZone(const std::vector<int>& triangles, const engine::Mat4& toLocal);

    float _detaRadius = 0;  // targets are sought this much short of viewRadius
    std::shared_ptr<engine::Mesh> viewMesh;
    std::shared_ptr<engine::Mesh> catchZoneMesh;
    // Kept between frames so that drawing allocates nothing once warmed up.
    std::vector<engine::Vec3> viewPoints_;
    std::vector<engine::Collider*> candidates_;
    // While the fan is drawn, its rays look only among the obstacles within reach.
    engine::RayScope drawScope_;
    bool drawing_ = false;
};

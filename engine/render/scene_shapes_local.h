#pragma once
// The shapes the scene pass draws with, on the GPU: the unit box and plane,
// round shapes in three levels of detail, capsules built for their aspect as
// they are first asked for, and the run-time meshes of MeshHolders, sent again
// only when they change. Needs a current GL context from Build to Release.
// Included by the scene pass's own files only.

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/gpu_mesh_local.h"

namespace engine {

class Mesh;

class SceneShapes {
public:
    static constexpr int kDetailLevels = 3;  // 0 coarse .. 2 fine
    // The detail a round shape `pixelsAcross` wide on screen needs.
    static int DetailFor(float pixelsAcross);

    SceneShapes() = default;
    ~SceneShapes() { Release(); }
    SceneShapes(const SceneShapes&) = delete;
    SceneShapes& operator=(const SceneShapes&) = delete;

    void Build();
    // Frees whatever exists; safe on a part-built set.
    void Release();

    const GpuMesh& Box() const { return box_; }
    // Water has cells for its ripple to move; everything else is one square.
    const GpuMesh& Plane(bool rippled) const { return rippled ? waterPlane_ : plane_; }
    const GpuMesh& Sphere(int detail) const { return sphere_[detail]; }
    const GpuMesh& Cylinder(int detail) const { return cylinder_[detail]; }
    const GpuMesh& Cone(int detail) const { return cone_[detail]; }
    // A capsule one unit across, `builtAspect` tall: the aspect asked for
    // (height over diameter, at least 1) to a small step.
    const GpuMesh& Capsule(float aspect, int detail, float& builtAspect);

    // The GPU copy of a run-time mesh, drawn in frame `frame`.
    const GpuMesh& RunTime(const std::shared_ptr<Mesh>& mesh, uint64_t frame);
    // Gives back the buffers of meshes that are gone or have not been drawn for a while.
    void ForgetUnused(uint64_t frame);

private:
    struct RunTimeMesh {
        std::weak_ptr<Mesh> source;
        GpuMesh gpu;
        uint64_t revision = 0;
        uint64_t lastFrame = 0;
    };

    GpuMesh box_, plane_, waterPlane_;
    GpuMesh sphere_[kDetailLevels], cylinder_[kDetailLevels], cone_[kDetailLevels];
    std::map<int, GpuMesh> capsules_;  // by aspect in steps, and detail
    std::unordered_map<const Mesh*, RunTimeMesh> runTime_;
    std::vector<PrimitiveVertex> scratch_;  // kept, so that a mesh sent every frame allocates nothing
};

}  // namespace engine

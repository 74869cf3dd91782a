/*
 * Keeps the GPU meshes for drawing: fixed shapes are made up front by Build, while capsules and
 * run-time meshes are made at their first request and cached. Capsules stay until Release;
 * run-time meshes are also dropped by ForgetUnused, which relies on the frame number that RunTime
 * stamps on each one it hands out.
 */
#include "engine/render/scene_shapes_local.h"

#include <algorithm>
#include <cmath>

#include "engine/core/mesh.h"
#include "engine/render/primitive_meshes.h"

namespace engine {

namespace {

// Round shapes are as fine as their size on screen needs: the vertex work is
// what a software GL spends its time on.
constexpr float kDetailPixels[SceneShapes::kDetailLevels - 1] = {40, 160};  // below the first: coarse
struct RoundDetail {
    int segments, rings;
};
constexpr RoundDetail kSphereDetail[SceneShapes::kDetailLevels] = {{10, 6}, {16, 10}, {24, 16}};
constexpr RoundDetail kCapsuleDetail[SceneShapes::kDetailLevels] = {{10, 3}, {14, 4}, {20, 6}};  // rings per cap
constexpr int kRoundSegments[SceneShapes::kDetailLevels] = {10, 16, 24};  // cylinders and cones
constexpr int kWaterCells = 16;
constexpr float kCapsuleAspectStep = 0.05f;
constexpr float kCapsuleMostAspect = 20;
constexpr uint64_t kForgetFrames = 120;  // a run-time mesh not drawn this long gives its buffers back

void Make(GpuMesh& mesh, const PrimitiveMesh& primitive, bool doubleSided) {
    CreateGpuMesh(mesh, doubleSided);
    UploadPrimitive(mesh, primitive);
}

}  // namespace

// Counts the thresholds reached: 39 pixels gives 0, 40 gives 1 and 160 gives 2, so the result is
// always a valid index into the detail arrays.
int SceneShapes::DetailFor(float pixelsAcross) {
    int detail = 0;
    while (detail < kDetailLevels - 1 && pixelsAcross >= kDetailPixels[detail]) ++detail;
    return detail;
}

void SceneShapes::Build() {
    Make(box_, BuildBox(), false);
    Make(plane_, BuildPlane(1), true);
    Make(waterPlane_, BuildPlane(kWaterCells), true);
    for (int d = 0; d < kDetailLevels; ++d) {
        Make(sphere_[d], BuildSphere(kSphereDetail[d].segments, kSphereDetail[d].rings), false);
        Make(cylinder_[d], BuildCylinder(kRoundSegments[d]), false);
        Make(cone_[d], BuildCone(kRoundSegments[d]), false);
    }
}

void SceneShapes::Release() {
    DeleteGpuMesh(box_);
    DeleteGpuMesh(plane_);
    DeleteGpuMesh(waterPlane_);
    for (int d = 0; d < kDetailLevels; ++d)
        for (GpuMesh* m : {&sphere_[d], &cylinder_[d], &cone_[d]}) DeleteGpuMesh(*m);
    for (auto& [key, mesh] : capsules_) DeleteGpuMesh(mesh);
    for (auto& [key, mesh] : runTime_) DeleteGpuMesh(mesh.gpu);
    capsules_.clear();
    runTime_.clear();
}

const GpuMesh& SceneShapes::Capsule(float aspect, int detail, float& builtAspect) {
    const int steps = static_cast<int>(std::lround(std::clamp(aspect, 1.0f, kCapsuleMostAspect) / kCapsuleAspectStep));
    builtAspect = static_cast<float>(steps) * kCapsuleAspectStep;
    const int key = steps * kDetailLevels + detail;
    if (auto it = capsules_.find(key); it != capsules_.end()) return it->second;
    GpuMesh& mesh = capsules_[key];
    Make(mesh, BuildCapsule(builtAspect, kCapsuleDetail[detail].segments, kCapsuleDetail[detail].rings), false);
    return mesh;
}

// The mesh must not be null, as its revision is read. The returned reference holds until
// ForgetUnused or Release drops the entry.
const GpuMesh& SceneShapes::RunTime(const std::shared_ptr<Mesh>& mesh, uint64_t frame) {
    RunTimeMesh& cached = runTime_[mesh.get()];
    if (cached.source.lock() != mesh) {  // new, or a freed mesh's address taken by another
        if (!cached.gpu.vertexArray) CreateGpuMesh(cached.gpu, true);
        cached.source = mesh;
        // Any value other than the current revision will do: it forces the upload below, even
        // where the buffers still hold another mesh's data.
        cached.revision = mesh->Revision() + 1;
    }
    if (cached.revision != mesh->Revision()) {
        UploadMesh(cached.gpu, *mesh, scratch_);
        cached.revision = mesh->Revision();
    }
    cached.lastFrame = frame;
    return cached.gpu;
}

void SceneShapes::ForgetUnused(uint64_t frame) {
    for (auto it = runTime_.begin(); it != runTime_.end();) {
        // A mesh last drawn in frame 10 is kept through frame 130 and dropped at 131. If it is
        // drawn again later, RunTime builds it anew.
        if (it->second.source.expired() || it->second.lastFrame + kForgetFrames < frame) {
            DeleteGpuMesh(it->second.gpu);
            it = runTime_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine

#pragma once
// Holds a mesh for drawing (the vision cone's fan).

#include <memory>

#include "engine/core/component.h"
#include "engine/core/mesh.h"

namespace engine {

class MeshHolder : public Component {
public:
    const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine

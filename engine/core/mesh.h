#pragma once
// Meshes built at run time: a vision cone's fan, say.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Mesh {
public:
    explicit Mesh(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void Clear();
    void SetVertices(std::vector<Vec3> vertices);
    // Three indices a triangle; a set with an index past the vertices is refused (and logged).
    bool SetTriangles(std::vector<int> triangles);
    // Smooth normals from the triangles around each vertex.
    void RecalculateNormals();

    const std::vector<Vec3>& Vertices() const { return vertices_; }
    const std::vector<int>& Triangles() const { return triangles_; }
    const std::vector<Vec3>& Normals() const { return normals_; }
    // Grows with every change, for whoever draws it.
    uint64_t Revision() const { return revision_; }

private:
    std::string name_;
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    std::vector<Vec3> normals_;
    uint64_t revision_ = 0;
};

}  // namespace engine

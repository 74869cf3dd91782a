/*
 * Keeps the vertices, triangles and normals of a mesh built at run time, and raises revision_ on
 * each accepted change so that a reader can tell its copy is stale. Vertices go in first, as
 * SetTriangles checks indices against those held at that moment; RecalculateNormals then derives
 * the normals from both and must be called again after either changes.
 */
#include "engine/core/mesh.h"

#include <glm/geometric.hpp>

#include "engine/core/log.h"

namespace engine {

void Mesh::Clear() {
    vertices_.clear();
    triangles_.clear();
    normals_.clear();
    ++revision_;
}

void Mesh::SetVertices(std::vector<Vec3> vertices) {
    vertices_ = std::move(vertices);
    ++revision_;
}

bool Mesh::SetTriangles(std::vector<int> triangles) {
    for (int i : triangles)
        if (i < 0 || static_cast<size_t>(i) >= vertices_.size() || triangles.size() % 3 != 0) {
            log::Error("mesh '" + name_ + "': triangle index " + std::to_string(i) + " is outside its " +
                       std::to_string(vertices_.size()) + " vertices");
            // The old triangles and the revision stay as they were.
            return false;
        }
    triangles_ = std::move(triangles);
    ++revision_;
    return true;
}

void Mesh::RecalculateNormals() {
    normals_.assign(vertices_.size(), Vec3(0, 0, 0));
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        const auto a = static_cast<size_t>(triangles_[i]), b = static_cast<size_t>(triangles_[i + 1]),
                   c = static_cast<size_t>(triangles_[i + 2]);
        // Unnormalised: larger triangles weigh more.
        const Vec3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals_[a] += n;
        normals_[b] += n;
        normals_[c] += n;
    }
    // A vertex that no triangle uses keeps a zero normal.
    for (Vec3& n : normals_) n = Normalized(n);
    ++revision_;
}

}  // namespace engine

/*
 * Keeps shape geometry in GL buffers and describes to the vertex array how to read it beside a
 * per-instance record. CreateGpuMesh has to run first, an upload then fills the buffers and sets
 * the index count and type, and PointInstances aims the instance attributes before a draw. Fixed
 * shapes use 16-bit indices and run-time meshes 32-bit ones, so a draw must go by the mesh's own
 * indexType.
 */
#include "engine/render/gpu_mesh_local.h"

#include <cstdint>

#include "engine/core/mesh.h"

namespace engine {

namespace {

// While a buffer is bound, GL takes the attribute pointer argument as a byte offset into that
// buffer.
const void* ByteOffset(size_t bytes) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(bytes)); }

}  // namespace

void CreateGpuMesh(GpuMesh& mesh, bool doubleSided) {
    mesh.doubleSided = doubleSided;
    glGenVertexArrays(1, &mesh.vertexArray);
    glGenBuffers(1, &mesh.vertexBuffer);
    glGenBuffers(1, &mesh.indexBuffer);
    glBindVertexArray(mesh.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    // The vertex array remembers this index buffer binding, so it must be made while the array is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    constexpr auto kStride = static_cast<GLsizei>(sizeof(PrimitiveVertex));
    glEnableVertexAttribArray(kAttribPosition);
    glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, kStride, ByteOffset(offsetof(PrimitiveVertex, position)));
    glEnableVertexAttribArray(kAttribNormal);
    glVertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, kStride, ByteOffset(offsetof(PrimitiveVertex, normal)));
    // Only the enabling and the step of one per instance are fixed here; where the data lies is
    // left to PointInstances, which must run before the first draw.
    for (GLuint a = kAttribModel; a <= kAttribParams; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
}

void UploadPrimitive(GpuMesh& mesh, const PrimitiveMesh& primitive) {
    // Binding the vertex array also brings back its index buffer, so the index upload below lands
    // in this mesh's own buffer.
    glBindVertexArray(mesh.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(primitive.vertices.size() * sizeof(PrimitiveVertex)),
                 primitive.vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(primitive.indices.size() * sizeof(uint16_t)),
                 primitive.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    mesh.indexCount = static_cast<GLsizei>(primitive.indices.size());
    mesh.indexType = GL_UNSIGNED_SHORT;
}

void UploadMesh(GpuMesh& mesh, const Mesh& source, std::vector<PrimitiveVertex>& scratch) {
    const std::vector<Vec3>& positions = source.Vertices();
    const std::vector<Vec3>& normals = source.Normals();
    const std::vector<int>& triangles = source.Triangles();
    // Zeroed before the check, so an early return leaves the mesh Empty and nothing of its former
    // shape is drawn.
    mesh.indexCount = 0;
    mesh.indexType = GL_UNSIGNED_INT;
    // With 4 vertices, an index of 4 or -1 ends the upload here, before any buffer is touched.
    for (int index : triangles)
        if (index < 0 || static_cast<size_t>(index) >= positions.size()) return;
    // A mesh without normals (or with stale ones) faces up: a fan on the ground.
    const bool hasNormals = normals.size() == positions.size();
    scratch.resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) scratch[i] = {positions[i], hasNormals ? normals[i] : kUp};
    glBindVertexArray(mesh.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(PrimitiveVertex)), scratch.data(),
                 GL_STREAM_DRAW);
    // The int indices are sent as they lie in memory and read as unsigned; the loop above has
    // ruled out negatives, so the values agree.
    static_assert(sizeof(int) == sizeof(GLuint));
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(int)), triangles.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(0);
    // An incomplete last triangle is left out: 8 indices give a count of 6.
    mesh.indexCount = static_cast<GLsizei>(triangles.size() - triangles.size() % 3);
}

void DeleteGpuMesh(GpuMesh& mesh) {
    if (mesh.vertexArray) glDeleteVertexArrays(1, &mesh.vertexArray);
    if (mesh.vertexBuffer) glDeleteBuffers(1, &mesh.vertexBuffer);
    if (mesh.indexBuffer) glDeleteBuffers(1, &mesh.indexBuffer);
    // Resetting the names to 0 makes a second call do nothing, and the mesh needs CreateGpuMesh
    // again before reuse.
    mesh = GpuMesh{};
}

void PointInstances(GLuint instanceBuffer, size_t first) {
    constexpr auto kStride = static_cast<GLsizei>(sizeof(ShapeInstance));
    // ES 3.0 draws have no first-instance argument, so the start is built into the offsets:
    // instances are 132 bytes apart, so for first = 3 the base is 396 and the model's second
    // column is read from 412.
    const size_t base = first * sizeof(ShapeInstance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // A matrix attribute takes one slot per column, so the 4 x 4 model is pointed as four vectors
    // and the 3 x 3 normal matrix as three.
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(kAttribModel + column, 4, GL_FLOAT, GL_FALSE, kStride,
                              ByteOffset(base + offsetof(ShapeInstance, model) + column * sizeof(Vec4)));
    for (GLuint column = 0; column < 3; ++column)
        glVertexAttribPointer(kAttribNormalModel + column, 3, GL_FLOAT, GL_FALSE, kStride,
                              ByteOffset(base + offsetof(ShapeInstance, normalModel) + column * sizeof(Vec3)));
    glVertexAttribPointer(kAttribColor, 4, GL_FLOAT, GL_FALSE, kStride, ByteOffset(base + offsetof(ShapeInstance, color)));
    glVertexAttribPointer(kAttribParams, 4, GL_FLOAT, GL_FALSE, kStride, ByteOffset(base + offsetof(ShapeInstance, params)));
}

}  // namespace engine

#pragma once
// Shapes on the GPU for the scene pass, and the per-instance record the scene
// shader reads beside each vertex: one instanced draw puts every look of one
// shape on screen. Included by the scene pass's own files only.

#include <cstddef>
#include <vector>

#include <glm/mat3x3.hpp>

#include "engine/core/math.h"
#include "engine/render/gl_local.h"
#include "engine/render/primitive_meshes.h"

namespace engine {

class Mesh;

// One look as the shader sees it. The layout is the vertex attributes 2..10.
struct ShapeInstance {
    Mat4 model;             // unit shape to world
    glm::mat3 normalModel;  // inverse transpose of the model's turn and scale
    Vec4 color;             // material colour times the look's tint; alpha < 1 blends
    Vec4 params;            // shininess 0..1, unlit 0/1, wave 0/1, flat (lit on the side in view) 0/1
};
static_assert(sizeof(ShapeInstance) == 33 * sizeof(float), "the shader reads the instance tightly packed");

// Attribute slots of the scene shader.
inline constexpr GLuint kAttribPosition = 0;
inline constexpr GLuint kAttribNormal = 1;
inline constexpr GLuint kAttribModel = 2;        // 2..5, one column each
inline constexpr GLuint kAttribNormalModel = 6;  // 6..8
inline constexpr GLuint kAttribColor = 9;
inline constexpr GLuint kAttribParams = 10;

struct GpuMesh {
    GLuint vertexArray = 0, vertexBuffer = 0, indexBuffer = 0;
    GLsizei indexCount = 0;
    GLenum indexType = GL_UNSIGNED_SHORT;
    bool doubleSided = false;  // flat shapes: seen from either side
    bool Empty() const { return indexCount == 0; }
    int TriangleCount() const { return indexCount / 3; }
};

// Creates the buffers and the vertex array (its instance attributes step once per instance).
void CreateGpuMesh(GpuMesh& mesh, bool doubleSided);
void UploadPrimitive(GpuMesh& mesh, const PrimitiveMesh& primitive);
// A run-time mesh, re-sent whole. `scratch` is the caller's, kept between calls so
// that a mesh redrawn every frame allocates nothing. Indices past the vertices
// leave the mesh empty rather than let the GPU read past its buffer.
void UploadMesh(GpuMesh& mesh, const Mesh& source, std::vector<PrimitiveVertex>& scratch);
void DeleteGpuMesh(GpuMesh& mesh);

// With the mesh's vertex array bound: its instance attributes read from
// `instanceBuffer`, starting at instance `first`.
void PointInstances(GLuint instanceBuffer, size_t first);

}  // namespace engine

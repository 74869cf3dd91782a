#pragma once
// The unit shapes looks are drawn with, built once on the CPU: positions and
// outward normals, triangles wound counter-clockwise seen from outside
// (cross(b - a, c - a) points out). Each is centred on the origin and one unit
// across, so that a look's size scales it to what it names.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct PrimitiveVertex {
    Vec3 position;
    Vec3 normal;
};

struct PrimitiveMesh {
    std::vector<PrimitiveVertex> vertices;
    std::vector<uint16_t> indices;  // three a triangle
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
};

// Faces at +-0.5.
PrimitiveMesh BuildBox();
// Diameter 1; `segments` around, `rings` from pole to pole.
PrimitiveMesh BuildSphere(int segments = 24, int rings = 16);
// Diameter 1, full height `aspect` (caps included, at least 1), upright along y.
PrimitiveMesh BuildCapsule(float aspect, int segments = 20, int capRings = 6);
// Diameter 1, height 1, upright, both ends capped.
PrimitiveMesh BuildCylinder(int segments = 24);
// Base of diameter 1 at y = -0.5, the point at y = +0.5.
PrimitiveMesh BuildCone(int segments = 24);
// 1 by 1 in x and z at y = 0, facing up, split into cells x cells squares
// so that a ripple has vertices to move.
PrimitiveMesh BuildPlane(int cells = 1);

}  // namespace engine

// The unit shapes: closed where they should be, wound to face outward, with
// unit normals that point out, and the size they promise.

#include <array>
#include <cmath>
#include <map>
#include <ostream>
#include <utility>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/render/primitive_meshes.h"

namespace {

using engine::PrimitiveMesh;
using engine::Vec3;

struct ShapeCase {
    const char* name;
    PrimitiveMesh (*build)();
    bool closed;
    Vec3 min, max;  // the bounds it promises
};

PrimitiveMesh Box() { return engine::BuildBox(); }
PrimitiveMesh Sphere() { return engine::BuildSphere(12, 8); }
PrimitiveMesh TallCapsule() { return engine::BuildCapsule(3.0f, 12, 4); }
PrimitiveMesh RoundCapsule() { return engine::BuildCapsule(0.5f, 12, 4); }  // shorter than wide: a ball
PrimitiveMesh Cylinder() { return engine::BuildCylinder(12); }
PrimitiveMesh Cone() { return engine::BuildCone(12); }
PrimitiveMesh Plane() { return engine::BuildPlane(4); }

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class UnitShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(UnitShapes, FaceOutwardWithUnitNormalsAndKeepTheirBounds) {
    const ShapeCase& c = GetParam();
    const PrimitiveMesh mesh = c.build();
    ASSERT_GT(mesh.TriangleCount(), 0);
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    Vec3 lo(1e9f), hi(-1e9f);
    for (const auto& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(lo[axis], c.min[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(hi[axis], c.max[axis], 1e-4f) << "axis " << axis;
    }
    // Seams repeat positions, so edges are matched by where their ends are (to 0.1 mm).
    using Point = std::array<long, 3>;
    const auto at = [&](uint16_t v) {
        const Vec3 p = mesh.vertices[v].position * 10000.0f;
        return Point{std::lround(p.x), std::lround(p.y), std::lround(p.z)};
    };
    std::map<std::pair<Point, Point>, int> edges;  // directed edge -> uses
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const uint16_t ia = mesh.indices[i], ib = mesh.indices[i + 1], ic = mesh.indices[i + 2];
        ASSERT_LT(std::max({ia, ib, ic}), mesh.vertices.size());
        const Vec3 a = mesh.vertices[ia].position, b = mesh.vertices[ib].position, cc = mesh.vertices[ic].position;
        const Vec3 face = glm::cross(b - a, cc - a);
        ASSERT_GT(glm::length(face), 1e-7f) << "triangle " << i / 3 << " has no area";
        // Counter-clockwise seen from outside: the face turns the way its normals point.
        const Vec3 normals = mesh.vertices[ia].normal + mesh.vertices[ib].normal + mesh.vertices[ic].normal;
        EXPECT_GT(glm::dot(face, normals), 0) << "triangle " << i / 3;
        // Every shape here is convex about its centre (the plane has none to face).
        if (c.closed) {
            EXPECT_GT(glm::dot(face, (a + b + cc) / 3.0f), 0) << "triangle " << i / 3 << " faces inward";
        }
        for (auto [p, q] : {std::pair{ia, ib}, std::pair{ib, ic}, std::pair{ic, ia}}) ++edges[{at(p), at(q)}];
    }
    if (c.closed) {
        // A closed surface uses each edge once in each direction.
        for (const auto& [edge, count] : edges) {
            EXPECT_EQ(count, 1) << "an edge is used twice the same way";
            const auto back = edges.find({edge.second, edge.first});
            EXPECT_TRUE(back != edges.end() && back->second == 1) << "an edge has no neighbour: the surface has a hole";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, UnitShapes,
    ::testing::Values(ShapeCase{"Box", Box, true, Vec3(-0.5f), Vec3(0.5f)},
                      ShapeCase{"Sphere", Sphere, true, Vec3(-0.5f), Vec3(0.5f)},
                      ShapeCase{"TallCapsule", TallCapsule, true, {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}},
                      ShapeCase{"RoundCapsule", RoundCapsule, true, Vec3(-0.5f), Vec3(0.5f)},
                      ShapeCase{"Cylinder", Cylinder, true, Vec3(-0.5f), Vec3(0.5f)},
                      ShapeCase{"Cone", Cone, true, Vec3(-0.5f), Vec3(0.5f)},
                      ShapeCase{"Plane", Plane, false, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(UnitShapes, ThePlaneFacesUp) {
    for (const auto& v : engine::BuildPlane(3).vertices) EXPECT_EQ(v.normal, engine::kUp);
    EXPECT_EQ(engine::BuildPlane(3).TriangleCount(), 18);
}

}  // namespace

#include "engine/render/primitive_meshes.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

namespace {


// A point of a profile turned about the y axis: its radius and height, and
// the normal's outward and upward parts.
struct ProfilePoint {
    float radius, y, normalOut, normalUp;
};

class MeshBuilder {
public:
    uint16_t Vertex(Vec3 position, Vec3 normal) {
        mesh_.vertices.push_back({position, glm::normalize(normal)});
        return static_cast<uint16_t>(mesh_.vertices.size() - 1);
    }
    // Winds the triangle so that it faces the way its vertices' normals point:
    // no shape can come out inside-out by a slip in the loops below.
    void Triangle(uint16_t a, uint16_t b, uint16_t c) {
        const PrimitiveVertex& va = mesh_.vertices[a];
        const PrimitiveVertex& vb = mesh_.vertices[b];
        const PrimitiveVertex& vc = mesh_.vertices[c];
        const Vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
        if (glm::dot(face, face) < 1e-14f) return;  // a sliver at a pole: nothing to draw
        if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }
    void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // Rings of the profile, top first, turned a full circle.
    void Lathe(const std::vector<ProfilePoint>& profile, int segments) {
        const auto first = static_cast<uint16_t>(mesh_.vertices.size());
        for (const ProfilePoint& p : profile)
            for (int s = 0; s <= segments; ++s) {
                const float angle = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
                const float sx = std::sin(angle), cz = std::cos(angle);
                Vertex({p.radius * sx, p.y, p.radius * cz}, {p.normalOut * sx, p.normalUp, p.normalOut * cz});
            }
        const int row = segments + 1;
        for (size_t i = 0; i + 1 < profile.size(); ++i)
            for (int s = 0; s < segments; ++s) {
                const auto at = [&](size_t ring, int seg) {
                    return static_cast<uint16_t>(first + static_cast<int>(ring) * row + seg);
                };
                Quad(at(i, s), at(i + 1, s), at(i + 1, s + 1), at(i, s + 1));
            }
    }

    // A flat disc at height y, facing up (+1) or down (-1).
    void Disc(float y, float facing, int segments) {
        const uint16_t centre = Vertex({0, y, 0}, {0, facing, 0});
        const auto first = static_cast<uint16_t>(mesh_.vertices.size());
        for (int s = 0; s <= segments; ++s) {
            const float angle = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            Vertex({0.5f * std::sin(angle), y, 0.5f * std::cos(angle)}, {0, facing, 0});
        }
        for (int s = 0; s < segments; ++s)
            Triangle(centre, static_cast<uint16_t>(first + s), static_cast<uint16_t>(first + s + 1));
    }

    PrimitiveMesh Take() { return std::move(mesh_); }

private:
    PrimitiveMesh mesh_;
};

// A hemisphere's profile from its pole to its equator: the top one (up = +1)
// or the bottom one (up = -1), its centre at `centreY`.
void AddHemisphere(std::vector<ProfilePoint>& profile, float centreY, float up, int rings) {
    for (int r = 0; r <= rings; ++r) {
        const int step = up > 0 ? r : rings - r;  // the bottom one runs from equator to pole
        const float phi = 0.5f * kPi * static_cast<float>(step) / static_cast<float>(rings);  // from the pole
        const float out = std::sin(phi), vertical = std::cos(phi) * up;
        profile.push_back({0.5f * out, centreY + 0.5f * vertical, out, vertical});
    }
}

}  // namespace

PrimitiveMesh BuildBox() {
    MeshBuilder b;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            Vec3 normal(0), u(0), v(0);
            normal[axis] = side;
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            const Vec3 centre = normal * 0.5f;
            b.Quad(b.Vertex(centre - u - v, normal), b.Vertex(centre + u - v, normal), b.Vertex(centre + u + v, normal),
                   b.Vertex(centre - u + v, normal));
        }
    return b.Take();
}

PrimitiveMesh BuildSphere(int segments, int rings) {
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
        profile.push_back({0.5f * std::sin(phi), 0.5f * std::cos(phi), std::sin(phi), std::cos(phi)});
    }
    MeshBuilder b;
    b.Lathe(profile, segments);
    return b.Take();
}

PrimitiveMesh BuildCapsule(float aspect, int segments, int capRings) {
    const float halfStraight = 0.5f * (std::max(aspect, 1.0f) - 1);
    std::vector<ProfilePoint> profile;
    AddHemisphere(profile, halfStraight, 1, capRings);
    AddHemisphere(profile, -halfStraight, -1, capRings);
    MeshBuilder b;
    b.Lathe(profile, segments);
    return b.Take();
}

PrimitiveMesh BuildCylinder(int segments) {
    MeshBuilder b;
    b.Lathe({{0.5f, 0.5f, 1, 0}, {0.5f, -0.5f, 1, 0}}, segments);
    b.Disc(0.5f, 1, segments);
    b.Disc(-0.5f, -1, segments);
    return b.Take();
}

PrimitiveMesh BuildCone(int segments) {
    // The side leans in by 0.5 over a height of 1: its normal is (1, 0.5) normalised.
    const float out = 1 / std::sqrt(1.25f), up = 0.5f / std::sqrt(1.25f);
    MeshBuilder b;
    b.Lathe({{0, 0.5f, out, up}, {0.5f, -0.5f, out, up}}, segments);
    b.Disc(-0.5f, -1, segments);
    return b.Take();
}

PrimitiveMesh BuildPlane(int cells) {
    cells = std::max(cells, 1);
    MeshBuilder b;
    const int row = cells + 1;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            b.Vertex({static_cast<float>(x) / static_cast<float>(cells) - 0.5f, 0,
                      static_cast<float>(z) / static_cast<float>(cells) - 0.5f},
                     kUp);
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            const auto at = [&](int cx, int cz) { return static_cast<uint16_t>(cz * row + cx); };
            b.Quad(at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1));
        }
    return b.Take();
}

}  // namespace engine

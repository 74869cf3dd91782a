#include "game/characters/cone_mesh.h"

#include <cmath>

namespace cone_mesh {

namespace {

engine::Vec3 ToLocal(const engine::Mat4& toLocal, engine::Vec3 p) { return engine::Vec3(toLocal * engine::Vec4(p, 1)); }

// Seen from above, the fan's triangles turn clockwise (angles grow clockwise):
// every triangle built here turns the same way, so it faces the same side.
void AddTriangle(std::vector<engine::Vec3>& v, std::vector<int>& t, engine::Vec3 a, engine::Vec3 b, engine::Vec3 c) {
    const float turn = (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
    const int base = static_cast<int>(v.size());
    v.push_back(a);
    if (turn > 0) std::swap(b, c);
    v.push_back(b);
    v.push_back(c);
    t.insert(t.end(), {base, base + 1, base + 2});
}

// Points on the catch zone's edge: each ray cut at the reach.
engine::Vec3 CutAt(engine::Vec3 apex, engine::Vec3 end, float reach) {
    const engine::Vec3 ray = end - apex;
    const float length = glm::length(ray);
    return length > reach ? apex + ray * (reach / length) : end;
}

void Finish(engine::Mesh& mesh, std::vector<engine::Vec3> vertices, std::vector<int> triangles) {
    mesh.Clear();
    mesh.SetVertices(std::move(vertices));
    mesh.SetTriangles(std::move(triangles));
    mesh.RecalculateNormals();
}

}  // namespace

void BuildFan(const std::vector<engine::Vec3>& points, const engine::Mat4& toLocal, engine::Mesh& fan) {
    const size_t vertexCount = points.size() + 1;
    std::vector<engine::Vec3> vertices(vertexCount);
    std::vector<int> triangles(vertexCount >= 2 ? (vertexCount - 2) * 3 : 0);
    vertices[0] = engine::Vec3(0, 0, 0);  // the apex is the cone object's own place
    for (size_t k = 0; k + 1 < vertexCount; ++k) {
        vertices[k + 1] = ToLocal(toLocal, points[k]);
        if (k + 2 < vertexCount) {
            triangles[k * 3] = 0;
            triangles[k * 3 + 1] = static_cast<int>(k + 1);
            triangles[k * 3 + 2] = static_cast<int>(k + 2);
        }
    }
    Finish(fan, std::move(vertices), std::move(triangles));
}

void BuildCatchZone(engine::Vec3 apex, const std::vector<engine::Vec3>& points, float reach,
                    const engine::Mat4& toLocal, engine::Mesh& zone) {
    if (!(reach > 0) || points.size() < 2) {  // a cone that catches nothing
        zone.Clear();
        return;
    }
    std::vector<engine::Vec3> vertices(points.size() + 1);
    std::vector<int> triangles((points.size() - 1) * 3);
    vertices[0] = engine::Vec3(0, 0, 0);
    for (size_t k = 0; k < points.size(); ++k) {
        vertices[k + 1] = ToLocal(toLocal, CutAt(apex, points[k], reach));
        if (k + 1 < points.size()) {
            triangles[k * 3] = 0;
            triangles[k * 3 + 1] = static_cast<int>(k + 1);
            triangles[k * 3 + 2] = static_cast<int>(k + 2);
        }
    }
    Finish(zone, std::move(vertices), std::move(triangles));
}

void AddStrip(const std::vector<engine::Vec3>& line, float width, std::vector<engine::Vec3>& vertices,
              std::vector<int>& triangles) {
    const float half = width / 2;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        engine::Vec3 d = line[i + 1] - line[i];
        d.y = 0;
        const float length = glm::length(d);
        if (length < 1e-5f) continue;
        d /= length;
        // Square ends half a width long close the corners between pieces.
        const engine::Vec3 a = line[i] - d * half, b = line[i + 1] + d * half;
        const engine::Vec3 side(-d.z * half, 0, d.x * half);
        AddTriangle(vertices, triangles, a + side, b + side, a - side);
        AddTriangle(vertices, triangles, a - side, b + side, b - side);
    }
}

void BuildOutline(engine::Vec3 apex, const std::vector<engine::Vec3>& points, float reach, float width,
                  const engine::Mat4& toLocal, engine::Mesh& outline) {
    if (points.size() < 2) {
        outline.Clear();
        return;
    }
    std::vector<engine::Vec3> edge;  // apex, round the rays' ends, back to the apex
    edge.reserve(points.size() + 2);
    edge.push_back(ToLocal(toLocal, apex));
    for (const engine::Vec3& p : points) edge.push_back(ToLocal(toLocal, p));
    edge.push_back(edge.front());
    std::vector<engine::Vec3> vertices;
    std::vector<int> triangles;
    AddStrip(edge, width, vertices, triangles);
    if (reach > 0) {
        // The catch zone's own arc, thinner, where it falls short of the fan's edge.
        std::vector<engine::Vec3> arc;
        for (const engine::Vec3& p : points) {
            const bool cut = glm::length(p - apex) > reach + 1e-3f;
            if (cut) arc.push_back(ToLocal(toLocal, CutAt(apex, p, reach)));
            if ((!cut || &p == &points.back()) && arc.size() >= 2) AddStrip(arc, width * 0.6f, vertices, triangles);
            if (!cut) arc.clear();
        }
    }
    Finish(outline, std::move(vertices), std::move(triangles));
}

}  // namespace cone_mesh

#pragma once
// The meshes of a vision cone, built from the ends of its rays (world space,
// by increasing angle) into the space of the object that draws them: the fan,
// the catch zone (the same fan pulled in to the catch reach) and, for the
// colour-safe palette, an outline (the fan's edge and the catch zone's arc as
// thin strips on top), so that where the cone ends does not rest on colour.
// The live cone (FieldOfView) and the catch replay's draw the same way.

#include <vector>

#include "engine/core/math.h"
#include "engine/core/mesh.h"

namespace cone_mesh {

// Triangles (0, k + 1, k + 2), the apex first.
void BuildFan(const std::vector<engine::Vec3>& points, const engine::Mat4& toLocal, engine::Mesh& fan);
// Rays longer than `reach` end there; rays an obstacle stops short keep their end.
void BuildCatchZone(engine::Vec3 apex, const std::vector<engine::Vec3>& points, float reach,
                    const engine::Mat4& toLocal, engine::Mesh& zone);
// Strips `width` wide just inside the fan's edge and along the catch zone's arc.
void BuildOutline(engine::Vec3 apex, const std::vector<engine::Vec3>& points, float reach, float width,
                  const engine::Mat4& toLocal, engine::Mesh& outline);

// A strip `width` wide along a line on the ground (the replay's paths), each
// triangle turned to face up as the fan's do.
void AddStrip(const std::vector<engine::Vec3>& line, float width, std::vector<engine::Vec3>& vertices,
              std::vector<int>& triangles);

}  // namespace cone_mesh

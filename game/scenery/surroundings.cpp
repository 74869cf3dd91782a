#include "game/scenery/surroundings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/look.h"
#include "game/characters/look_parts.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// The looks of a subtree seen from above: the box round their shapes.
void GrowByLooks(const engine::SceneObject& o, Vec2& lo, Vec2& hi) {
    if (const auto* look = o.GetComponent<engine::Look>(); look && look->Shape() != engine::LookShape::Mesh) {
        const engine::Quat turn = engine::QuatFromEuler(look->Rotation());
        const Vec3 half = look->Size() * 0.5f;
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 local{corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y, corner & 4 ? half.z : -half.z};
            const Vec3 world = o.GetTransform().TransformPoint(look->Center() + turn * local);
            lo = glm::min(lo, Vec2(world.x, world.z));
            hi = glm::max(hi, Vec2(world.x, world.z));
        }
    }
    for (int i = 0; i < o.ChildCount(); ++i) GrowByLooks(o.Child(i), lo, hi);
}

// Numbers of our own, the same on every machine, that leave the world's
// random numbers to the match.
class Scatter {
public:
    explicit Scatter(uint32_t seed) : bits_(seed) {}
    float Next() { return static_cast<float>(bits_() >> 8) * (1.0f / 16777216.0f); }  // 0 to 1
    float Between(float a, float b) { return a + (b - a) * Next(); }

private:
    std::mt19937 bits_;
};

void AddTree(engine::SceneObject& parent, Scatter& s, Vec3 at) {
    engine::SceneObject& tree = parent.GetWorld().CreateObject("Tree", &parent);
    tree.GetTransform().SetLocalPosition(at);
    const float size = s.Between(0.8f, 1.3f);
    LookPart trunk;
    trunk.shape = engine::LookShape::Cylinder;
    trunk.material = "bark";
    trunk.size = Vec3(0.5f, 2.2f, 0.5f) * size;
    AddLookChild(tree, "Trunk", trunk, {0, 1.1f * size, 0});
    LookPart crown;
    crown.material = s.Next() < 0.5f ? "leaves" : "hedge";
    crown.size = Vec3(3.2f, 2.8f, 3.2f) * size;
    AddLookChild(tree, "Crown", crown, {0, 3.2f * size, 0});
}

void AddBush(engine::SceneObject& parent, Scatter& s, Vec3 at) {
    LookPart bush;
    bush.material = s.Next() < 0.6f ? "hedge" : "leaves";
    const float size = s.Between(0.8f, 1.5f);
    bush.size = Vec3(1.8f, 1.2f, 1.6f) * size;
    AddLookChild(parent, "Bush", bush, at + Vec3(0, 0.35f * size, 0), {0, s.Between(0, 180), 0});
}

// Walls and a gable roof: the roof is a square beam turned 45 degrees, its
// lower half inside the walls.
void AddHouse(engine::SceneObject& parent, Scatter& s, Vec3 at) {
    engine::SceneObject& house = parent.GetWorld().CreateObject("House", &parent);
    house.GetTransform().SetLocalPosition(at);
    house.GetTransform().SetLocalRotation(engine::QuatFromYaw(s.Next() < 0.5f ? 0.0f : 90.0f));
    const float width = s.Between(4.5f, 7), depth = s.Between(4, 6), height = s.Between(2.6f, 4.2f);
    LookPart walls;
    walls.shape = engine::LookShape::Box;
    walls.material = s.Next() < 0.5f ? "wall" : "fence";
    walls.size = {width, height, depth};
    AddLookChild(house, "Walls", walls, {0, height / 2, 0});
    LookPart roof;
    roof.shape = engine::LookShape::Box;
    const float tone = s.Next();
    roof.material = tone < 0.5f ? "roof" : tone < 0.75f ? "roof_blue" : "roof_slate";
    const float side = depth * 0.74f;  // a little wider than the walls once turned
    roof.size = {width + 0.5f, side, side};
    AddLookChild(house, "Roof", roof, {0, height, 0}, {45, 0, 0});
}

}  // namespace

void Surroundings::OnFirstFrame() {
    if (!IsDrawn(GetWorld())) return;  // only the eye needs it
    constexpr float kFar = std::numeric_limits<float>::max();
    Vec2 lo{kFar, kFar}, hi{-kFar, -kFar};
    GrowByLooks(Object(), lo, hi);
    if (lo.x > hi.x) return;  // a map with nothing to surround
    _mapMin = lo;
    _mapMax = hi;
    engine::SceneObject& root = GetWorld().CreateObject("Surroundings");
    BuildGround(root);
    BuildProps(root);
}

// Four slabs round the map, their tops a hair below the map's ground and
// reaching a little under its edge: nothing of the map is covered, and no sky
// shows through a seam under a fence that stands off the ground.
void Surroundings::BuildGround(engine::SceneObject& root) {
    constexpr float kThickness = 0.2f, kBelow = 0.03f, kUnder = 0.5f;
    const float y = _groundHeight - kBelow - kThickness / 2, r = std::max(_reach, 0.0f);
    LookPart ground;
    ground.shape = engine::LookShape::Box;
    ground.material = _groundMaterial;
    const Vec2 lo = _mapMin + kUnder, hi = _mapMax - kUnder;
    auto slab = [&](const char* name, Vec2 a, Vec2 b) {
        ground.size = {b.x - a.x, kThickness, b.y - a.y};
        AddLookChild(root, name, ground, {(a.x + b.x) / 2, y, (a.y + b.y) / 2});
    };
    slab("GroundSouth", {lo.x - r, lo.y - r}, {hi.x + r, lo.y});
    slab("GroundNorth", {lo.x - r, hi.y}, {hi.x + r, hi.y + r});
    slab("GroundWest", {lo.x - r, lo.y}, {lo.x, hi.y});
    slab("GroundEast", {hi.x, lo.y}, {hi.x + r, hi.y});
}

// One place a square of the grid round the map, jittered; a share of them get
// a tree, a bush or a house, by the weights of the kinds.
void Surroundings::BuildProps(engine::SceneObject& root) {
    const float total = std::max(_trees, 0.0f) + std::max(_bushes, 0.0f) + std::max(_houses, 0.0f);
    if (total <= 0 || _spacing < 1 || _reach <= _margin) return;
    Scatter s(static_cast<uint32_t>(_seed));
    engine::SceneObject& props = GetWorld().CreateObject("Props", &root);
    const Vec2 inner_lo = _mapMin - _margin, inner_hi = _mapMax + _margin;
    const Vec2 outer_lo = _mapMin - _reach, outer_hi = _mapMax + _reach;
    for (float z = outer_lo.y; z < outer_hi.y; z += _spacing)
        for (float x = outer_lo.x; x < outer_hi.x; x += _spacing) {
            const Vec2 at{x + s.Between(0.15f, 0.85f) * _spacing, z + s.Between(0.15f, 0.85f) * _spacing};
            const float kind = s.Next() * total, keep = s.Next();
            // Houses need room: keep them a few metres further out.
            const float clearance = kind >= std::max(_trees, 0.0f) + std::max(_bushes, 0.0f) ? 4.0f : 0.0f;
            if (at.x > inner_lo.x - clearance && at.x < inner_hi.x + clearance && at.y > inner_lo.y - clearance &&
                at.y < inner_hi.y + clearance)
                continue;
            if (keep >= _fill) continue;
            const Vec3 place{at.x, _groundHeight, at.y};
            if (kind < std::max(_trees, 0.0f))
                AddTree(props, s, place);
            else if (kind < std::max(_trees, 0.0f) + std::max(_bushes, 0.0f))
                AddBush(props, s, place);
            else
                AddHouse(props, s, place);
        }
}

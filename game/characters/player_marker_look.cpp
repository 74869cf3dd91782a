#include "game/characters/player_marker_look.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/core/mesh.h"
#include "engine/core/world.h"
#include "engine/render/mesh_holder.h"
#include "game/characters/look_parts.h"

namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;
constexpr int kRingSteps = 48;
constexpr float kRingLift = 0.04f;  // metres above the feet, clear of the ground and the blob shadow

// A flat band between two radii, facing up, centred on the object.
std::shared_ptr<engine::Mesh> Band(float inner, float outer) {
    auto mesh = std::make_shared<engine::Mesh>("Player Ring");
    std::vector<engine::Vec3> vertices;
    std::vector<int> triangles;
    for (int i = 0; i <= kRingSteps; ++i) {
        const float a = kTau * static_cast<float>(i) / kRingSteps;
        vertices.push_back({inner * std::cos(a), 0, inner * std::sin(a)});
        vertices.push_back({outer * std::cos(a), 0, outer * std::sin(a)});
        if (i == kRingSteps) break;
        const int k = 2 * i;
        triangles.insert(triangles.end(), {k, k + 1, k + 3, k, k + 3, k + 2});
    }
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    return mesh;
}

void AddBand(engine::SceneObject& parent, const char* name, float inner, float outer, const char* material) {
    engine::SceneObject& band = parent.GetWorld().CreateObject(name, &parent);
    auto& holder = static_cast<engine::MeshHolder&>(band.AttachComponent(std::make_unique<engine::MeshHolder>()));
    holder.SetMesh(Band(inner, outer));
    auto look = std::make_unique<engine::Look>();
    look->SetShape(engine::LookShape::Mesh, {1, 1, 1});
    look->SetMaterial(material);
    band.AttachComponent(std::move(look));
}

}  // namespace

void PlayerMarkerLook::OnCreate() {
    if (!IsDrawn(GetWorld())) return;  // built only where somebody watches
    engine::World& world = GetWorld();
    // A white rim round a coloured band: it reads on grass, on tiles and in water.
    engine::SceneObject& ring = world.CreateObject("MarkerRing", &Object());
    ring.GetTransform().SetLocalPosition({0, kRingLift, 0});
    const float outer = _ringRadius, rim = std::min(0.05f, _ringWidth * 0.4f);
    AddBand(ring, "Band", outer - _ringWidth, outer - rim, "player_marker");
    AddBand(ring, "Rim", outer - rim, outer, "player_marker_rim");

    // The arrow is drawn over everything: under a roof or behind a wall the
    // player still sees where it is.
    engine::SceneObject& arrow = world.CreateObject("MarkerArrow", &Object());
    LookPart part;
    part.material = "player_marker_arrow";
    part.shape = engine::LookShape::Cone;
    part.size = {0.56f, 0.5f, 0.56f};
    AddLookChild(arrow, "Head", part, {0, 0, 0}, {180, 0, 0});  // pointing down at the player
    part.shape = engine::LookShape::Cylinder;
    part.size = {0.24f, 0.34f, 0.24f};
    AddLookChild(arrow, "Tail", part, {0, 0.4f, 0});
    _ring = &ring.GetTransform();
    _arrow = &arrow.GetTransform();
}

void PlayerMarkerLook::OnLateTick() {
    if (!IsDrawn(GetWorld()) || !_ring || !_arrow) return;
    const float t = static_cast<float>(GetWorld().GetTime().gameTime);
    _ring->SetLocalScale(engine::Vec3(1 + 0.05f * std::sin(kTau * 0.8f * t)));
    _arrow->SetLocalPosition({0, _arrowHeight + _bobHeight * std::sin(kTau * 1.1f * t), 0});
    const bool caughtShown = _caughtMarker && _caughtMarker->ActiveInHierarchy();
    if (_arrow->Object().ActiveSelf() == caughtShown) _arrow->Object().SetActive(!caughtShown);
}

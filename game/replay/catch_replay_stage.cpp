#include "game/replay/catch_replay_stage.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/camera.h"
#include "engine/render/look.h"
#include "engine/render/mesh_holder.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
#include "game/characters/cone_mesh.h"
#include "game/characters/item.h"
#include "game/characters/npc_controller.h"
#include "game/characters/player_controller.h"
#include "game/match/game_manager.h"

namespace {

constexpr float kFieldOfView = 50;   // degrees, up and down the picture
constexpr float kMargin = 1.5f;      // metres of ground round what the replay covers
constexpr float kPathWidth = 0.22f;  // metres
// Above the ground they were walked on: the paths just over the cone (drawn 0.3
// up), the markers over both, so that the see-through cone does not tint them.
constexpr float kPathLift = 0.36f;
constexpr float kMarkerLift = 0.5f;
constexpr float kHeightForLifeSize = 16;  // metres of camera height up to which the figures keep their size

engine::Look& AddLook(engine::SceneObject& o, engine::LookShape shape, engine::Vec3 size, const char* material) {
    auto& look = o.AddComponent<engine::Look>();
    look.SetShape(shape, size);
    look.SetMaterial(material);
    return look;
}

std::shared_ptr<engine::Mesh> AddMesh(engine::SceneObject& o, const char* name, const char* material) {
    auto mesh = std::make_shared<engine::Mesh>(name);
    o.AddComponent<engine::MeshHolder>().SetMesh(mesh);
    AddLook(o, engine::LookShape::Mesh, {1, 1, 1}, material);
    return mesh;
}

float PictureAspect(engine::World& world) {
    if (const engine::RenderSystem* render = engine::RenderSystem::Of(world)) {
        const engine::Viewport& v = render->GetViewport();
        if (v.width > 0 && v.height > 0) return static_cast<float>(v.width) / static_cast<float>(v.height);
    }
    if (const engine::UISystem* ui = engine::UISystem::Of(world); ui && ui->ScreenSize().y > 0)
        return ui->ScreenSize().x / ui->ScreenSize().y;
    return 540.0f / 960.0f;
}

// Pads and jump and teleport points: round and bright like the replay's markers,
// and no part of how the catch came about. Doors and water stay.
bool IsPad(const engine::SceneObject& o) {
    const Item* item = o.GetComponent<Item>();
    if (!item) return false;
    const ItemType t = item->TypeItem;
    return t == ItemType::SLOW || t == ItemType::FAST || t == ItemType::STUN || t == ItemType::JUMP_POINT ||
           t == ItemType::TELEPORT;
}

// The match's characters, the pads and every camera but the replay's own.
std::vector<engine::Ref<engine::SceneObject>> LeftOut(engine::World& world, const engine::SceneObject& keep) {
    std::vector<engine::Ref<engine::SceneObject>> out;
    if (const GameManager* gm = GameManager::Instance(world).Get()) {
        if (gm->PlayerCtrl()) out.emplace_back(&gm->PlayerCtrl()->Object());
        for (const auto& c : gm->ListNPCCtrl)
            if (c) out.emplace_back(&c->Object());
    }
    auto walk = [&](auto& self, engine::SceneObject& o) -> void {
        if (&o == &keep) return;
        if (o.GetComponent<engine::Camera>() || IsPad(o)) {
            out.emplace_back(&o);
            return;
        }
        for (int i = 0; i < o.ChildCount(); ++i) self(self, o.Child(i));
    };
    for (int r = 0; r < world.RootCount(); ++r) walk(walk, world.Root(r));
    return out;
}

}  // namespace

CatchReplayStage::CatchReplayStage(engine::World& world, const CatchReplay& replay, bool clearPalette, Insets insets)
    : world_(world), replay_(replay), clearPalette_(clearPalette) {
    engine::SceneObject& root = world.CreateObject("CatchReplay");
    root_ = engine::Ref<engine::SceneObject>(&root);

    engine::SceneObject& camera = world.CreateObject("Camera", &root);
    camera.AddComponent<engine::Camera>();
    camera_ = engine::Ref<engine::SceneObject>(&camera);

    engine::SceneObject& cone = world.CreateObject("Cone", &root);
    fan_ = AddMesh(cone, "Replay Cone", clearPalette ? "vision_clear" : "vision");
    engine::SceneObject& zone = world.CreateObject("CatchZone", &cone);
    zone.GetTransform().SetLocalPosition({0, 0.01f, 0});
    zone_ = AddMesh(zone, "Replay Catch Zone", clearPalette ? "vision_catch_clear" : "vision_catch");
    engine::SceneObject& outline = world.CreateObject("Outline", &cone);
    outline.GetTransform().SetLocalPosition({0, 0.02f, 0});
    outline_ = AddMesh(outline, "Replay Outline", "vision_outline");
    outline.GetComponent<engine::Look>()->SetVisible(clearPalette);
    cone_ = engine::Ref<engine::SceneObject>(&cone);

    for (const ReplayTrack& track : replay.tracks) {
        Figure f;
        engine::SceneObject& path = world.CreateObject("Path " + track.who, &root);
        f.path = AddMesh(path, "Replay Path", track.isPlayer ? "replay_path_player" : "replay_path_other");
        // A ball with a point the way it faces: from above, nothing like the flat pads of the map.
        engine::SceneObject& marker = world.CreateObject(track.who, &root);
        const char* colour = track.isPlayer ? "replay_player" : "replay_other";
        AddLook(marker, engine::LookShape::Sphere, {1.0f, 0.5f, 1.0f}, colour);
        engine::SceneObject& nose = world.CreateObject("Nose", &marker);
        AddLook(nose, engine::LookShape::Cone, {0.7f, 0.7f, 0.25f}, colour).SetPlacement({0, 0, 0.55f}, {90, 0, 0});
        if (track.isPlayer) {
            engine::SceneObject& ring = world.CreateObject("Ring", &marker);
            AddLook(ring, engine::LookShape::Cylinder, {1.45f, 0.05f, 1.45f}, "replay_ring").SetPlacement({0, -0.1f, 0}, {0, 0, 0});
        }
        f.marker = engine::Ref<engine::SceneObject>(&marker);
        figures_.push_back(std::move(f));
    }

    FrameCamera(PictureAspect(world), insets);
    if (engine::RenderSystem* render = engine::RenderSystem::Of(world)) render->SetHiddenObjects(LeftOut(world, root));
}

CatchReplayStage::~CatchReplayStage() {
    if (engine::RenderSystem* render = engine::RenderSystem::Of(world_)) render->SetHiddenObjects({});
    if (engine::SceneObject* root = root_.Get()) root->Destroy();
}

void CatchReplayStage::FrameCamera(float aspect, Insets insets) {
    engine::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    float ground = 0;
    size_t n = 0;
    auto take = [&](engine::Vec3 p) {
        lo = glm::min(lo, engine::Vec2(p.x, p.z));
        hi = glm::max(hi, engine::Vec2(p.x, p.z));
        ground += p.y;
        ++n;
    };
    for (const ReplayTrack& t : replay_.tracks)
        for (const engine::Vec3& p : t.positions) take(p);
    for (const ReplayCone& c : replay_.cone)
        for (const engine::Vec3& p : c.points) {
            lo = glm::min(lo, engine::Vec2(p.x, p.z));
            hi = glm::max(hi, engine::Vec2(p.x, p.z));
        }
    if (n == 0) lo = hi = {0, 0};
    min_ = lo - engine::Vec2(kMargin);
    max_ = hi + engine::Vec2(kMargin);
    const engine::Vec2 centre = (min_ + max_) * 0.5f;
    const engine::Vec2 half = (max_ - min_) * 0.5f;
    const float tanHalf = std::tan(kFieldOfView * 0.5f * engine::kDegToRad);
    const float top = std::clamp(insets.top, 0.0f, 0.45f), bottom = std::clamp(insets.bottom, 0.0f, 0.45f);
    const float band = 1 - top - bottom;  // of the picture's height, free to see the ground
    // High enough that both the width and the depth of the ground fit the free band.
    const float height = std::max(half.y / (tanHalf * band), half.x / (tanHalf * std::max(aspect, 0.1f)));
    const float groundY = n ? ground / static_cast<float>(n) : 0;
    // Straight down, the picture's top towards +z; moved so that the band's
    // middle (above the picture's by bottom - top halves) looks at the centre.
    const float shift = (bottom - top) * height * tanHalf;
    camera_->GetTransform().SetPositionAndRotation({centre.x, groundY + height, centre.y - shift},
                                                   engine::QuatFromEuler({90, 0, 0}));
    // Seen from higher up (hiders far apart), the figures grow so that they still read.
    figureScale_ = std::clamp(height / kHeightForLifeSize, 1.0f, 3.0f);
    for (Figure& f : figures_) f.marker->GetTransform().SetLocalScale(engine::Vec3(figureScale_));
}

engine::Vec3 CatchReplayStage::CameraPosition() const { return camera_->GetTransform().Position(); }

void CatchReplayStage::Show(size_t index) {
    if (replay_.Frames() == 0) return;
    index = std::min(index, replay_.Frames() - 1);
    for (size_t t = 0; t < figures_.size() && t < replay_.tracks.size(); ++t) {
        const ReplayTrack& track = replay_.tracks[t];
        const engine::Vec3 at = track.positions[index] + engine::Vec3(0, kMarkerLift, 0);
        figures_[t].marker->GetTransform().SetPositionAndRotation(at, engine::QuatFromYaw(track.yaws[index]));
        std::vector<engine::Vec3> walked(track.positions.begin(), track.positions.begin() + static_cast<std::ptrdiff_t>(index) + 1);
        for (engine::Vec3& p : walked) p.y += kPathLift;
        std::vector<engine::Vec3> vertices;
        std::vector<int> triangles;
        cone_mesh::AddStrip(walked, kPathWidth * figureScale_, vertices, triangles);
        engine::Mesh& path = *figures_[t].path;
        path.Clear();
        path.SetVertices(std::move(vertices));
        path.SetTriangles(std::move(triangles));
        path.RecalculateNormals();
    }
    const ReplayCone& c = replay_.cone[index];
    if (!c.shown || c.points.empty()) {
        fan_->Clear();
        zone_->Clear();
        outline_->Clear();
        return;
    }
    cone_->GetTransform().SetPosition(c.apex);
    const engine::Mat4 toLocal = glm::translate(engine::Mat4(1.0f), -c.apex);
    cone_mesh::BuildFan(c.points, toLocal, *fan_);
    cone_mesh::BuildCatchZone(c.apex, c.points, c.catchRadius, toLocal, *zone_);
    if (clearPalette_)
        cone_mesh::BuildOutline(c.apex, c.points, c.catchRadius, 0.09f, toLocal, *outline_);
}

#include "game/match/level_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "engine/core/json_writer.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/host/host_session.h"
#include "game/register_game.h"
#include "engine/host/systems.h"
#include "engine/io/required_fields.h"
#include "engine/io/scene_loader.h"
#include "engine/nav/nav_link.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/look.h"
#include "engine/render/materials.h"
#include "engine/ui/sprite_table.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/ai/enemy_controller.h"
#include "game/characters/body_model.h"
#include "game/characters/camera_manager.h"
#include "game/characters/item.h"
#include "game/characters/player_controller.h"
#include "game/characters/player_framing.h"
#include "game/match/game_manager.h"
#include "game/match/map_manager.h"
#include "game/ui/audio_manager.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/ui_shop_controller.h"

namespace {

using engine::Vec3;

std::string Metres(Vec3 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return text;
}

// %g drops trailing zeros, so 90.0 reads "90" and 0.5 stays "0.5" in a fault.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Height is left out on purpose: callers test y apart, against its own, wider limit.
float Across(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// ---- the scene file: ids and the objects the match settings name ----

// Every id of the file with the path of names of its object, as the world names it.
void CollectIds(engine::JsonNode object, const std::string& parentPath, std::map<std::string, std::string>& paths) {
    // An object "Spawn" under "Level" gives "Level/Spawn", and one without a name counts as
    // "Object". This has to match the world's own naming, because Named looks the path up there.
    const engine::JsonNode name = object.Member("name");
    const std::string path =
        (parentPath.empty() ? "" : parentPath + "/") + (name.IsString() ? name.AsString() : std::string("Object"));
    // If two objects share an id, the one visited later replaces the earlier. An object without an
    // id gets no entry, but its name still goes into its children's paths.
    if (object.Member("id").IsString()) paths[object.Member("id").AsString()] = path;
    const engine::JsonNode children = object.Member("children");
    for (size_t i = 0; children.IsArray() && i < children.Size(); ++i) CollectIds(children.At(i), path, paths);
}

// The component of a type in the file, and its object's path.
bool FindComponent(engine::JsonNode object, const std::string& parentPath, const std::string& type,
                   engine::JsonNode& found, std::string& foundPath) {
    const engine::JsonNode name = object.Member("name");
    const std::string path =
        (parentPath.empty() ? "" : parentPath + "/") + (name.IsString() ? name.AsString() : std::string("Object"));
    const engine::JsonNode components = object.Member("components");
    // Depth first, an object before its children, and the first match ends the search. On false,
    // found and foundPath are left as they were.
    for (size_t i = 0; components.IsArray() && i < components.Size(); ++i)
        if (components.At(i).Member("type").IsString() && components.At(i).Member("type").AsString() == type) {
            found = components.At(i);
            foundPath = path;
            return true;
        }
    const engine::JsonNode children = object.Member("children");
    for (size_t i = 0; children.IsArray() && i < children.Size(); ++i)
        if (FindComponent(children.At(i), path, type, found, foundPath)) return true;
    return false;
}

// Every object of the file with a component of a type, by path.
void ComponentPaths(engine::JsonNode object, const std::string& parentPath, const std::string& type,
                    std::vector<std::string>& paths) {
    const engine::JsonNode name = object.Member("name");
    const std::string path =
        (parentPath.empty() ? "" : parentPath + "/") + (name.IsString() ? name.AsString() : std::string("Object"));
    const engine::JsonNode components = object.Member("components");
    for (size_t i = 0; components.IsArray() && i < components.Size(); ++i)
        if (components.At(i).Member("type").IsString() && components.At(i).Member("type").AsString() == type)
            paths.push_back(path);
    const engine::JsonNode children = object.Member("children");
    for (size_t i = 0; children.IsArray() && i < children.Size(); ++i) ComponentPaths(children.At(i), path, type, paths);
}

// The loaded value of a number field, defaults included, read through its codec.
double NumberField(const GameManager& gm, const char* name) {
    // An unknown name gives NaN, which fails each comparison. The range checks are therefore
    // written as !(v > 0) rather than v <= 0, so that NaN is reported too.
    const engine::FieldInfo* field = engine::FieldsOf<GameManager>().Find(name);
    if (!field) return std::nan("");
    engine::JsonWriter w;
    field->write(w, &gm);
    // The field is written out as JSON text and parsed back, which spares a case for each number
    // type. Text that does not start with a number reads as 0.
    return std::strtod(w.Text().c_str(), nullptr);
}

class Checker {
public:
    Checker(engine::World& world, engine::SceneLoader& loader, const engine::SpriteLibrary& sprites, engine::JsonNode scene)
        : world_(world), loader_(loader), sprites_(sprites), scene_(scene) {}

    std::vector<LevelFault> Run();

private:
    void Fault(std::string path, std::string message) { faults_.push_back({std::move(path), std::move(message)}); }
    engine::SceneObject* Named(const engine::JsonNode& component, const char* field, const std::string& ownerPath);
    void CheckSettings(const GameManager& gm, const std::string& path, int spawns);
    bool OnSurface(Vec3 p, Vec3& onSurface) const;
    bool MovePointOnSurface(engine::SceneObject& point, Vec3& onSurface);
    bool SpawnPointOnSurface(engine::SceneObject& point, Vec3& onSurface);
    bool Reaches(Vec3 from, Vec3 to);
    void CheckPoints(engine::SceneObject* spawns, engine::SceneObject* movePoints);
    void CheckLinks();
    void CheckBodies(engine::SceneObject& root, const std::string& prefix, const std::string& skipUnder);
    void CheckCharacterTemplate(const engine::JsonNode& gmFile, const std::string& gmPath);
    void CheckPictures(const engine::SceneObject& object);
    void CheckCatalogue(const engine::SceneObject& shopObject, const engine::AssetRef<ShopDataAsset>& catalogue);
    void CheckBodyFile(const std::string& objectPath, const engine::AssetRef<BodyData>& body);
    void CheckRequiredReferences(const engine::SceneObject& root, const std::string& prefix, const std::string& skipUnder);
    void CheckSizes(const engine::SceneObject& root, const std::string& prefix, const std::string& skipUnder);
    bool CheckOneOfEach();
    void CheckFraming(const GameManager& gm);
    void CheckCountDownClear(const PlayerController& player, const engine::Camera& camera);

    engine::World& world_;
    engine::SceneLoader& loader_;
    const engine::SpriteLibrary& sprites_;
    engine::JsonNode scene_;
    std::map<std::string, std::string> idPaths_;
    const engine::NavigationSystem* nav_ = nullptr;
    int hiderAgent_ = 0;
    engine::MaterialTable materials_;              // content/materials.json, for the body files
    std::set<const BodyData*> bodiesChecked_;      // each body file is told once, however many wear it
    std::vector<LevelFault> faults_;
};

// The object a reference field of the file names, or a fault.
engine::SceneObject* Checker::Named(const engine::JsonNode& component, const char* field, const std::string& ownerPath) {
    const engine::JsonNode ref = component.Member(field).Member("ref");
    if (!ref.IsString()) return nullptr;  // an empty required reference: CheckRequiredReferences says so
    const auto it = idPaths_.find(ref.AsString());
    engine::SceneObject* object = it == idPaths_.end() ? nullptr : world_.Find(it->second);
    if (!object) Fault(ownerPath, std::string(field) + ": reference '" + ref.AsString() + "' names nothing in the level");
    return object;
}

void Checker::CheckSettings(const GameManager& gm, const std::string& path, int spawns) {
    const double seekers = NumberField(gm, "_countSeeker");
    // With 8 spawn points 1 to 8 pass, while 0 and 9 are faults. With no spawn points no value can
    // pass.
    if (!(seekers >= 1 && seekers <= spawns))
        Fault(path, "_countSeeker is " + std::to_string(static_cast<int>(seekers)) + ": it must be from 1 to the number of spawn points (" +
                        std::to_string(spawns) + ")");
    // Positive times and speeds: a zero step never counts the clock down, a zero speed never moves.
    for (const char* name : {"MaxTimeGameplay", "_timeStepGamePlay", "_hideSpeed", "_seekSpeed"}) {
        const double v = NumberField(gm, name);
        if (!(v > 0)) Fault(path, std::string(name) + " is " + Number(v) + ": it must be more than 0");
    }
    const double headStart = NumberField(gm, "_timeSeekerStart");
    const double length = NumberField(gm, "MaxTimeGameplay");
    // 5 passes; 0.5 and 2.5 do not. The comparison with the match length comes only after a valid
    // head start and a positive length, so a zero length is not reported a second time here. For a
    // match of 60 s, 59 passes and 60 is a fault.
    if (!(headStart >= 1) || headStart != std::floor(headStart))
        Fault(path, "_timeSeekerStart (the seekers' head start) is " + Number(headStart) +
                        ": it must be whole seconds, at least 1 (the count-down shows one number a second)");
    else if (length > 0 && headStart >= length)
        Fault(path, "_timeSeekerStart (" + std::to_string(static_cast<int>(headStart)) +
                        " s) must be shorter than the match (MaxTimeGameplay " + Number(length) + " s)");
    const double kills = NumberField(gm, "_countKillNPCIsWin");
    // A seeking player wins by catching this many. The player takes one of the
    // _countSeeker places then, so the other AI characters hide; a count above
    // theirs can only be met by catching them all, whatever it says.
    const int hiders = spawns - static_cast<int>(std::clamp(seekers, 1.0, static_cast<double>(spawns))) + 1;
    // With 8 spawn points and _countSeeker 2, hiders is 8 - 2 + 1 = 7, so 1 to 7 pass. The clamp
    // keeps a bad seeker count from spoiling this check as well: 20 seekers on 8 points count as
    // 8, which leaves 1 hider.
    if (!(kills >= 1 && kills <= hiders))
        Fault(path, "_countKillNPCIsWin is " + std::to_string(static_cast<int>(kills)) +
                        ": it must be from 1 to the number of AI hiders in a seeking match (" + std::to_string(hiders) +
                        ": one a spawn point, less the _countSeeker - 1 AI seekers)");
    // Read from the running GameManager, not from the file, so a count raised on the way to READY
    // shows up here too.
    if (NumberField(gm, "_countNPCIsDie") != 0) Fault(path, "_countNPCIsDie must start at 0");
}

// On the hiders' surface: a walkable point close across and up or down.
bool Checker::OnSurface(Vec3 p, Vec3& onSurface) const {
    const float reach = std::hypot(kOnSurfaceAcross, kOnSurfaceUpDown);
    Vec3 found{};
    if (!nav_ || !nav_->SamplePosition(p, reach, 0xffffffffu, &found, hiderAgent_) || Across(found, p) > kOnSurfaceAcross ||
        std::abs(found.y - p.y) > kOnSurfaceUpDown)
        return false;
    onSurface = found;
    return true;
}

const char* const kOffSurface = "is off the hider surface: no walkable point within 0.5 m across and 1 m up or down";

bool Checker::MovePointOnSurface(engine::SceneObject& point, Vec3& onSurface) {
    const Vec3 p = point.GetTransform().Position();
    if (OnSurface(p, onSurface)) return true;
    Fault(point.Path(), "move point at " + Metres(p) + " " + kOffSurface);
    return false;
}

// The game puts a spawn point's character at the point's position inside its
// container, taken as a world position (as if the container stood at the
// origin), so that is the place checked.
bool Checker::SpawnPointOnSurface(engine::SceneObject& point, Vec3& onSurface) {
    const engine::Transform& t = point.GetTransform();
    const Vec3 placed = t.LocalPosition();
    if (OnSurface(placed, onSurface)) return true;
    std::string why = "spawn point at " + Metres(placed) + " " + kOffSurface;
    if (engine::Distance(placed, t.Position()) > 1e-3f && point.Parent())
        why += " (the game places its AI character at the point's position inside " + point.Parent()->Name() +
               ", taken as a world position; " + point.Parent()->Name() + " stands at " +
               Metres(point.Parent()->GetTransform().Position()) + ")";
    Fault(point.Path(), why);
    return false;
}

// Walks and off-mesh links, as an AI hider plans: a walk reaches a link's start,
// the link carries it to its end, from there it walks on. A search over the
// links' ends, with a complete path query for each walk.
bool Checker::Reaches(Vec3 from, Vec3 to) {
    // One entry for each direction a link can be crossed, as start and end, so a two-way link
    // gives two.
    std::vector<std::pair<Vec3, Vec3>> hops;
    for (engine::NavLink* link : nav_->Links()) {
        if (!link->Object().ActiveInHierarchy() || !link->Serves(hiderAgent_)) continue;
        hops.emplace_back(link->StartPosition(), link->EndPosition());
        if (link->Bidirectional()) hops.emplace_back(link->EndPosition(), link->StartPosition());
    }
    // One buffer for all the queries below; each call of walks overwrites it.
    std::vector<Vec3> corners;
    auto walks = [&](Vec3 a, Vec3 b) {
        // A path counts only if its last corner lies at the goal, within the same limits as
        // OnSurface. One that stops short at the edge of an island is no walk.
        return nav_->FindPath(a, b, hiderAgent_, corners) && !corners.empty() && Across(corners.back(), b) <= kOnSurfaceAcross &&
               std::abs(corners.back().y - b.y) <= kOnSurfaceUpDown;
    };
    // Places the hider can stand that are still to be explored: the start, then the landing point
    // of each hop taken.
    std::vector<Vec3> open{from};
    // A hop lands in the same place wherever it was reached from, so taking it once is enough.
    // This also ends the search when two-way links lead back and forth: n hops give at most n + 1
    // places.
    std::vector<bool> used(hops.size(), false);
    while (!open.empty()) {
        const Vec3 at = open.back();
        open.pop_back();
        // Say the spawn is on island A and the goal on B. The first walk fails, the link's start
        // on A is reachable, so its end on B is pushed, and the next round walks from there to the
        // goal.
        if (walks(at, to)) return true;
        for (size_t i = 0; i < hops.size(); ++i)
            if (!used[i] && walks(at, hops[i].first)) {
                used[i] = true;
                open.push_back(hops[i].second);
            }
    }
    return false;
}

void Checker::CheckPoints(engine::SceneObject* spawns, engine::SceneObject* movePoints) {
    std::vector<Vec3> starts;
    std::vector<std::string> startPaths;
    for (int i = 0; spawns && i < spawns->ChildCount(); ++i) {
        Vec3 p;
        if (SpawnPointOnSurface(spawns->Child(i), p)) {
            starts.push_back(p);
            startPaths.push_back(spawns->Child(i).Path());
        }
    }
    if (spawns && spawns->ChildCount() == 0) Fault(spawns->Path(), "the level has no spawn points (one a character)");
    if (spawns && spawns->ChildCount() > kMaxSpawnPoints)
        Fault(spawns->Path(), "the level has " + std::to_string(spawns->ChildCount()) + " spawn points: at most " +
                                  std::to_string(kMaxSpawnPoints) +
                                  " (one AI character each, and every one of them sees, plans and walks each frame)");
    if (movePoints && movePoints->ChildCount() == 0) Fault(movePoints->Path(), "the level has no move points: AI hiders have nowhere to go");
    for (int i = 0; movePoints && i < movePoints->ChildCount(); ++i) {
        engine::SceneObject& point = movePoints->Child(i);
        Vec3 p;
        if (!MovePointOnSurface(point, p)) continue;
        std::string from;
        int unreached = 0;
        for (size_t s = 0; s < starts.size(); ++s)
            if (!Reaches(starts[s], p)) from += (unreached++ ? ", " : "") + startPaths[s];
        if (unreached > 0)
            Fault(point.Path(), "move point cannot be reached on the hider surface from " +
                                    (unreached == static_cast<int>(starts.size()) && unreached > 1 ? "any spawn point (" + from + ")" : from));
    }
}

// A point is covered by an item when a character standing on it is inside the
// item's trigger: within the footprint, and the trigger's height overlapping the
// character's (from its feet up to kBodyHeight).
constexpr float kBodyHeight = 1.8f;

bool Covers(const engine::Collider& c, Vec3 world) {
    // Working in the collider's own space takes care of its rotation and scale, and taking off the
    // centre puts the shape around zero.
    const Vec3 local = c.GetTransform().InverseTransformPoint(world) - c.Center();
    if (auto* box = dynamic_cast<const engine::BoxCollider*>(&c)) {
        const Vec3 half = box->Size() * 0.5f;
        // The point is the character's feet, so it may lie up to a body height below the floor of
        // the box. For a box 2 high at unit scale, feet at -2.5 put the head at -0.7, above the
        // floor at -1, and count as inside.
        return std::abs(local.x) <= half.x && std::abs(local.z) <= half.z && local.y <= half.y && local.y >= -half.y - kBodyHeight;
    }
    if (auto* sphere = dynamic_cast<const engine::SphereCollider*>(&c)) {
        // The sphere is tested as an upright cylinder of its radius, not by its curve.
        const float r = sphere->Radius();
        return std::hypot(local.x, local.z) <= r && local.y <= r && local.y >= -r - kBodyHeight;
    }
    // Other collider shapes cover nothing.
    return false;
}

// Whether another item's trigger reaches into an item's: points spread over the
// first's footprint, at its floor, tested against the second.
bool Overlaps(const Item& a, const Item& b) {
    for (engine::Collider* ca : a.Object().GetComponents<engine::Collider>()) {
        if (!ca->IsTrigger()) continue;
        // Stays zero for a collider that is neither box nor sphere; its samples then all fall on
        // its centre.
        Vec3 half{0, 0, 0};
        if (auto* box = dynamic_cast<const engine::BoxCollider*>(ca)) half = box->Size() * 0.5f;
        // A square with half side 0.7 r has its corners at about 0.99 r, so the samples stay
        // within the sphere's circle.
        if (auto* sphere = dynamic_cast<const engine::SphereCollider*>(ca)) half = Vec3{1, 1, 1} * sphere->Radius() * 0.7f;
        // Six steps give 7 by 7 points, with the factor running from -1 to 1 in thirds. A box 3 m
        // wide is sampled at 0.5 m intervals.
        constexpr int kSteps = 6;
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; j <= kSteps; ++j) {
                const Vec3 local = ca->Center() + Vec3{half.x * (2.0f * i / kSteps - 1), -half.y, half.z * (2.0f * j / kSteps - 1)};
                const Vec3 p = ca->GetTransform().TransformPoint(local);
                for (engine::Collider* cb : b.Object().GetComponents<engine::Collider>())
                    if (cb->IsTrigger() && Covers(*cb, p)) return true;
            }
    }
    return false;
}

// The crossing an AI makes is the kind of the last item it entered, so each end
// it can start from must lie inside a jump-point or a teleport item: walking onto
// the link's start is then walking into the item. A teleport item must lead
// where the link does.
void Checker::CheckLinks() {
    std::vector<Item*> items;
    std::vector<engine::SceneObject*> stack;
    for (int r = 0; r < world_.RootCount(); ++r) stack.push_back(&world_.Root(r));
    while (!stack.empty()) {
        engine::SceneObject* o = stack.back();
        stack.pop_back();
        // ActiveInHierarchy also rules out items whose parent is switched off. Children are pushed
        // either way and judged for themselves.
        if (auto* item = o->GetComponent<Item>(); item && o->ActiveInHierarchy()) items.push_back(item);
        for (int i = 0; i < o->ChildCount(); ++i) stack.push_back(&o->Child(i));
    }
    for (engine::NavLink* link : nav_->Links()) {
        const std::string path = link->Object().Path();
        // Checks one end as a place to set off from. A return leaves this lambda alone, so the
        // link's other end is still checked.
        auto checkEnd = [&](Vec3 start, Vec3 end, const char* which) {
            std::vector<Item*> covering;
            for (Item* item : items) {
                if (item->TypeItem != ItemType::JUMP_POINT && item->TypeItem != ItemType::TELEPORT) continue;
                for (engine::Collider* c : item->Object().GetComponents<engine::Collider>())
                    if (c->IsTrigger() && Covers(*c, start)) {
                        covering.push_back(item);
                        // One trigger is enough; without the break an item with two would be
                        // listed twice.
                        break;
                    }
            }
            if (covering.empty()) {
                Fault(path, std::string("off-mesh link ") + which + " " + Metres(start) +
                                " is not inside a jump-point or teleport item: an AI reaches it without being told how to cross");
                return;
            }
            // Items of the same kind agree on how to cross, so several of them at one end are no
            // fault.
            if (covering.size() > 1 && covering[0]->TypeItem != covering[1]->TypeItem) {
                Fault(path, std::string("off-mesh link ") + which + " " + Metres(start) + " lies in both " + covering[0]->Object().Path() +
                                " and " + covering[1]->Object().Path() + ": the kind of crossing depends on which is entered last");
                return;
            }
            const Item& item = *covering[0];
            // Any other item (but a door, which tells nothing) entered while inside
            // this one would be the last entered at the link: it must not overlap.
            for (Item* other : items) {
                if (other == &item || other->TypeItem == ItemType::DOOR || other->TypeItem == item.TypeItem) continue;
                if (Overlaps(item, *other)) {
                    Fault(path, std::string("off-mesh link ") + which + " item " + item.Object().Path() + " overlaps " +
                                    other->Object().Path() + " (" + std::string(engine::EnumText(other->TypeItem)) +
                                    "): entered last, it makes the crossing another kind");
                    return;
                }
            }
            // The target may lie up to 1.5 m from the link's far end, height included. For an end
            // at (4, 0, 0), a target at (5, 0, 1) is 1.41 m away and passes; (6, 0, 0) does not.
            if (item.TypeItem == ItemType::TELEPORT) {
                const auto& target = item.LinkTransform();
                if (!target)
                    Fault(item.Object().Path(), "teleport item at the start of " + path + " has no _linkTranf: it sends nobody anywhere");
                else if (engine::Distance(target->Position(), end) > 1.5f)
                    Fault(item.Object().Path(), "teleport item sends characters to " + Metres(target->Position()) + ", but the link " +
                                                    path + " ends at " + Metres(end));
            }
        };
        checkEnd(link->StartPosition(), link->EndPosition(), "start");
        // On a two-way link the far end is a start as well, so the same check runs with the ends
        // swapped.
        if (link->Bidirectional()) checkEnd(link->EndPosition(), link->StartPosition(), "end");
    }
}

std::string ScreenPlace(engine::Vec2 p) {
    char text[48];
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", p.x, p.y);
    return text;
}

// The first picture of the match as a player sees it, at each window shape:
// the camera looks the way the joystick moves, and the player stands inside
// the safe area of the picture. The camera keeps this offset all match.
void Checker::CheckFraming(const GameManager& gm) {
    const CameraManager* rig = CameraManager::Instance(world_).Get();
    if (!rig) {
        Fault("level", "the level has no CameraManager: the camera never follows the player");
        return;
    }
    const engine::Camera* camera = rig->MainCamera().Get();
    if (!camera) {
        Fault(rig->Object().Path(), "CameraManager's _mainCamera names no camera: nobody sees the level");
        return;
    }
    const PlayerController* player = gm.PlayerCtrl().Get();
    if (!player) return;  // the settings check has said so
    const std::string cameraPath = camera->Object().Path(), playerPath = player->Object().Path();
    if (!rig->IsFollowTarget() || rig->TargetTranform().Get() != &player->GetTransform())
        Fault(rig->Object().Path(), "the camera does not follow the player " + playerPath +
                                        " (_isFollowTarget, _targetTranform): the player walks out of the picture");
    // The joystick moves the player in world axes, its up along +z: a camera
    // looking any other way turns the stick against the screen.
    const Vec3 ahead = camera->GetTransform().Rotation() * engine::kForward;
    const float yaw = std::atan2(ahead.x, ahead.z) * engine::kRadToDeg;
    if (std::hypot(ahead.x, ahead.z) < 0.05f || std::abs(yaw) > 1)
        Fault(cameraPath, "the camera looks along yaw " + Number(std::round(yaw)) +
                              " degrees: the joystick's up moves the player along +z, so the camera must look along +z (yaw 0)");
    const Vec3 offset = camera->GetTransform().Position() - player->GetTransform().Position();
    for (const FramingScreen& screen : kFramingScreens) {
        const PlayerInPicture seen = ProjectPlayer(*camera, player->Object(), screen.Aspect());
        if (seen.Inside()) continue;
        const std::string size = std::to_string(screen.width) + " x " + std::to_string(screen.height);
        if (!seen.ahead) {
            Fault(cameraPath, "at " + size + " the player " + playerPath + " is behind the camera (the camera stands " +
                                  Metres(offset) + " from it): nobody sees it all match");
            continue;
        }
        Fault(cameraPath, "at " + size + " the player " + playerPath + " is outside the safe area of the picture: feet at " +
                              ScreenPlace(seen.feet) + ", head at " + ScreenPlace(seen.head) + ", reaching x " +
                              Number(std::round(seen.lo.x * 100) / 100) + " to " + Number(std::round(seen.hi.x * 100) / 100) +
                              ", y " + Number(std::round(seen.lo.y * 100) / 100) + " to " +
                              Number(std::round(seen.hi.y * 100) / 100) + " (it must stay within x " + Number(kSafeArea.left) +
                              " to " + Number(kSafeArea.right) + ", y " + Number(kSafeArea.bottom) + " to " +
                              Number(kSafeArea.top) + "); the camera stands " + Metres(offset) +
                              " from the player: place the rig from the player's start");
    }
    CheckCountDownClear(*player, *camera);
}

// The count-down runs while a hider player takes its first steps, and the
// end-of-match message stands over the moment the player was caught: neither may
// hide the player.
void Checker::CheckCountDownClear(const PlayerController& player, const engine::Camera& camera) {
    const CanvasManager* canvas = CanvasManager::Instance(world_).Get();
    engine::UISystem* ui = engine::UISystem::Of(world_);
    if (!canvas || !ui) return;
    const engine::TextLabel* countDown = canvas->CountStartLabel().Get();
    const struct {
        const engine::SceneObject* object;
        const char* what;
    } overlays[] = {{countDown ? &countDown->Object() : nullptr, "the count-down label"},
                    {canvas->EndGameMessageObject().Get(), "the end-of-match message"}};
    const engine::Vec2 was = ui->ScreenSize();
    for (const auto& overlay : overlays) {
        const engine::UIRect* rect = overlay.object ? overlay.object->GetComponent<engine::UIRect>() : nullptr;
        if (!rect) continue;
        for (const FramingScreen& screen : kFramingScreens) {
            const engine::Vec2 size(static_cast<float>(screen.width), static_cast<float>(screen.height));
            ui->SetScreenSize(size);
            const PlayerInPicture seen = ProjectPlayer(camera, player.Object(), screen.Aspect());
            // Both in UI pixels from the bottom left.
            const engine::Vec2 lo = (seen.lo + 1.0f) * 0.5f * size, hi = (seen.hi + 1.0f) * 0.5f * size;
            const engine::Vec2 a = rect->ScreenMin(), b = rect->ScreenMax();
            if (seen.ahead && lo.x < b.x && a.x < hi.x && lo.y < b.y && a.y < hi.y)
                Fault(overlay.object->Path(), "at " + std::to_string(screen.width) + " x " + std::to_string(screen.height) + " " +
                                                  overlay.what + " covers the player " + player.Object().Path());
        }
    }
    ui->SetScreenSize(was);
}

// A body container shows one body at a time and the shop swaps between them:
// fewer than two leaves nothing to choose.
void Checker::CheckBodies(engine::SceneObject& root, const std::string& prefix, const std::string& skipUnder) {
    const std::string path = root.Path();
    // The added slash limits the skip to what lies beneath: with "Level/NPCs" to skip,
    // "Level/NPCs/A" is passed over, but "Level/NPCs2" and the container itself are checked.
    if (!skipUnder.empty() && path.rfind(skipUnder + "/", 0) == 0) return;
    if (root.Name() == "Bodies" && root.ChildCount() < 2)
        Fault(prefix + path, "body container has " + std::to_string(root.ChildCount()) + " children: it needs at least two");
    for (int i = 0; i < root.ChildCount(); ++i) CheckBodies(root.Child(i), prefix, skipUnder);
}

// Every picture the screens name is one of the sprite table's (whose files the
// checker has read: a session for the checker reads every picture), hidden
// screens too; the shop's catalogue too.
void Checker::CheckPictures(const engine::SceneObject& object) {
    for (const engine::UIImage* image : object.GetComponents<engine::UIImage>())
        if (!image->Sprite().empty() && !sprites_.Knows(image->Sprite()))
            Fault(object.Path(), "sprite '" + image->Sprite() + "' is not in " + engine::kSpriteTablePath +
                                     ": it would be drawn as a plain rectangle");
    if (const auto* shop = object.GetComponent<UIShopController>()) CheckCatalogue(object, shop->Catalogue());
    if (const auto* model = object.GetComponent<BodyModel>()) CheckBodyFile(object.Path(), model->BodyFile());
    for (int i = 0; i < object.ChildCount(); ++i) CheckPictures(object.Child(i));
}

// A body file's parts are drawn in materials the content has. Without a
// material table (a bare test folder) there is nothing to hold them to.
void Checker::CheckBodyFile(const std::string& objectPath, const engine::AssetRef<BodyData>& body) {
    if (!body || materials_.All().empty() || !bodiesChecked_.insert(body.Get()).second) return;
    if (const std::string fault = UnknownBodyMaterial(*body, materials_); !fault.empty())
        Fault(objectPath, body.Path() + ": " + fault + ": the part would be drawn in the default material");
}

// Each entry of the catalogue has its picture and its body: the player can wear what the shop sells.
void Checker::CheckCatalogue(const engine::SceneObject& shopObject, const engine::AssetRef<ShopDataAsset>& catalogue) {
    if (!catalogue) return;
    const auto& entries = catalogue->ListItemData;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string entry = catalogue.Path() + ": entry " + std::to_string(i) + " '" + entries[i].ItemName + "'";
        if (!entries[i].Body) Fault(shopObject.Path(), entry + " names no body file (Body): the player cannot wear it");
        CheckBodyFile(shopObject.Path(), entries[i].Body);
        if (!entries[i].Sprite.empty() && !sprites_.Knows(entries[i].Sprite))
            Fault(shopObject.Path(), entry + ": sprite '" + entries[i].Sprite + "' is not in " + engine::kSpriteTablePath);
    }
}

// The AI character template, staged apart: its copies in the world would repeat
// each fault once a character.
void Checker::CheckCharacterTemplate(const engine::JsonNode& gmFile, const std::string& gmPath) {
    const engine::JsonNode tmpl = gmFile.Member("_NPCPrefab").Member("template");
    if (!tmpl.IsString()) return;
    std::string error;
    auto data = loader_.GetTemplate(tmpl.AsString(), error);
    std::unique_ptr<engine::SceneObject> copy = data ? loader_.StageTemplate(world_, *data, error) : nullptr;
    if (!copy) {
        Fault(tmpl.AsString(), "cannot read the AI character template: " + error);
        return;
    }
    if (!copy->GetComponent<EnemyController>()) {
        Fault(gmPath, "_NPCPrefab names " + tmpl.AsString() + ", whose root '" + copy->Name() +
                          "' has no EnemyController: it is not an AI character (templates/ai_character.json is), so "
                          "no AI character can be made from it");
        return;
    }
    const std::string prefix = tmpl.AsString() + ": ";
    CheckBodies(*copy, prefix, "");
    CheckRequiredReferences(*copy, prefix, "");
    CheckSizes(*copy, prefix, "");
}

// References a level cannot play without (marked Required() where the component
// describes its fields), empty: each is a fault at its object.
void Checker::CheckRequiredReferences(const engine::SceneObject& root, const std::string& prefix,
                                      const std::string& skipUnder) {
    for (const engine::EmptyRequiredField& f : engine::FindEmptyRequiredFields(root, loader_.Registry(), skipUnder))
        Fault(prefix + f.path, f.component + ": " + f.field + " names nothing: the level cannot play without it");
}

// Sizes of colliders and looks below 0: a collider turned inside out blocks and
// triggers nothing a character meets, and a look drawn inside out is not seen.
void Checker::CheckSizes(const engine::SceneObject& root, const std::string& prefix, const std::string& skipUnder) {
    const std::string path = root.Path();
    if (!skipUnder.empty() && (path == skipUnder || path.rfind(skipUnder + "/", 0) == 0)) return;
    auto negative = [](Vec3 v) { return v.x < 0 || v.y < 0 || v.z < 0; };
    auto fault = [&](const char* what, const std::string& value) {
        Fault(prefix + path, std::string(what) + " is " + value + ": sizes must be 0 or more");
    };
    if (const auto* box = root.GetComponent<engine::BoxCollider>(); box && negative(box->Size()))
        fault("BoxCollider size", Metres(box->Size()));
    if (const auto* sphere = root.GetComponent<engine::SphereCollider>(); sphere && sphere->Radius() < 0)
        fault("SphereCollider radius", Number(sphere->Radius()));
    if (const auto* capsule = root.GetComponent<engine::CapsuleCollider>();
        capsule && (capsule->Radius() < 0 || capsule->Height() < 0))
        fault("CapsuleCollider radius or height", Number(capsule->Radius()) + " and " + Number(capsule->Height()));
    if (const auto* look = root.GetComponent<engine::Look>(); look && negative(look->Size()))
        fault("Look size", Metres(look->Size()));
    for (int i = 0; i < root.ChildCount(); ++i) CheckSizes(root.Child(i), prefix, skipUnder);
}

// The managers a match has one of. A second GameManager on the same object
// destroys that object as it starts, the first with it, so the level is left
// with none: say there are two.
bool Checker::CheckOneOfEach() {
    const engine::JsonNode objects = scene_.Member("objects");
    bool clean = true;
    for (const char* type : {"GameManager", "MapManager", "AudioManager", "CameraManager"}) {
        std::vector<std::string> paths;
        for (size_t i = 0; objects.IsArray() && i < objects.Size(); ++i) ComponentPaths(objects.At(i), "", type, paths);
        if (paths.size() < 2) continue;
        std::string where;
        for (size_t i = 0; i < paths.size(); ++i)
            where += (i == 0 ? "'" : i + 1 == paths.size() ? " and '" : ", '") + paths[i] + "'";
        Fault(paths[0], "the level has " + std::to_string(paths.size()) + " " + type + " components (on " + where +
                            "): a match has one; the second destroys its own object as it starts");
        clean = false;
    }
    return clean;
}

std::vector<LevelFault> Checker::Run() {
    const engine::JsonNode objects = scene_.Member("objects");
    for (size_t i = 0; objects.IsArray() && i < objects.Size(); ++i) CollectIds(objects.At(i), "", idPaths_);

    engine::JsonNode gmFile;
    std::string gmPath;
    for (size_t i = 0; objects.IsArray() && i < objects.Size() && gmPath.empty(); ++i)
        FindComponent(objects.At(i), "", "GameManager", gmFile, gmPath);
    const bool oneOfEach = CheckOneOfEach();
    GameManager* gm = GameManager::Instance(world_).Get();
    if (gmPath.empty() || !gm) {
        if (oneOfEach) Fault("level", "the level has no GameManager: nothing runs a match");
        return faults_;
    }
    // The managers the match calls on at every turn: without them it never ends.
    if (!AudioManager::Instance(world_))
        Fault("level", "the level has no AudioManager: every sound the match asks for fails, and no match ends");
    if (!CanvasManager::Instance(world_))
        Fault("level", "the level has no CanvasManager (templates/screens.json brings one): no screen comes up, so no "
                       "match starts");
    engine::SceneObject* spawns = Named(gmFile, "_transfParrentSpwanNPCPoint", gmPath);
    engine::SceneObject* movePoints = Named(gmFile, "_transfParrentMovePoints", gmPath);
    engine::SceneObject* npcs = Named(gmFile, "_transfNPCParrent", gmPath);
    Named(gmFile, "_playerCtrl", gmPath);
    // The AI characters under their parent are copies of the template, checked once on its own below.
    const std::string skip = npcs ? npcs->Path() : "";
    for (int r = 0; r < world_.RootCount(); ++r) {
        CheckRequiredReferences(world_.Root(r), "", skip);
        CheckSizes(world_.Root(r), "", skip);
    }
    CheckSettings(*gm, gmPath, spawns ? spawns->ChildCount() : 0);
    CheckFraming(*gm);

    // The hiders' surface is the one the MapManager names.
    engine::JsonNode mapFile;
    std::string mapPath;
    for (size_t i = 0; objects.IsArray() && i < objects.Size() && mapPath.empty(); ++i)
        FindComponent(objects.At(i), "", "MapManager", mapFile, mapPath);
    nav_ = engine::NavigationSystem::Of(world_);
    if (mapPath.empty()) {
        Fault("level", "the level has no MapManager: its navigation surfaces are never built");
        nav_ = nullptr;
    } else if (engine::SceneObject* hider = Named(mapFile, "_navMeshSurfaceHider", mapPath)) {
        auto* surface = hider->GetComponent<engine::NavMeshSurface>();
        if (!surface || !surface->IsBuilt()) {
            Fault(hider->Path(), "the hider surface was not built" +
                                     (surface && !surface->BuildFailure().empty() ? ": " + surface->BuildFailure() : ""));
            nav_ = nullptr;
        } else {
            hiderAgent_ = surface->AgentTypeIndex();
        }
        if (engine::SceneObject* seeker = Named(mapFile, "_navMeshSurfaceSeeker", mapPath)) {
            auto* s = seeker->GetComponent<engine::NavMeshSurface>();
            if (s && !s->IsBuilt() && !s->BuildFailure().empty())
                Fault(seeker->Path(), "the seeker surface was not built: " + s->BuildFailure());
        }
    } else {
        nav_ = nullptr;
    }
    if (nav_) {
        CheckPoints(spawns, movePoints);
        CheckLinks();
    }
    for (int r = 0; r < world_.RootCount(); ++r) CheckBodies(world_.Root(r), "", skip);
    CheckCharacterTemplate(gmFile, gmPath);
    if (std::string error; !engine::LoadMaterials(loader_.GetContent(), materials_, error)) Fault("content", error);
    for (int r = 0; r < world_.RootCount(); ++r) CheckPictures(world_.Root(r));
    return faults_;
}

}  // namespace

std::vector<LevelFault> CheckLoadedLevel(engine::World& world, engine::SceneLoader& loader,
                                         const engine::SpriteLibrary& sprites, engine::JsonNode scene) {
    return Checker(world, loader, sprites, scene).Run();
}

bool RunLevelToReady(engine::World& world, double seconds) {
    const double until = world.GetTime().gameTime + seconds;
    while (world.GetTime().gameTime < until) {
        world.RunFrame(engine::Time::kDefaultFrameTime);
        if (GameManager* gm = GameManager::Instance(world).Get(); gm && gm->GameStatus() == GameState::READY) return true;
    }
    return false;
}

std::vector<LevelFault> CheckLevel(const std::string& contentRoot, int buildIndex, const std::string& sceneFile,
                                   std::string& label) {
    label = sceneFile;
    engine::SessionOptions options;
    options.components = &GameComponentTypes();
    options.contentRoot = contentRoot;
    options.sceneFile = sceneFile;
    options.readPictures = true;  // a broken picture is a fault the window would meet
    engine::HostSession session;
    std::string error;
    if (!session.Open(options, error)) return {{sceneFile.empty() ? "content" : sceneFile, error}};
    if (sceneFile.empty()) label = session.Loader().ScenePath(buildIndex);

    // The file as written, for the objects the settings name.
    engine::JsonDocument document;
    bool read = false;
    if (sceneFile.empty()) {
        read = session.GetContent().ReadJson(label, document, error);
    } else {
        std::string text;
        read = engine::ReadFileText(sceneFile, text, error) && document.Parse(text, error);
    }
    if (!read) return {{"", "cannot read the level: " + error}};

    engine::World world;
    engine::SystemOptions systems;
    systems.sounds = &session.Sounds();
    engine::InstallSystems(world, session.Settings(), systems);
    engine::InstallPreferences(world, &session.SavedData());
    world.GetRandom().Seed(1);
    world.SetSceneSource(&session.Loader());
    if (!world.LoadSceneNow(sceneFile.empty() ? buildIndex : 0, &error)) return {{"", "the level does not load: " + error}};
    // Without a GameManager nothing becomes READY: the checker says why. A
    // match that does not get there is a fault, and the rest is checked as it stands.
    const engine::ErrorTally errors;
    std::vector<LevelFault> faults;
    if (!RunLevelToReady(world) && GameManager::Instance(world))
        faults.push_back({"", "the match never became READY within 10 seconds of game time" +
                                  (errors.Errors() > 0
                                       ? " (" + engine::ErrorsLoggedText(errors.Errors(), errors.FirstError()) + ")"
                                       : std::string())});
    for (LevelFault& f : CheckLoadedLevel(world, session.Loader(), session.Sprites(), document.Root())) faults.push_back(std::move(f));
    return faults;
}

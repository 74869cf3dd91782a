/*
 * Writes a match as scene text, loads it into a test world and drives it by hand. MatchScene turns
 * a MatchSetup into JSON objects that point at one another by id, and the MatchWorld constructor
 * loads that text. The stepping helpers build on each other: ToRelease calls StartIn, which calls
 * ToReady first. The other helpers work on the game manager's own lists, so what they find depends
 * on how far the match has come.
 */
#include "tests/support/match_world.h"

#include "engine/render/render_system.h"

#include <nlohmann/json.hpp>

namespace test {

namespace {

using Json = nlohmann::ordered_json;

Json Position(engine::Vec3 p) { return Json::array({p.x, p.y, p.z}); }

// Children are numbered from 1, so the prefix "Spawn" gives Spawn1, Spawn2 and on. `at` goes to
// the container alone and is not added to the points. An empty list, the default for move points,
// still gives a container that refs can name.
Json Points(const std::string& id, const std::string& name, const std::string& prefix,
            const std::vector<engine::Vec3>& points, engine::Vec3 at = {0, 0, 0}) {
    Json children = Json::array();
    for (size_t i = 0; i < points.size(); ++i)
        children.push_back({{"name", prefix + std::to_string(i + 1)}, {"position", Position(points[i])}});
    return {{"id", id}, {"name", name}, {"position", Position(at)}, {"children", children}};
}

}  // namespace

std::string MatchScene(const MatchSetup& s) {
    Json objects = Json::array();
    // The four refs here name ids of objects pushed further down; an id changed there must change
    // here too. In these braced lists, pairs that start with a string become a JSON object and
    // other lists an array, so the extra braces around a single component keep "components" an
    // array.
    objects.push_back({{"id", "game"},
                       {"name", "GameManager"},
                       {"components",
                        {{{"type", "GameManager"},
                          {"MaxTimeGameplay", s.maxTime},
                          {"_timeStepGamePlay", s.step},
                          {"_timeSeekerStart", s.headStart},
                          {"_hideSpeed", s.hideSpeed},
                          {"_seekSpeed", s.seekSpeed},
                          {"_countSeeker", s.countSeeker},
                          {"_countKillNPCIsWin", s.countKill},
                          {"_countNPCIsDie", 0},
                          {"_timeFreeSpeedAndViewEndGame", s.speedUpAt},
                          {"_timeIncreaseSpeedEndGame", s.speedUpFor},
                          {"_playerCtrl", {{"ref", "player"}}},
                          {"_NPCPrefab", {{"template", "templates/ai_character.json"}}},
                          {"_transfNPCParrent", {{"ref", "npcs"}}},
                          {"_transfParrentMovePoints", {{"ref", "move_points"}}},
                          {"_transfParrentSpwanNPCPoint", {{"ref", "spawn_points"}}}}}}});
    // Both surfaces collect the same layers; their settings differ only in agentTypeIndex.
    const Json layers = Json::array({"Ground", "Wall", "Water", "Crate"});
    objects.push_back(
        {{"name", "Navigation"},
         {"components",
          {{{"type", "MapManager"},
            {"_navMeshSurfaceHider", {{"ref", "hider_surface"}}},
            {"_navMeshSurfaceSeeker", {{"ref", "seeker_surface"}}}}}},
         {"children",
          {{{"id", "hider_surface"},
            {"name", "HiderSurface"},
            {"components", {{{"type", "NavMeshSurface"}, {"agentTypeIndex", 0}, {"collectLayers", layers}}}}},
           {{"id", "seeker_surface"},
            {"name", "SeekerSurface"},
            {"components", {{{"type", "NavMeshSurface"}, {"agentTypeIndex", 1}, {"collectLayers", layers}}}}}}}});
    objects.push_back(
        {{"name", "Audio"},
         {"components",
          {{{"type", "AudioManager"},
            {"_musicPlayer", {{"ref", "music"}}},
            {"_soundPlayer", {{"ref", "sound"}}},
            {"_btnSound", "click"},
            {"_npcDieSound", "caught"},
            {"_cuePlayer", {{"ref", "cues"}}}}}},
         {"children",
          {{{"id", "music"},
            {"name", "Music"},
            {"components", {{{"type", "AudioPlayer"}, {"clip", "music"}, {"loop", true}, {"volume", 0.6}}}}},
           {{"id", "sound"}, {"name", "Sound"}, {"components", {{{"type", "AudioPlayer"}}}}},
           {{"id", "cues"}, {"name", "Cues"}, {"components", {{{"type", "AudioPlayer"}}}}}}}});
    objects.push_back({{"name", "Ads"}, {"components", {{{"type", "MobileFullVideo"}}}}});
    objects.push_back({{"name", "RewardAds"}, {"components", {{{"type", "MobileRewardVideoAd"}}}}});
    // With the default setup the rig starts at (0, 0.05, -15) + (0, 12.95, -9) = (0, 13, -24). Its
    // camera ref names the rig itself, since the Camera component sits on the same object.
    objects.push_back({{"id", "rig"},
                       {"name", "CameraRig"},
                       {"position", Position(s.player + s.cameraOffset)},
                       {"rotation", Position(s.cameraTurn)},
                       {"components",
                        {{{"type", "Camera"}, {"fieldOfView", 55}},
                         {{"type", "CameraManager"},
                          {"_mainCamera", {{"ref", "rig"}}},
                          {"_isFollowTarget", true},
                          {"_targetTranform", {{"ref", "player"}}},
                          {"_isSmoothes", true},
                          {"_smooth", 8},
                          {"_maxLag", 2}}}}});
    // Half of the 0.5 height above a centre at y -0.25 puts the top at y 0. The 44 across reaches
    // 22 each way, beyond the default spawns at 15.
    objects.push_back({{"name", "Ground"},
                       {"tag", "Plane"},
                       {"layer", "Ground"},
                       {"position", Position({0, -0.25f, 0})},
                       {"components", {{{"type", "BoxCollider"}, {"size", Json::array({44, 0.5, 44})}}}}});
    objects.push_back(Points("spawn_points", "SpawnPoints", "Spawn", s.spawns, s.spawnParent));
    objects.push_back(Points("move_points", "MovePoints", "Point", s.movePoints));
    objects.push_back({{"id", "npcs"}, {"name", "NPCs"}});
    // The name given here is the one MatchWorld::player() searches for.
    objects.push_back({{"template", "templates/player.json"}, {"id", "player"}, {"name", "Player"},
                       {"position", Position(s.player)}});
    objects.push_back({{"template", "templates/screens.json"}, {"id", "screens"}});
    // The brackets turn the comma-separated objects into one array; a trailing comma makes the
    // parse throw.
    if (!s.extraObjects.empty())
        for (Json& extra : Json::parse("[" + s.extraObjects + "]")) objects.push_back(std::move(extra));
    const Json scene = {{"format", "hideseek-scene"}, {"name", "Arena"}, {"objects", objects}};
    return scene.dump(1);
}

MatchSetup StandStill() {
    MatchSetup s;
    s.hideSpeed = 0;
    s.seekSpeed = 0;
    return s;
}

MatchSetup EndingArena(int spawns) {
    MatchSetup s = StandStill();
    s.maxTime = 4;
    s.headStart = 1;
    s.countSeeker = 2;
    s.countKill = 3;
    s.spawns.resize(static_cast<size_t>(spawns));
    // Every point is overwritten, so none of the default spawns remain. x runs from -15 in steps
    // of 6: the sixth point is at 15 and the seventh at 21, while an eighth, at 27, would lie
    // beyond the ground's edge at 22.
    for (int i = 0; i < spawns; ++i) s.spawns[static_cast<size_t>(i)] = {-15.0f + 6.0f * static_cast<float>(i), 0, 15};
    return s;
}

MatchWorld::MatchWorld(const MatchSetup& setup)
    : TestWorld(setup.contentRoot.empty() ? ShippedContentRoot() : setup.contentRoot) {
    // A renderer that is never started draws nothing, but the looks are built and moved as in a window.
    if (setup.drawn) world().AddSystem<engine::RenderSystem>(world());
    // Loading comes last, so that a render system is already in the world when the scene's objects
    // are made.
    LoadText(MatchScene(setup));
}

GameManager& MatchWorld::gm() { return *GameManager::Instance(world()); }

PlayerController& MatchWorld::player() { return *Find("Player").GetComponent<PlayerController>(); }

// The static cast is unchecked and relies on ListNPCCtrl holding nothing but EnemyControllers.
std::vector<EnemyController*> MatchWorld::AI() {
    std::vector<EnemyController*> all;
    for (auto& npc : gm().ListNPCCtrl) all.push_back(static_cast<EnemyController*>(npc.Get()));
    return all;
}

// The condition is tested before each step, so a world that is already ready is not advanced. The
// limit of 600 steps makes a match that never gets ready fail the assertion instead of hanging the
// test.
void MatchWorld::ToReady() {
    auto ready = [&] { return gm().GameStatus() == GameState::READY && Find("Screens/StartScreen").ActiveSelf(); };
    for (int i = 0; i < 600 && !ready(); ++i) Step();
    ASSERT_EQ(gm().GameStatus(), GameState::READY);
}

void MatchWorld::StartIn(GameMode mode) {
    ToReady();
    gm().StartGame(mode);
}

void MatchWorld::ToRelease(GameMode mode) {
    StartIn(mode);
    // The extra 0.05 s carries the clock past the release moment instead of stopping right on it:
    // a head start of 3 steps 3.05 s.
    StepSeconds(gm().TimeSeekerStart() + 0.05);
}

void MatchWorld::Place(NPCController& character, engine::Vec3 position) {
    character.GetTransform().SetPosition(position);
    // The player, or an enemy without an agent, is moved by its transform alone.
    if (auto* enemy = dynamic_cast<EnemyController*>(&character))
        if (enemy->Agent()) enemy->Agent()->Warp(position);
}

int MatchWorld::CatchHiders(int aiHiders, bool player) {
    // front() needs a seeker in the list, so call this only once the match has one.
    NPCController* seeker = gm().ListSeekerCtrl.front().Get();
    // The AI hiders are gathered before the first catch, so the loop below does not walk the
    // game's list while KillNPC runs.
    std::vector<NPCController*> ai;
    for (auto& h : gm().ListHiderCtrl)
        if (h.Get() != &this->player()) ai.push_back(h.Get());
    // With four AI hiders, -1 catches four and 0 none; a count above four would index past the
    // end. The player is not in the returned number.
    const int catches = aiHiders < 0 ? static_cast<int>(ai.size()) : aiHiders;
    for (int i = 0; i < catches; ++i) seeker->KillNPC(ai[static_cast<size_t>(i)]);
    if (player) seeker->KillNPC(&this->player());
    return catches;
}

}  // namespace test

#pragma once
// The level checker: faults a player would meet on a level, found before anyone
// plays it. Spawn and move points off the hiders' surface or out of reach, off-mesh
// links with no item to say how to cross them, match settings out of range, body
// containers with too few bodies, and scenes that do not load at all.
// docs/making-a-level.md lists the rules.

#include <string>
#include <vector>

#include "engine/io/json_node.h"

namespace engine {
class SceneLoader;
class SpriteLibrary;
class World;
}  // namespace engine

// One fault: where (an object's path, or the file) and what is wrong.
struct LevelFault {
    std::string path;
    std::string message;
};

// The most spawn points a level may have: twice the largest level we ship.
inline constexpr int kMaxSpawnPoints = 32;

// How near a point must lie to the hiders' surface to count as on it.
inline constexpr float kOnSurfaceAcross = 0.5f;  // metres, horizontally
inline constexpr float kOnSurfaceUpDown = 1.0f;  // metres, vertically

// Checks a level that is loaded in `world` and has run until its match is READY
// (RunLevelToReady). `scene` is the level's file as read, for what the loaded
// objects no longer tell: which objects the match settings name.
std::vector<LevelFault> CheckLoadedLevel(engine::World& world, engine::SceneLoader& loader,
                                         const engine::SpriteLibrary& sprites, engine::JsonNode scene);

// Runs frames of 1/60 s until the level's match is READY (its navigation built,
// its characters placed), as the game does before the start screen; false after
// `seconds` of game time.
bool RunLevelToReady(engine::World& world, double seconds = 10);

// Opens the content folder, loads a level of its build (or a scene file when
// `sceneFile` is not empty), runs it to READY and checks it. `label` is set to the
// level's content path. A scene that does not load is one fault with the loader's message.
std::vector<LevelFault> CheckLevel(const std::string& contentRoot, int buildIndex, const std::string& sceneFile,
                                   std::string& label);

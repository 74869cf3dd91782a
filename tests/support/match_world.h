#pragma once
// A match on a flat test arena, built from the shipped character and screen
// templates: the match settings, spawn points, move points and any extra
// objects are the test's own. Time is stepped by hand like every test world.

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "game/ai/enemy_controller.h"
#include "game/characters/player_controller.h"
#include "game/match/game_manager.h"
#include "tests/support/test_world.h"

namespace test {

struct MatchSetup {
    float maxTime = 60;
    float step = 1;
    int headStart = 3;
    float hideSpeed = 3;
    float seekSpeed = 3;
    int countSeeker = 2;
    int countKill = 3;
    float speedUpAt = 10;
    float speedUpFor = 5;
    // Spread far enough apart that nobody sees or touches anybody at the start.
    std::vector<engine::Vec3> spawns = {{-15, 0, -15}, {15, 0, -15}, {-15, 0, 15}, {15, 0, 15}, {0, 0, 15}};
    // Where the spawn points' container stands. The game places each AI
    // character at its point's position inside the container.
    engine::Vec3 spawnParent{0, 0, 0};
    std::vector<engine::Vec3> movePoints;
    engine::Vec3 player{0, 0.05f, -15};
    // The follow camera's rig: where it stands from the player and how it is turned (pitch, yaw, roll).
    engine::Vec3 cameraOffset{0, 12.95f, -9};
    engine::Vec3 cameraTurn{52, 0, 0};
    // Further scene objects, as JSON objects separated by commas.
    std::string extraObjects;
    // As in a window: the characters' bodies and effects are built and move.
    bool drawn = false;
    // Another content folder than the shipped one (a copy with a change).
    std::string contentRoot;
};

// The scene text of the arena.
std::string MatchScene(const MatchSetup& setup);

// Nobody walks: matches that only the clock or the test can end.
MatchSetup StandStill();
// A short match (4 s, head start 1) with two seekers, three catches to win and
// `spawns` AI characters in a row, for the ways a match can end.
MatchSetup EndingArena(int spawns);

class MatchWorld : public TestWorld {
public:
    explicit MatchWorld(const MatchSetup& setup = {});

    GameManager& gm();
    PlayerController& player();
    std::vector<EnemyController*> AI();

    // Steps until the start screen is up (READY handled by the tick).
    void ToReady();
    // READY, then the match started in the mode, as the start screen's button does.
    void StartIn(GameMode mode);
    // StartIn, then every seeker released (the head start over).
    void ToRelease(GameMode mode);

    // Place a character, its agent or mover too.
    void Place(NPCController& character, engine::Vec3 position);
    // The first seeker catches `aiHiders` AI hiders (-1: all of them), then the
    // player if asked; the number of AI hiders caught.
    int CatchHiders(int aiHiders, bool player);
};

}  // namespace test

// Test failures name the values of the game's enumerations.
inline void PrintTo(GameState v, std::ostream* os) { *os << engine::EnumText(v); }
inline void PrintTo(GameMode v, std::ostream* os) { *os << engine::EnumText(v); }
inline void PrintTo(NPCMode v, std::ostream* os) { *os << engine::EnumText(v); }
inline void PrintTo(NPCStatus v, std::ostream* os) { *os << engine::EnumText(v); }

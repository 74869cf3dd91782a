#pragma once
// How the autopilot plays the player. As a seeker it runs after the nearest free
// hider along the seekers' surface. As a hider it picks the hiding spot that
// keeps it farthest from every seeker (released or not), on a way that does not
// pass close to one, using teleport pads where they lead somewhere safer, and
// frees caught team-mates when no seeker is near them. It only decides where to
// push the joystick.

#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

class GameManager;
class NPCController;

class PlayerBrain {
public:
    explicit PlayerBrain(uint64_t seed) : random_(seed) {}
    // The joystick direction for this frame (up is world +z); zero to let go.
    engine::Vec2 Decide(engine::World& world);

private:
    struct Plan {
        engine::Vec3 spot{0, 0, 0};
        std::vector<engine::Vec3> corners;  // the way there (to a teleport pad, if it goes by one)
        float score = 0;
    };

    engine::Vec2 Seek(engine::World& world, GameManager& gm, const NPCController& self);
    engine::Vec2 Hide(engine::World& world, GameManager& gm, const NPCController& self);
    bool PlanTo(engine::World& world, engine::Vec3 from, engine::Vec3 to, int agentType, std::vector<engine::Vec3>& corners);
    engine::Vec2 Follow(const NPCController& self);
    std::vector<engine::Vec3> Seekers(GameManager& gm, const NPCController& self) const;
    float Openness(engine::World& world, engine::Vec3 spot);

    engine::Random random_;
    std::vector<std::pair<engine::Vec3, float>> openness_;  // spots already measured
    Plan current_;
    bool hasPlan_ = false;
    double replanAt_ = -1;
    double lastMoveCheck_ = 0;
    engine::Vec3 lastPosition_{0, 0, 0};
    double unstickUntil_ = -1;
    engine::Vec2 unstickDirection_{0, 0};
};

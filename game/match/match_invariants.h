#pragma once
// The rules a match keeps from frame to frame, checked by the soak (hideseek
// soak) after every frame: the caught count agrees with the caught hiders; the
// hider and seeker lists split the characters; each character has a role and a
// status the rules allow; nothing changes the match once it has ended; nothing
// is reached after its object was destroyed.
// A broken rule is named with the values that break it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/characters/npc_types.h"
#include "game/match/game_types.h"

namespace engine {
class World;
}
class GameManager;

struct MatchViolation {
    std::string rule;    // "caught count"
    std::string detail;  // "the count says 3, but 2 hiders are caught (AI 1, AI 4)"
};

class MatchInvariants {
public:
    // Turns the engine's life watch on for as long as the checker lives (one
    // checker at a time in a process).
    MatchInvariants();
    ~MatchInvariants();
    MatchInvariants(const MatchInvariants&) = delete;
    MatchInvariants& operator=(const MatchInvariants&) = delete;

    // Checks the world as a frame left it; empty when every rule holds.
    std::vector<MatchViolation> CheckFrame(engine::World& world);
    // What the life watch heard since the last frame was checked: the world's
    // teardown after the last frame must keep the rules too.
    std::vector<MatchViolation> TakeLateCalls();
    int64_t FramesChecked() const { return frames_; }

    // How far a caught hider may drift between two frames (metres): it stands
    // still, but the physics may settle it by a hair.
    static constexpr float kCaughtDrift = 0.01f;

private:
    class StaleCalls;

    void CheckLists(const GameManager& gm, std::vector<MatchViolation>& out) const;
    void CheckSides(const GameManager& gm, std::vector<MatchViolation>& out) const;
    void CheckStatuses(const GameManager& gm, std::vector<MatchViolation>& out);
    void CheckAfterTheEnd(const GameManager& gm, std::vector<MatchViolation>& out);

    std::unique_ptr<StaleCalls> stale_;
    int64_t frames_ = 0;
    engine::Ref<GameManager> scene_;  // the manager the memory below belongs to
    int endFrames_ = 0;                 // frames in a row in ENDGAME
    GameMode endWinner_ = GameMode::NONE;  // as the first of them found the match
    int endCaught_ = 0;
    std::map<uint64_t, NPCStatus> lastStatus_;  // by object id: each hider's status in the last frame
    struct CaughtHider {
        engine::Vec3 position;
        bool crossing = false;  // in a jump or teleport, which lands it last
    };
    std::map<uint64_t, CaughtHider> caughtAt_;  // by object id: the caught hiders of the last frame
};

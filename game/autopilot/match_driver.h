#pragma once
// Plays whole matches headless: presses Hide or Seek on the start screen, lets
// the player's brain hold the joystick, waits for the end-of-match screen, notes
// the result and loads the level again, as the replay button does.

#include <vector>

#include "engine/host/autopilot.h"
#include "engine/host/headless_driver.h"
#include "game/autopilot/player_brain.h"
#include "game/match/game_types.h"

class MatchDriver : public engine::HeadlessDriver {
public:
    struct Result {
        GameMode teamWin = GameMode::NONE;
        bool isWin = false;
        int stars = 0;
        double seconds = 0;  // from StartGame to ENDGAME
        int hiders = 0, seekers = 0, caught = 0;  // when the match was decided
    };

    MatchDriver(engine::World& world, GameMode mode, int matches, uint64_t seed);

    void BeforeFrame(engine::World& world) override;
    bool Finished() const override { return static_cast<int>(results_.size()) >= matches_; }
    void WriteSummary(engine::JsonWriter& w) const override;
    double TimeLimit() const override { return 600.0 * matches_; }
    const std::vector<Result>& Results() const { return results_; }

private:
    enum class Phase { WaitStart, Playing, Ended, Reloading };

    engine::Autopilot finger_;
    PlayerBrain brain_;
    GameMode mode_;
    int matches_;
    Phase phase_ = Phase::WaitStart;
    double startedAt_ = 0;
    Result pending_;  // taken when the match is decided, completed from the end screen
    std::vector<Result> results_;
};

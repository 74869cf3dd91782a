#pragma once
// Plays whole matches headless: works the start screen (the shop, the
// settings) as a finger would, presses Hide or Seek, lets the player's brain
// hold the joystick, waits for the end-of-match screen, notes the result and
// presses one of its buttons (replay unless told otherwise) for the next match;
// with "replay-catch" it first watches "See how" where the end screen offers it.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/host/autopilot.h"
#include "engine/host/headless_driver.h"
#include "game/autopilot/match_result.h"
#include "game/autopilot/player_brain.h"
#include "game/match/game_types.h"

class GameManager;

// One touch on a screen: a button pressed by name (or path end), or a slider set.
// A target on a page not shown (a shop cell) is brought up first with the
// page buttons: back to the first page, then forward until it is shown.
struct UiStep {
    UiStep() = default;
    UiStep(std::string target, std::optional<float> sliderValue = {})
        : target(std::move(target)), sliderValue(sliderValue) {}

    std::string target;
    std::optional<float> sliderValue;
    std::string previousPage, nextPage;
};

// What the driver does around the matches.
struct MatchFlow {
    std::vector<UiStep> beforeFirstMatch;  // on the start screen, before Hide or Seek
    std::string then = "replay";           // after each match: replay, next, video or replay-catch
    bool thenAfterLast = false;            // also after the last match (when asked for on the command line)
};

class MatchDriver : public engine::HeadlessDriver {
public:
    MatchDriver(engine::World& world, GameMode mode, int matches, uint64_t seed, MatchFlow flow = {});

    void BeforeFrame(engine::World& world) override;
    bool Finished() const override { return done_; }
    void WriteSummary(engine::JsonWriter& w) const override;
    double TimeLimit() const override { return 600.0 * matches_; }
    std::string Failure() const override { return failure_; }
    const std::vector<MatchResult>& Results() const { return results_; }

private:
    enum class Phase { WaitStart, Playing, Ended, WatchingReplay, Leaving, Reloading };

    void WorkStartScreen(engine::World& world, GameManager& gm);
    bool TurnPageTowards(const UiStep& step);
    void Leave(engine::World& world);
    void WatchReplay(engine::World& world);

    engine::World& world_;  // the one it drives
    engine::Autopilot finger_;
    PlayerBrain brain_;
    GameMode mode_;
    int matches_;
    MatchFlow flow_;
    Phase phase_ = Phase::WaitStart;
    size_t nextStep_ = 0;      // of flow_.beforeFirstMatch
    int settleFrames_ = 0;     // frames to let the screens answer a touch
    double stepSince_ = 0;     // game time the current step has waited for its target
    bool pagesRewound_ = false;  // the current step's pages are back at the first
    double leftAt_ = 0;
    double replayAskedAt_ = 0;
    bool replaySeen_ = false;
    engine::Ref<GameManager> leftScene_;  // empty once the scene it belongs to is replaced
    bool done_ = false;
    std::string failure_;
    double startedAt_ = 0;
    MatchResult pending_;  // taken when the match is decided, completed from the end screen
    std::vector<MatchResult> results_;
};

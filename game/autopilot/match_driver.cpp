#include "game/autopilot/match_driver.h"

#include <cmath>

#include "engine/ads/ad_network.h"
#include "engine/core/log.h"
#include "engine/core/trace_sink.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_rect.h"
#include "game/input/floating_joystick.h"
#include "game/match/game_manager.h"
#include "game/replay/ui_catch_replay_controller.h"
#include "game/ui/audio_manager.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/player_pref_manager.h"
#include "game/ui/ui_end_game_controller.h"

namespace {

// The end-of-match screen as the player sees it.
engine::SceneObject* EndScreen(engine::World& world) {
    for (int r = 0; r < world.RootCount(); ++r)
        if (auto* c = world.Root(r).GetComponentInChildren<UIEndGameController>()) return &c->Object();
    return nullptr;
}

int StarsShown(engine::SceneObject& end) {
    engine::SceneObject* stars = nullptr;
    for (int i = 0; i < end.ChildCount(); ++i)
        if (end.Child(i).Name() == "Stars") stars = &end.Child(i);
    int n = 0;
    for (int i = 0; stars && i < stars->ChildCount(); ++i) n += stars->Child(i).ActiveSelf();
    return n;
}

bool WinShown(engine::SceneObject& end) {
    for (int i = 0; i < end.ChildCount(); ++i)
        if (end.Child(i).Name() == "WinPanel") return end.Child(i).ActiveSelf();
    return false;
}

}  // namespace

MatchDriver::MatchDriver(engine::World& world, GameMode mode, int matches, uint64_t seed, MatchFlow flow)
    : world_(world), finger_(world), brain_(seed ^ 0x9e3779b97f4a7c15ULL), mode_(mode), matches_(matches), flow_(std::move(flow)) {}

// The steps before the first match, one at a time, each given a few frames for
// the screens to answer; a target that cannot be touched within five seconds is
// reported and skipped. (The loading screen covers the start screen for up to
// three seconds after it comes up.)
void MatchDriver::WorkStartScreen(engine::World& world, GameManager& gm) {
    const double now = world.GetTime().gameTime;
    if (settleFrames_ > 0) {
        --settleFrames_;
        return;
    }
    if (!results_.empty() || nextStep_ >= flow_.beforeFirstMatch.size()) {
        if (gm.GameplayMode() == GameMode::NONE) finger_.PressButton(mode_ == GameMode::HIDER ? "Hide" : "Seek");
        return;
    }
    const UiStep& step = flow_.beforeFirstMatch[nextStep_];
    if (stepSince_ <= 0) stepSince_ = now;
    if (now - stepSince_ < 5.0 && TurnPageTowards(step)) {
        settleFrames_ = 1;
        return;
    }
    const bool done = step.sliderValue ? finger_.SetSlider(step.target, *step.sliderValue) : finger_.PressButton(step.target);
    if (!done && now - stepSince_ < 5.0) return;
    if (!done) engine::log::Error("the autopilot found no '" + step.target + "' on the screen; it goes on without it");
    ++nextStep_;
    stepSince_ = 0;
    pagesRewound_ = false;
    settleFrames_ = 3;
}

// True when a page button was pressed because the step's target is not shown.
bool MatchDriver::TurnPageTowards(const UiStep& step) {
    if (step.nextPage.empty() || finger_.Find(step.target)) return false;
    const auto usable = [&](const std::string& name) {
        engine::UIRect* rect = finger_.Find(name);
        const auto* button = rect ? rect->GetComponent<engine::UIButton>() : nullptr;
        return button && button->IsUsable();
    };
    if (!pagesRewound_ && usable(step.previousPage)) return finger_.PressButton(step.previousPage);
    pagesRewound_ = true;
    return usable(step.nextPage) && finger_.PressButton(step.nextPage);
}

// After a match: the end screen's button for what comes next. A video that does
// not lead on (no ad, closed early, failed) leaves the screen up; after a while
// the replay button is pressed instead.
void MatchDriver::Leave(engine::World& world) {
    const double now = world.GetTime().gameTime;
    if (leftAt_ > 0 && !leftScene_) {  // the level's own manager is gone: a scene was loaded
        phase_ = Phase::Reloading;
        return;
    }
    if (leftAt_ <= 0) {
        leftAt_ = now;
        leftScene_ = GameManager::Instance(world);
        const std::string button = flow_.then == "next" ? "NextLevel" : flow_.then == "video" ? "Video" : "Replay";
        finger_.PressButton(button);
        return;
    }
    if (now - leftAt_ > 30) {
        engine::log::Warning("the video did not lead to the next level; replaying instead");
        finger_.PressButton("Replay");
        leftAt_ = now;
    }
}

// "See how" was pressed: the replay comes up at the next frame, plays, and the
// end screen comes back; then on as after any match.
void MatchDriver::WatchReplay(engine::World& world) {
    const double now = world.GetTime().gameTime;
    UICatchReplayController* replay = nullptr;
    for (int r = 0; r < world.RootCount() && !replay; ++r)
        replay = world.Root(r).GetComponentInChildren<UICatchReplayController>(true);
    const bool playing = replay && replay->IsPlaying();
    replaySeen_ = replaySeen_ || playing;
    if (playing) return;
    if (!replaySeen_ && now - replayAskedAt_ < 2.0) return;
    if (!replaySeen_) engine::log::Error("the autopilot pressed \"See how\", but no replay came up");
    leftAt_ = 0;
    phase_ = Phase::Leaving;
}

void MatchDriver::BeforeFrame(engine::World& world) {
    GameManager* gm = GameManager::Instance(world).Get();
    const double now = world.GetTime().gameTime;
    // A full-screen ad covers everything: no finger reaches the screens under it.
    if (engine::AdNetwork* ads = engine::AdNetwork::Of(world); ads && ads->Presentation() && phase_ != Phase::Playing) return;
    switch (phase_) {
        case Phase::Reloading:
            if (!world.IsSceneLoadRequested()) {
                phase_ = Phase::WaitStart;
                done_ = static_cast<int>(results_.size()) >= matches_;
            }
            break;
        case Phase::Leaving: Leave(world); break;
        case Phase::WatchingReplay: WatchReplay(world); break;
        case Phase::WaitStart:
            // A scene's GameManager exists from its load on.
            if (!gm && now > 1.0) failure_ = "the scene has no GameManager: there is no match to play";
            if (gm && gm->GameStatus() == GameState::READY && !CanvasManager::Instance(world))
                failure_ = "the scene has no CanvasManager (templates/screens.json brings one): no screen comes up "
                           "to start a match";
            if (gm && gm->GameStatus() == GameState::READY && !AudioManager::Instance(world))
                failure_ = "the scene has no AudioManager: the match's sounds fail, and it never ends";
            if (gm && gm->GameStatus() == GameState::READY) WorkStartScreen(world, *gm);
            if (gm && gm->GameplayMode() != GameMode::NONE) {
                startedAt_ = now;
                phase_ = Phase::Playing;
                // Roles are given out as the match starts; without the other side nothing can end it.
                if (mode_ == GameMode::HIDER && gm->ListSeekerCtrl.empty())
                    failure_ = "the match started with no AI seekers, so it cannot end (the AI characters come "
                               "from the level's spawn points)";
                if (mode_ == GameMode::SEEKER && gm->ListHiderCtrl.empty())
                    failure_ = "the match started with no AI hiders to find, so it cannot end (the AI characters "
                               "come from the level's spawn points)";
            }
            break;
        case Phase::Playing: {
            if (gm->GameStatus() == GameState::ENDGAME) {
                // The match as it was decided: after a loss the AI may go on catching.
                finger_.Lift();
                pending_ = MatchResult{};
                pending_.teamWin = gm->TeamWin();
                pending_.seconds = std::round((now - startedAt_) * 1000.0) / 1000.0;
                pending_.hiders = static_cast<int>(gm->ListHiderCtrl.size());
                pending_.seekers = static_cast<int>(gm->ListSeekerCtrl.size());
                pending_.caught = gm->CountNPCIsDie();
                pending_.level = world.ActiveSceneIndex();
                phase_ = Phase::Ended;
                break;
            }
            const engine::Vec2 direction = brain_.Decide(world);
            // A full push reaches the rim of the ring, as the joystick measures it.
            float reach = 100;
            if (FloatingJoystick* stick = CanvasManager::Instance(world)->GetJoyStick()) {
                engine::SceneObject& area = stick->Object();
                if (area.ChildCount() > 0)
                    if (auto* ring = area.Child(0).GetComponent<engine::UIRect>())
                        if (auto* canvas = ring->GetCanvas()) reach = ring->Size().x / 2 * canvas->ScaleFactor();
            }
            finger_.Steer("JoystickArea", direction, reach);
            break;
        }
        case Phase::Ended: {
            engine::SceneObject* end = EndScreen(world);
            if (!end || !end->ActiveInHierarchy()) break;
            MatchResult r = pending_;
            r.isWin = WinShown(*end);
            r.stars = StarsShown(*end);
            results_.push_back(r);
            engine::TraceEvent(world, "match_over", [&](engine::JsonWriter& w) {
                w.Member("match", static_cast<int>(results_.size()));
                w.Member("isWin", r.isWin);
                w.Member("stars", r.stars);
            });
            const bool last = static_cast<int>(results_.size()) >= matches_;
            if (last && !flow_.thenAfterLast) {
                done_ = true;
                break;
            }
            leftAt_ = 0;
            phase_ = Phase::Leaving;
            if (flow_.then == "replay-catch" && finger_.PressButton("SeeHow")) {
                phase_ = Phase::WatchingReplay;
                replayAskedAt_ = now;
                replaySeen_ = false;
            }
            break;
        }
    }
}

void MatchDriver::WriteSummary(engine::JsonWriter& w) const {
    w.Member("level", results_.empty() ? PlayerPrefManager::Level(world_) : results_.front().level);
    w.Member("mode", mode_ == GameMode::HIDER ? "hider" : "seeker");
    w.Member("matches", static_cast<int>(results_.size()));
    w.Key("results").BeginArray();
    for (const MatchResult& r : results_) {
        w.BeginObject()
            .Member("TeamWin", engine::EnumText(r.teamWin))
            .Member("isWin", r.isWin)
            .Member("stars", r.stars)
            .Member("seconds", r.seconds)
            .Member("hiders", r.hiders)
            .Member("seekers", r.seekers)
            .Member("caught", r.caught)
            .Member("level", r.level)
            .EndObject();
    }
    w.EndArray();
}

/*
 * Plays the last recorded seconds of a match on a stage of its own while the end screen and the
 * HUD are hidden. The work runs in two stretches: small steps at frame ends fill a preparation
 * while the end screen stands, then a click takes the finished replay into replay_ and builds
 * stage_. From there OnTick moves elapsed_ and index_ along the sample times until Finish brings
 * the hidden screens back. A non-null stage_ is what marks a replay as playing, and replay_
 * outlives it so that it can be shown again.
 */
#include "game/replay/ui_catch_replay_controller.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/trace_sink.h"
#include "engine/core/world.h"
#include "engine/host/scene_recording.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/replay/catch_replay_stage.h"
#include "game/ui/audio_manager.h"
#include "game/ui/player_pref_manager.h"

namespace {

// This screen switches the end screen and the HUD itself, so it writes the same "screen" event
// that Show in canvas_manager.cpp writes for the other panels.
void TraceScreen(const engine::World& world, const char* name, bool shown) {
    engine::TraceEvent(world, "screen", [&](engine::JsonWriter& w) {
        w.Member("screen", name);
        w.Member("shown", shown);
    });
}

const char* KindText(CatchReplayKind kind) { return kind == CatchReplayKind::Caught ? "caught" : "time up"; }

// How much of the picture the screen's own parts cover: from the top down to
// the lowest edge of what sits in its upper half, and from the bottom up to the
// highest edge of what sits in its lower half.
CatchReplayStage::Insets Covered(engine::World& world, const engine::SceneObject& screen) {
    CatchReplayStage::Insets insets;
    const engine::UISystem* ui = engine::UISystem::Of(world);
    // With no UI or no height there is nothing to divide by, and the default insets are returned.
    if (!ui || ui->ScreenSize().y <= 0) return insets;
    const float h = ui->ScreenSize().y;
    for (int i = 0; i < screen.ChildCount(); ++i) {
        const engine::UIRect* rect = screen.Child(i).GetComponent<engine::UIRect>();
        if (!rect) continue;
        // Heights become shares of the screen, counted from the bottom. On a screen 1000 high, a
        // title from 900 to 1000 has its middle at 0.95 and gives top 0.1; a bar from 0 to 120
        // gives bottom 0.12.
        const float lo = rect->ScreenMin().y / h, hi = rect->ScreenMax().y / h;
        if ((lo + hi) / 2 > 0.5f)
            insets.top = std::max(insets.top, 1 - lo);
        else
            insets.bottom = std::max(insets.bottom, hi);
    }
    return insets;
}

}  // namespace

// Both are defined here because the header only declares CatchReplayStage, and the unique_ptr to
// it needs the full type to delete it.
UICatchReplayController::UICatchReplayController() = default;
UICatchReplayController::~UICatchReplayController() = default;

void UICatchReplayController::NoteEndOfMatch() {
    engine::SceneRecorder* recorder = engine::SceneRecorder::Of(GetWorld());
    if (!recorder) return;
    engine::Ref<UICatchReplayController> self(this);
    // The last match's preparation was handed a pointer into standing_, so it goes before the
    // standing is replaced. Clearing prepared_ keeps the old replay from being shown for the new
    // match.
    preparation_.reset();
    prepared_ = false;
    recorder->AtFrameEnd([self] {
        if (!self) return;
        self->standing_ = WhereTheMatchStands(self->GetWorld());
        self->standing_->frame = self->GetWorld().GetTime().frame;  // still in it, but it is over
        // Only where a player waits on it: a headless run prepares it when it is asked for.
        if (engine::RenderSystem::Of(self->GetWorld())) self->PrepareAhead();
    });
}

// Does one step at the end of a frame and queues itself for another. The chain ends when Advance
// returns true, when a click has already taken the replay, or when this component is gone.
void UICatchReplayController::PrepareAhead() {
    engine::SceneRecorder* recorder = engine::SceneRecorder::Of(GetWorld());
    if (!recorder) return;
    engine::Ref<UICatchReplayController> self(this);
    recorder->AtFrameEnd([self] {
        if (!self || self->prepared_ || !self->standing_) return;
        if (CatchReplayOffered(self->GetWorld()) == CatchReplayKind::None) {  // a new match has begun
            self->preparation_.reset();
            return;
        }
        // The first step only creates the preparation; the ones after it spend 3 ms each, which at
        // 60 frames a second is 0.18 s of work per second.
        if (!self->preparation_)
            self->preparation_ = std::make_unique<CatchReplayPreparation>(self->GetWorld(), 4, &*self->standing_);
        else if (self->preparation_->Advance(kAheadSecondsAFrame))
            return;
        self->PrepareAhead();
    });
}

// The replay prepared ahead, or prepared now.
bool UICatchReplayController::TakeReplay(std::string& error) {
    if (prepared_) return true;
    // A preparation already under way is finished rather than started over. Without one the whole
    // replay is made here, during the click, and checked against standing_ if the end of the match
    // was noted.
    const bool ok = preparation_ ? preparation_->Finish(replay_, error)
                                 : PrepareCatchReplay(GetWorld(), replay_, error, 4, nullptr, standing_ ? &*standing_ : nullptr);
    // After a failure both the preparation and prepared_ are clear, so the next click tries again
    // from the start.
    preparation_.reset();
    prepared_ = ok;
    return ok;
}

void UICatchReplayController::btnSeeHow_Click() {
    AudioManager::PlayBtnClickSound(GetWorld());
    // A click during a replay makes its sound but does not restart it.
    if (stage_) return;
    std::string error;
    // This comes before any screen is touched, so a failure leaves the end screen standing as it
    // was.
    if (!TakeReplay(error)) {
        engine::log::Error("the replay cannot be shown: " + error);
        engine::TraceEvent(GetWorld(), "replay", [&](engine::JsonWriter& w) {
            w.Member("what", "failed");
            w.Member("message", error);
        });
        return;
    }
    engine::TraceEvent(GetWorld(), "replay", [&](engine::JsonWriter& w) {
        w.Member("what", "started");
        w.Member("kind", KindText(replay_.kind));
        w.Member("frames", static_cast<int64_t>(replay_.Frames()));
        // front() and back() need at least one sample; OnTick and ShowFrame rely on the same.
        w.Member("from", static_cast<int64_t>(replay_.frames.front()));
        w.Member("to", static_cast<int64_t>(replay_.frames.back()));
        if (!replay_.catcher.empty()) w.Member("catcher", replay_.catcher).Member("by", replay_.by);
        w.Key("follows").BeginArray();
        for (const ReplayTrack& t : replay_.tracks) w.String(t.who);
        w.EndArray();
    });
    if (_txtTitle) _txtTitle->SetText(replay_.kind == CatchReplayKind::Caught ? "HOW YOU WERE CAUGHT" : "WHO GOT AWAY");
    if (_txtOther) _txtOther->SetText(replay_.kind == CatchReplayKind::Caught ? "SEEKER" : "HIDERS LEFT");
    if (_gobjEndScreen) {
        TraceScreen(GetWorld(), "endgame", false);
        _gobjEndScreen->SetActive(false);
    }
    // Remembered afresh for each replay, so that Finish does not raise a HUD that was already
    // down.
    hudWasShown_ = _gobjHud && _gobjHud->ActiveSelf();
    if (hudWasShown_) {
        TraceScreen(GetWorld(), "gameplay", false);
        _gobjHud->SetActive(false);
    }
    stage_ = std::make_unique<CatchReplayStage>(GetWorld(), replay_, PlayerPrefManager::ConePalette(GetWorld()) == 1,
                                                Covered(GetWorld(), Object()));
    elapsed_ = 0;
    index_ = 0;
    // The first sample and its clock text are set before the screen is made active, so it does not
    // open on the texts of an earlier replay.
    ShowFrame();
    TraceScreen(GetWorld(), "replay", true);
    Object().SetActive(true);
}

void UICatchReplayController::btnBack_click() {
    AudioManager::PlayBtnClickSound(GetWorld());
    Finish("skipped");
}

void UICatchReplayController::OnTick() {
    if (!stage_) return;
    elapsed_ += GetWorld().GetTime().frameTime;
    // Sample times are compared as distances from the first one. With samples at 0, 0.1, 0.2 and
    // 0.3 s, an elapsed 0.25 s lands on index 2, and a slow frame may pass several at once. The
    // 1e-9 keeps rounding from holding a sample back a frame.
    const double start = replay_.times.front();
    while (index_ + 1 < replay_.Frames() && replay_.times[index_ + 1] - start <= elapsed_ + 1e-9) ++index_;
    ShowFrame();
    // Samples spanning 6 s end the replay at 7.5 s, the last one standing for the extra time.
    if (elapsed_ >= replay_.times.back() - start + kHoldSeconds) Finish("ended");
}

void UICatchReplayController::ShowFrame() {
    stage_->Show(index_);
    if (!_txtClock) return;
    const bool last = index_ + 1 >= replay_.Frames();
    if (last) {
        _txtClock->SetText(replay_.kind == CatchReplayKind::Caught ? "CAUGHT!" : "TIME'S UP!");
        return;
    }
    char text[32];
    // Time left until the last sample, as a negative number: a sample at 97.5 s with the last at
    // 100 s reads "-2.5 s".
    std::snprintf(text, sizeof text, "%.1f s", replay_.times[index_] - replay_.times.back());
    _txtClock->SetText(text);
}

void UICatchReplayController::Finish(const char* why) {
    // Makes a second call harmless, and BACK with nothing playing does no more than click.
    if (!stage_) return;
    stage_.reset();
    engine::TraceEvent(GetWorld(), "replay", [&](engine::JsonWriter& w) { w.Member("what", why); });
    TraceScreen(GetWorld(), "replay", false);
    Object().SetActive(false);
    if (hudWasShown_ && _gobjHud) {
        TraceScreen(GetWorld(), "gameplay", true);
        _gobjHud->SetActive(true);
    }
    if (_gobjEndScreen) {
        TraceScreen(GetWorld(), "endgame", true);
        _gobjEndScreen->SetActive(true);
    }
}

// Unlike Finish, this neither traces nor shows other screens; it just lets go of what was built on
// the world.
void UICatchReplayController::OnDestroyed() {
    stage_.reset();
    preparation_.reset();
}

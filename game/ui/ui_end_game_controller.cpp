/*
 * Shows how a match ended and takes the player on to a scene. ShowEndGame sets the panels, the
 * stars and the replay button for one result; the replay and next-level buttons then load a scene
 * worked out from the level that PlayerPrefManager holds. The video button pauses the music and
 * hands three callbacks to the ad service, and a completed video leads to the next level.
 */
#include "game/ui/ui_end_game_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/trace_sink.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/replay/catch_replay.h"
#include "game/replay/ui_catch_replay_controller.h"
#include "game/ui/audio_manager.h"
#include "game/ui/mobile_reward_video_ad.h"
#include "game/ui/player_pref_manager.h"

void UIEndGameController::ShowEndGame(bool isWin, int countStar) {
    ShowStar(countStar);
    _gobjWingamePanel->SetActive(isWin);
    _gobjLosegamePanel->SetActive(!isWin);
    if (_gobjNoVideo) _gobjNoVideo->SetActive(false);
    // Asked once, so that the button and the replay screen act on the same answer.
    const bool replay = CatchReplayOffered(GetWorld()) != CatchReplayKind::None;
    if (_gobjSeeHow) _gobjSeeHow->SetActive(replay);
    if (replay && _uiCatchReplayCtrl) _uiCatchReplayCtrl->NoteEndOfMatch();
}

// Sets each star either way, so nothing stays lit from an earlier call. With three stars, a count
// of 2 lights 0 and 1 and hides 2, 5 lights all three and -1 hides all three.
void UIEndGameController::ShowStar(int count) {
    const int stars = _transfStarParent->ChildCount();
    for (int i = 0; i < std::min(count, stars); ++i) _transfStarParent->GetChild(i).Object().SetActive(true);
    for (int i = std::max(count, 0); i < stars; ++i) _transfStarParent->GetChild(i).Object().SetActive(false);
}

// Levels count from 0: with 10 scenes, level 8 leads to 9, and level 9 leads to 0.
int UIEndGameController::NextLevel(int level, int sceneCount) {
    const int next = level + 1;
    return next >= sceneCount ? 0 : next;
}

void UIEndGameController::LoadNextLevel() {
    GetWorld().LoadScene(NextLevel(PlayerPrefManager::Level(GetWorld()), GetWorld().SceneCount()));
}

void UIEndGameController::btnReplay_Click() {
    AudioManager::PlayBtnClickSound(GetWorld());
    GetWorld().LoadScene(PlayerPrefManager::Level(GetWorld()));
}

void UIEndGameController::btnNextLevel_Click() {
    AudioManager::PlayBtnClickSound(GetWorld());
    LoadNextLevel();
}

void UIEndGameController::btnShowVideo_Click() {
    AudioManager::PlayBtnClickSound(GetWorld());
    if (auto audio = AudioManager::Instance(GetWorld())) audio->PauseMusicbackground(true);
    // The actions reach this screen through a weak reference: the video may end
    // after the screen has gone with its scene.
    engine::Ref<UIEndGameController> self(this);
    auto ads = MobileRewardVideoAd::Instance(GetWorld());
    if (!ads || !ads->IsVideoLoaded()) ShowNoVideo();
    if (ads)
        ads->ShowVideoAds([self] { if (self) self->ShowAdsCompleted(); },
                          [self] { if (self) self->AdsClose(); },
                          [self] { if (self) self->AdsFail(); });
}

void UIEndGameController::ShowNoVideo() {
    if (!_gobjNoVideo) return;
    engine::TraceEvent(GetWorld(), "message", [&](engine::JsonWriter& w) {
        w.Member("name", "no video");
        w.Member("text", "No video available");
    });
    _gobjNoVideo->SetActive(true);
    // Another press while it shows keeps it up for the whole time again.
    if (_hideNoVideoTimer) _hideNoVideoTimer.Stop();
    // The handle is kept so that the next press can stop this wait. Without that, presses at 0 s
    // and 1.5 s would hide the note at 2 s instead of 3.5 s.
    _hideNoVideoTimer = StartSequence(HideNoVideo_Timer());
}

// Uses _gobjNoVideo unchecked, because ShowNoVideo starts this only when the note is set.
engine::Sequence UIEndGameController::HideNoVideo_Timer() {
    co_await engine::WaitSeconds{kNoVideoSeconds};
    _gobjNoVideo->SetActive(false);
}

void UIEndGameController::ShowAdsCompleted() {
    if (auto audio = AudioManager::Instance(GetWorld())) audio->PauseMusicbackground(false);
    LoadNextLevel();
    engine::log::Info("complete");
}

void UIEndGameController::AdsClose() { engine::log::Info("close"); }

void UIEndGameController::AdsFail() { engine::log::Info("fail"); }

#pragma once
// The end-of-match screen: a win or a lose panel, up to three stars, and the
// replay, next-level and rewarded-video buttons. A press on the video button
// while no video is loaded says so for a moment instead of doing nothing. Beside
// them "See how" shows when the match ended with the hiding player caught or
// with hiders left when the clock ran out (game/replay).

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"
#include "engine/core/transform.h"
#include "engine/io/component_registry.h"
#include "engine/io/fields.h"
#include "game/replay/ui_catch_replay_controller.h"

class UIEndGameController : public engine::Component {
public:
    void ShowEndGame(bool isWin, int countStar);
    void ShowStar(int count);

    void btnReplay_Click();
    // The "See how" screen it opens (none on a scene without one).
    UICatchReplayController* CatchReplayScreen() const { return _uiCatchReplayCtrl.Get(); }
    void btnNextLevel_Click();
    void btnShowVideo_Click();
    // The rewarded video's three outcomes.
    void ShowAdsCompleted();
    void AdsClose();
    void AdsFail();

    // How long the "No video available" note stays, seconds.
    static constexpr double kNoVideoSeconds = 2;

    // The level after `level` in a build of `sceneCount` levels: after the last comes the first.
    static int NextLevel(int level, int sceneCount);

    static void DescribeFields(engine::RecordFields<UIEndGameController>& f) {
        f.Add("_gobjWingamePanel", &UIEndGameController::_gobjWingamePanel);
        f.Add("_gobjLosegamePanel", &UIEndGameController::_gobjLosegamePanel);
        f.Add("_transfStarParent", &UIEndGameController::_transfStarParent);
        f.Add("_gobjNoVideo", &UIEndGameController::_gobjNoVideo);
        f.Add("_gobjSeeHow", &UIEndGameController::_gobjSeeHow);
        f.Add("_uiCatchReplayCtrl", &UIEndGameController::_uiCatchReplayCtrl);
    }
    static void DescribeMethods(engine::MethodTable<UIEndGameController>& m) {
        m.Add("btnReplay_Click", &UIEndGameController::btnReplay_Click);
        m.Add("btnNextLevel_Click", &UIEndGameController::btnNextLevel_Click);
        m.Add("btnShowVideo_Click", &UIEndGameController::btnShowVideo_Click);
    }

private:
    void LoadNextLevel();
    void ShowNoVideo();
    engine::Sequence HideNoVideo_Timer();

    engine::Ref<engine::SceneObject> _gobjWingamePanel;
    engine::Ref<engine::SceneObject> _gobjLosegamePanel;
    engine::Ref<engine::Transform> _transfStarParent;
    engine::Ref<engine::SceneObject> _gobjNoVideo;  // the "No video available" note, hidden until needed
    engine::Ref<engine::SceneObject> _gobjSeeHow;   // the "See how" button, shown when there is a replay
    engine::Ref<UICatchReplayController> _uiCatchReplayCtrl;  // the screen it opens
    engine::SequenceHandle _hideNoVideoTimer;
};

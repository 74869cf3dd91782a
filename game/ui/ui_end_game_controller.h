#pragma once
// The end-of-match screen: a win or a lose panel, up to three stars, and the
// replay, next-level and rewarded-video buttons. A press on the video button
// while no video is loaded says so for a moment instead of doing nothing.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"
#include "engine/core/transform.h"
#include "engine/io/component_registry.h"
#include "engine/io/fields.h"

class UIEndGameController : public engine::Component {
public:
    void ShowEndGame(bool isWin, int countStar);
    void ShowStar(int count);

    void btnReplay_Click();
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
    engine::SequenceHandle _hideNoVideoTimer;
};

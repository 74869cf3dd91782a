#pragma once
// The end-of-match screen: a win or a lose panel, up to three stars, and the
// replay, next-level and rewarded-video buttons.

#include "engine/core/component.h"
#include "engine/core/ref.h"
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

    // The level after `level` in a build of `sceneCount` levels: after the last comes the first.
    static int NextLevel(int level, int sceneCount);

    static void DescribeFields(engine::RecordFields<UIEndGameController>& f) {
        f.Add("_gobjWingamePanel", &UIEndGameController::_gobjWingamePanel);
        f.Add("_gobjLosegamePanel", &UIEndGameController::_gobjLosegamePanel);
        f.Add("_transfStarParent", &UIEndGameController::_transfStarParent);
    }
    static void DescribeMethods(engine::MethodTable<UIEndGameController>& m) {
        m.Add("btnReplay_Click", &UIEndGameController::btnReplay_Click);
        m.Add("btnNextLevel_Click", &UIEndGameController::btnNextLevel_Click);
        m.Add("btnShowVideo_Click", &UIEndGameController::btnShowVideo_Click);
    }

private:
    void LoadNextLevel();

    engine::Ref<engine::SceneObject> _gobjWingamePanel;
    engine::Ref<engine::SceneObject> _gobjLosegamePanel;
    engine::Ref<engine::Transform> _transfStarParent;
};

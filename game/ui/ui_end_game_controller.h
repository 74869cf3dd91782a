#pragma once
// The end-of-match screen: a win or a lose panel and up to three stars.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/io/fields.h"

class UIEndGameController : public engine::Component {
public:
    void ShowEndGame(bool isWin, int countStar);
    void ShowStar(int count);

    static void DescribeFields(engine::RecordFields<UIEndGameController>& f) {
        f.Add("_gobjWingamePanel", &UIEndGameController::_gobjWingamePanel);
        f.Add("_gobjLosegamePanel", &UIEndGameController::_gobjLosegamePanel);
        f.Add("_transfStarParent", &UIEndGameController::_transfStarParent);
    }

private:
    engine::Ref<engine::SceneObject> _gobjWingamePanel;
    engine::Ref<engine::SceneObject> _gobjLosegamePanel;
    engine::Ref<engine::Transform> _transfStarParent;
};

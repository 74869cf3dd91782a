#include "game/ui/ui_end_game_controller.h"

#include <algorithm>

#include "engine/core/scene_object.h"

void UIEndGameController::ShowEndGame(bool isWin, int countStar) {
    ShowStar(countStar);
    _gobjWingamePanel->SetActive(isWin);
    _gobjLosegamePanel->SetActive(!isWin);
}

void UIEndGameController::ShowStar(int count) {
    const int stars = _transfStarParent->ChildCount();
    for (int i = 0; i < std::min(count, stars); ++i) _transfStarParent->GetChild(i).Object().SetActive(true);
    for (int i = std::max(count, 0); i < stars; ++i) _transfStarParent->GetChild(i).Object().SetActive(false);
}

/*
 * Connects the start screen's buttons to the game: two start a match, as hider or as seeker, and
 * two open the shop and settings panels. Each click handler asks for its action first and the
 * click sound second. OnFirstFrame fills the level label from the active scene's name.
 */
#include "game/ui/ui_start_controller.h"

#include "engine/core/world.h"
#include "game/match/game_manager.h"
#include "game/ui/audio_manager.h"
#include "game/ui/canvas_manager.h"

void UIStartController::OnFirstFrame() { _textLevelName->SetText(GetWorld().ActiveSceneName()); }

void UIStartController::btnHide_Click() {
    GameManager::Instance(GetWorld())->StartGame(GameMode::HIDER);
    AudioManager::PlayBtnClickSound(GetWorld());
}

void UIStartController::btnSeek_Click() {
    GameManager::Instance(GetWorld())->StartGame(GameMode::SEEKER);
    AudioManager::PlayBtnClickSound(GetWorld());
}

void UIStartController::btnShop_Click() {
    CanvasManager::Instance(GetWorld())->ShowShopPanel(true);
    AudioManager::PlayBtnClickSound(GetWorld());
}

void UIStartController::btnSetting_Click() {
    CanvasManager::Instance(GetWorld())->ShowSettingPanel(true);
    AudioManager::PlayBtnClickSound(GetWorld());
}

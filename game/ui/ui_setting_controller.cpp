/*
 * Lets the player change settings through a working copy that is loaded on the first frame. Each
 * change goes into that copy or the palette flag, is applied to the running game and is stored
 * straight away. The sound, music and joystick handlers store the whole record, so the copy must
 * be loaded before they run; otherwise its defaults would replace the other saved fields.
 */
#include "game/ui/ui_setting_controller.h"

#include "engine/core/trace_sink.h"
#include "game/characters/field_of_view.h"
#include "game/input/floating_joystick.h"
#include "game/ui/audio_manager.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/player_pref_manager.h"

void UISettingController::OnFirstFrame() {
    _settingData = PlayerPrefManager::GetSettingData(GetWorld());
    _imageSondbtnOn->SetActive(_settingData.IsSoundOn);
    _imageMusicbtnOn->SetActive(_settingData.IsMusicOn);
    // Should the slider report this, its handler sees the stored size and does nothing.
    _sliderJoystick->SetValue(_settingData.SizeJoystick);
    // Any stored value other than 1 means the game's own colours.
    _isConeClear = PlayerPrefManager::ConePalette(GetWorld()) == 1;
    if (_imageConebtnOn) _imageConebtnOn->SetActive(_isConeClear);
}

void UISettingController::sliderJoystock_ValueChange(float value) {
    if (value == _settingData.SizeJoystick) return;
    _settingData.SizeJoystick = value;
    // The same offset as UIGamePlayController applies at the start, so a slider at 0.25 gives 1.25
    // now and after a reload.
    CanvasManager::Instance(GetWorld())->GetJoyStick()->ChangeJoyStickSize(value + 1);
    PlayerPrefManager::SetSettingData(GetWorld(), _settingData);
}

void UISettingController::btnSound_Click() {
    _settingData.IsSoundOn = !_settingData.IsSoundOn;
    AudioManager::Instance(GetWorld())->ActiveSoundPlayer(_settingData.IsSoundOn);
    _imageSondbtnOn->SetActive(_settingData.IsSoundOn);
    PlayerPrefManager::SetSettingData(GetWorld(), _settingData);
    AudioManager::PlayBtnClickSound(GetWorld());  // heard only when sound has just come on
}

void UISettingController::btnMusic_Click() {
    _settingData.IsMusicOn = !_settingData.IsMusicOn;
    AudioManager::Instance(GetWorld())->ActiveMusicPlayer(_settingData.IsMusicOn);
    _imageMusicbtnOn->SetActive(_settingData.IsMusicOn);
    PlayerPrefManager::SetSettingData(GetWorld(), _settingData);
    AudioManager::PlayBtnClickSound(GetWorld());
}

// Has nothing to save, since each handler stored its change when it was made.
void UISettingController::btnBack_click() {
    engine::TraceEvent(GetWorld(), "screen", [](engine::JsonWriter& w) {
        w.Member("screen", "setting");
        w.Member("shown", false);
    });
    Object().SetActive(false);
    AudioManager::PlayBtnClickSound(GetWorld());
}

void UISettingController::btnCone_Click() {
    _isConeClear = !_isConeClear;
    // With a second argument ConePalette stores the choice, and without it reads it back.
    PlayerPrefManager::ConePalette(GetWorld(), _isConeClear ? 1 : 0);
    if (_imageConebtnOn) _imageConebtnOn->SetActive(_isConeClear);
    FieldOfView::UseClearPaletteEverywhere(GetWorld(), _isConeClear);
    AudioManager::PlayBtnClickSound(GetWorld());
}

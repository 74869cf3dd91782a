/*
 * Turns the time and the mission count passed in by the match into the bar, its number and the lit
 * marks. The last time and count are remembered, since ticks and marks depend on the change from
 * one call to the next. OnFirstFrame has to read the match length before the time is updated,
 * because fill and colour are fractions of it.
 */
#include "game/ui/ui_gameplay_controller.h"

#include <cmath>
#include <cstdio>

#include "engine/core/scene_object.h"
#include "game/input/floating_joystick.h"
#include "game/match/game_manager.h"
#include "game/ui/audio_manager.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/player_pref_manager.h"

void UIGamePlayController::OnCreate() {
    _joyStick = engine::Ref<FloatingJoystick>(_joyStickGObj->GetComponent<FloatingJoystick>());
    // The stored size is what is added to 1: 0 gives 1, and 0.5 gives 1.5.
    _joyStick->ChangeJoyStickSize(PlayerPrefManager::GetSettingData(GetWorld()).SizeJoystick + 1);
}

void UIGamePlayController::OnFirstFrame() { _maxTimeGamePlay = GameManager::Instance(GetWorld())->MaxTimeGameplay; }

std::string UIGamePlayController::FormatTime(float time) {
    // Halves of a hundredth round away from zero, as "0.##" does: 0.125 shows as 0.13.
    const double hundredths = std::round(static_cast<double>(time) * 100.0);
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", hundredths / 100.0);
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // Two decimals are printed each time, so the stripping stops at the point: 10.00 becomes 10,
    // not 1.
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A time of -0.001 rounds to negative zero and would show as -0.
    return s == "-0" ? std::string("0") : s;
}

void UIGamePlayController::UpdateTimeGamePlay(float time) {
    // The clock's last seconds tick as it counts down through them: once a
    // whole second, however long its steps are.
    const int second = static_cast<int>(std::ceil(time - 1e-4f));
    // Going from 5.3 to 4.9 gives second 5, below the initial 6, and ticks; 4.6 is still 5 and
    // stays silent; 3.9 gives 4 and ticks.
    if (time > 0 && time < _realTimeGamePlay && second <= kLastSeconds && second < _lastTickedSecond) {
        _lastTickedSecond = second;
        AudioManager::Instance(GetWorld())->PlayLastSecondsSound();
    }
    _realTimeGamePlay = time;
    const float ratio = time / _maxTimeGamePlay;
    _imgTimebarFill->SetFillAmount(ratio);
    _txtTimeBar->SetText(FormatTime(time));
    // Of 100 seconds, the number is white above 60, yellow down to 30 and red from 30 on.
    if (ratio <= 0.3f)
        _txtTimeBar->SetColor(engine::Color::FromBytes(255, 0, 0));
    else if (ratio > 0.6f)
        _txtTimeBar->SetColor(engine::Color::FromBytes(255, 255, 255));
    else
        _txtTimeBar->SetColor(engine::Color::FromBytes(255, 235, 4));
}

// Touches only the marks between the old and the new count: 1 to 3 lights marks 1 and 2, and 3 to
// 1 hides them again.
void UIGamePlayController::UpdateMissionCompleted(int num) {
    const int cur = _missionCompleted;
    const int marks = _missionTranf->ChildCount();
    if (num > cur) {
        for (int i = cur; i < num; ++i)  // cur is below 0 after a count that fell below 0
            if (i >= 0 && i < marks) _missionTranf->GetChild(i).Object().SetActive(true);
    } else if (num < cur) {
        if (cur <= 0) return;
        for (int i = cur - 1; i >= num; --i)
            if (i >= 0 && i < marks) _missionTranf->GetChild(i).Object().SetActive(false);
    }
    _missionCompleted = num;
}

void UIGamePlayController::SetActiveJoyStick(bool isAcive) { _joyStickGObj->SetActive(isAcive); }

void UIGamePlayController::btnSetting_Click() {
    CanvasManager::Instance(GetWorld())->ShowSettingPanel(true);
    AudioManager::PlayBtnClickSound(GetWorld());
}

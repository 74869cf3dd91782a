#pragma once
// The screen manager: the one way the game shows and hides its screens, and the
// owner of the coin, count-down and end-of-match labels. The end-of-match
// message says over the match what happened, with a jingle, until the end
// screen opens.

#include <string>

#include "engine/core/ref.h"
#include "engine/core/sequence.h"
#include "engine/io/component_registry.h"
#include "engine/io/fields.h"
#include "engine/ui/text_label.h"
#include "game/framework/singleton.h"
#include "game/ui/end_game_message.h"

class UICatchReplayController;
class UIGamePlayController;
class UIStartController;
class UISettingController;
class UIEndGameController;
class UILoadingController;
class UIShopController;
class FloatingJoystick;

class CanvasManager : public Vela::Base::Singleton<CanvasManager> {
public:
    void UpdateCoinInGame(int coin);
    void ShowGamePlayPabel(bool isShow);
    void UpdateUIGamePlayTimebar(float time);
    void UpdateUIGamePlayMission(int numComplete);
    FloatingJoystick* GetJoyStick();
    void ShowJoyStick(bool isShow);
    void ShowStartPanel(bool isShow);
    void ShowSettingPanel(bool isShow);
    void ShowShopPanel(bool isShow);
    void ShowEndGamePanel(bool isShow, bool isWin, int countStar);
    void ShowLoadPanel(bool isShow);
    void ShowCountStart(bool isShow);
    void ChangeCountStartText(const std::string& text);
    void ChangeTextEndGame(const std::string& text);
    // Shows the message over the match and, a beat later (the last catch's sound
    // has its moment), plays the win or loss jingle. The end screen hides it.
    void ShowEndGameMessage(const EndGameMessage& message, bool isWin);
    void HideEndGameMessage();
    void EndGamePanel_Click();
    // The back key: closes the settings or the shop, or opens the settings from
    // the start screen and the match, as their own buttons do.
    void OnBackKey();
    // The count-down label, for the level checker: it must not cover the player.
    const engine::Ref<engine::TextLabel>& CountStartLabel() const { return _txtCountStart; }
    const engine::Ref<engine::SceneObject>& EndGameMessageObject() const { return _gobjEndGameMessage; }
    UICatchReplayController* CatchReplayScreen() const;

    static void DescribeFields(engine::RecordFields<CanvasManager>& f);
    static void DescribeMethods(engine::MethodTable<CanvasManager>& m) {
        m.Add("EndGamePanel_Click", &CanvasManager::EndGamePanel_Click);
    }

protected:
    void OnFirstFrame() override;

private:
    engine::Sequence PlayEndGameSound_Timer(bool isWin);

    engine::Ref<engine::TextLabel> _txtCountStart;
    engine::Ref<UIGamePlayController> _uiGamePlayCtrl;
    engine::Ref<UIStartController> _uiStartCtrl;
    engine::Ref<UISettingController> _uiSettingCtrl;
    engine::Ref<UIEndGameController> _uiEndgameCtrl;
    engine::Ref<UILoadingController> _uiLoadingCtrl;
    engine::Ref<UIShopController> _uiShopCtrl;
    engine::Ref<engine::TextLabel> _textCoin;
    engine::Ref<engine::TextLabel> _txtEndGame;
    engine::Ref<engine::SceneObject> _gobjEndGameMessage;  // carries _txtEndGame and _txtEndGameResult
    engine::Ref<engine::TextLabel> _txtEndGameResult;
};

/*
 * Stands between the match and the screens: callers ask it to show a panel or pass on a value, and
 * it hands the request to the controller concerned. Panels are switched through one helper that
 * also traces the change, apart from closing the loading panel, which that screen does itself. It
 * also answers the back key by pressing a button on the foremost shown screen, and runs the
 * end-of-match message with its delayed sound.
 */
#include "game/ui/canvas_manager.h"

#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_system.h"
#include "game/match/match_trace.h"
#include "game/ui/audio_manager.h"
#include "game/ui/player_pref_manager.h"
#include "game/ui/ui_end_game_controller.h"
#include "game/ui/ui_gameplay_controller.h"
#include "game/ui/ui_loading_controller.h"
#include "game/ui/ui_setting_controller.h"
#include "game/ui/ui_shop_controller.h"
#include "game/ui/ui_start_controller.h"

namespace {

// The event is written only when the object's own switch changes, so asking twice for the same
// state leaves one entry in the trace. The test has to come before SetActive, which would hide the
// difference.
void Show(engine::Component& screen, bool isShow, const char* name) {
    if (screen.Object().ActiveSelf() != isShow)
        engine::TraceEvent(screen.GetWorld(), "screen", [&](engine::JsonWriter& w) {
            w.Member("screen", name);
            w.Member("shown", isShow);
        });
    screen.Object().SetActive(isShow);
}

}  // namespace

void CanvasManager::DescribeFields(engine::RecordFields<CanvasManager>& f) {
    // Methods below use the required screens without a null test; a field that loses Required
    // needs one wherever it is used.
    f.Add("_txtCountStart", &CanvasManager::_txtCountStart).Required();
    f.Add("_uiGamePlayCtrl", &CanvasManager::_uiGamePlayCtrl).Required();
    f.Add("_uiStartCtrl", &CanvasManager::_uiStartCtrl).Required();
    f.Add("_uiSettingCtrl", &CanvasManager::_uiSettingCtrl).Required();
    f.Add("_uiEndgameCtrl", &CanvasManager::_uiEndgameCtrl).Required();
    f.Add("_uiLoadingCtrl", &CanvasManager::_uiLoadingCtrl).Required();
    f.Add("_uiShopCtrl", &CanvasManager::_uiShopCtrl).Required();
    f.Add("_textCoin", &CanvasManager::_textCoin);
    f.Add("_txtEndGame", &CanvasManager::_txtEndGame);
    f.Add("_gobjEndGameMessage", &CanvasManager::_gobjEndGameMessage);
    f.Add("_txtEndGameResult", &CanvasManager::_txtEndGameResult);
}

void CanvasManager::OnFirstFrame() {
    // The first run of the game starts with a balance to spend in the shop.
    if (!engine::Preferences(GetWorld()).HasKey(PlayerPrefManager::KEY_COIN)) PlayerPrefManager::Coin(GetWorld(), 9999);
    // Read back after the starting balance is stored, so a first run shows 9999 at once.
    UpdateCoinInGame(PlayerPrefManager::Coin(GetWorld()));
    if (auto* ui = engine::UISystem::Of(GetWorld())) {
        engine::Ref<CanvasManager> self(this);  // the handler outlives this scene
        ui->SetBackHandler([self] {
            if (self) self->OnBackKey();
        });
    }
}

void CanvasManager::OnBackKey() {
    // The first shown screen of these whose button exists is the one answered.
    // The replay of a catch covers the end screen, so its BACK comes first.
    const std::pair<engine::Component*, const char*> order[] = {
        {_uiEndgameCtrl ? _uiEndgameCtrl->CatchReplayScreen() : nullptr, "BackButton"},
        {_uiSettingCtrl.Get(), "BackButton"},
        {_uiShopCtrl.Get(), "BackButton"},
        {_uiStartCtrl.Get(), "Setting"},
        {_uiGamePlayCtrl.Get(), "SettingButton"},
    };
    // The order is the priority: with the settings open over the start panel, the key presses the
    // settings' BackButton and the start panel's button is not reached.
    for (const auto& [screen, buttonName] : order) {
        if (!screen || !screen->Object().ActiveInHierarchy()) continue;
        engine::SceneObject* button = screen->Object().FindChild(buttonName);
        auto* control = button ? button->GetComponent<engine::UIButton>() : nullptr;
        // A shown screen whose button is absent or hidden does not swallow the key; the search
        // goes on to the next one.
        if (!control || !button->ActiveInHierarchy()) continue;
        // Clicking the control itself makes the key do whatever the button does, so the two cannot
        // drift apart.
        control->Click();
        return;
    }
}

void CanvasManager::UpdateCoinInGame(int coin) { _textCoin->SetText(std::to_string(coin)); }
void CanvasManager::ShowGamePlayPabel(bool isShow) { Show(*_uiGamePlayCtrl, isShow, "gameplay"); }
void CanvasManager::UpdateUIGamePlayTimebar(float time) { _uiGamePlayCtrl->UpdateTimeGamePlay(time); }
void CanvasManager::UpdateUIGamePlayMission(int numComplete) { _uiGamePlayCtrl->UpdateMissionCompleted(numComplete); }
FloatingJoystick* CanvasManager::GetJoyStick() { return _uiGamePlayCtrl->GetJoyStick(); }
void CanvasManager::ShowJoyStick(bool isShow) { _uiGamePlayCtrl->SetActiveJoyStick(isShow); }
void CanvasManager::ShowStartPanel(bool isShow) { Show(*_uiStartCtrl, isShow, "start"); }
void CanvasManager::ShowSettingPanel(bool isShow) { Show(*_uiSettingCtrl, isShow, "setting"); }
void CanvasManager::ShowShopPanel(bool isShow) { Show(*_uiShopCtrl, isShow, "shop"); }

void CanvasManager::ShowEndGamePanel(bool isShow, bool isWin, int countStar) {
    // The message gives way to the panel, so the two do not stand on the screen together.
    HideEndGameMessage();
    Show(*_uiEndgameCtrl, isShow, "endgame");
    _uiEndgameCtrl->ShowEndGame(isWin, countStar);
}

// Showing goes through Show, but hiding is left to the loading controller, so no "loading" hide
// event is written here.
void CanvasManager::ShowLoadPanel(bool isShow) {
    if (isShow)
        Show(*_uiLoadingCtrl, true, "loading");
    else
        _uiLoadingCtrl->CloseLoadingPanel();
}

void CanvasManager::ShowCountStart(bool isShow) { _txtCountStart->Object().SetActive(isShow); }

void CanvasManager::ChangeCountStartText(const std::string& text) {
    _txtCountStart->SetText(text);
    match_trace::Value(GetWorld(), "countdown", "text", text);
}

void CanvasManager::ChangeTextEndGame(const std::string& text) { _txtEndGame->SetText(text); }

void CanvasManager::ShowEndGameMessage(const EndGameMessage& message, bool isWin) {
    engine::TraceEvent(GetWorld(), "message", [&](engine::JsonWriter& w) {
        w.Member("name", "end");
        w.Member("text", message.text);
        w.Member("result", message.result);
    });
    // The texts and the colour are set before the message object is switched on, so it does not
    // appear with old words. The result line and the message object are optional, and a scene may
    // lack either.
    ChangeTextEndGame(message.text);
    if (_txtEndGameResult) {
        _txtEndGameResult->SetText(message.result);
        // The colours of the end screen's own win and lose titles.
        _txtEndGameResult->SetColor(isWin ? engine::Color::FromBytes(255, 236, 39) : engine::Color::FromBytes(194, 195, 199));
    }
    if (_gobjEndGameMessage) _gobjEndGameMessage->SetActive(true);
    StartSequence(PlayEndGameSound_Timer(isWin));
}

void CanvasManager::HideEndGameMessage() {
    if (_gobjEndGameMessage) _gobjEndGameMessage->SetActive(false);
}

// Lets half a second pass between the message and the win or lose sound. The AudioManager is
// looked up after the wait, so one that has gone by then, or was not in the scene at all, means
// silence.
engine::Sequence CanvasManager::PlayEndGameSound_Timer(bool isWin) {
    co_await engine::WaitSeconds{0.5};
    if (auto audio = AudioManager::Instance(GetWorld())) audio->PlayEndGameSound(isWin);
}

// Loads the active scene again by its index, so the click leads to a freshly built scene and
// nothing here has to be reset by hand.
void CanvasManager::EndGamePanel_Click() { GetWorld().LoadScene(GetWorld().ActiveSceneIndex()); }

// May be null, either for want of an end screen or because that screen has no replay to offer, so
// callers test the result.
UICatchReplayController* CanvasManager::CatchReplayScreen() const {
    return _uiEndgameCtrl ? _uiEndgameCtrl->CatchReplayScreen() : nullptr;
}

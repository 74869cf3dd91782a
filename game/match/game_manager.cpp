/*
 * Runs a match from loading to the result panel. StartUp collects the spawn and move points,
 * creates the NPCs and reaches READY; StartGame then splits the characters into hiders and seekers
 * and starts the countdown and the clock as sequences. These sequences talk to the rest through
 * _gameStatus: a setter stores the new state, and the next OnTick sees the difference and updates
 * the screens or ends the match. The winner must be stored before ENDGAME is set, since EndGame
 * reads it.
 */
#include "game/match/game_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/world.h"
#include "game/ai/enemy_controller.h"
#include "game/characters/player_controller.h"
#include "game/match/match_trace.h"
#include "game/ui/audio_manager.h"
#include "game/ui/canvas_manager.h"
#include "game/ui/mobile_full_video.h"
#include "game/ui/player_pref_manager.h"

// The character lists, the spawn points and the sequence handles are not described here, as they
// are filled while the match runs.
void GameManager::DescribeFields(engine::RecordFields<GameManager>& f) {
    f.Add("_gameplayMode", &GameManager::_gameplayMode);
    f.Add("_teamWin", &GameManager::_teamWin);
    f.Add("_gameStatus", &GameManager::_gameStatus);
    f.Add("MaxTimeGameplay", &GameManager::MaxTimeGameplay);
    f.Add("_timeGamePlay", &GameManager::_timeGamePlay);
    f.Add("_timeStepGamePlay", &GameManager::_timeStepGamePlay);
    f.Add("_timeSeekerStart", &GameManager::_timeSeekerStart);
    f.Add("_hideSpeed", &GameManager::_hideSpeed);
    f.Add("_seekSpeed", &GameManager::_seekSpeed);
    f.Add("_playerCtrl", &GameManager::_playerCtrl).Required();
    f.Add("_countNPC", &GameManager::_countNPC);
    f.Add("_countSeeker", &GameManager::_countSeeker);
    f.Add("_countKillNPCIsWin", &GameManager::_countKillNPCIsWin);
    f.Add("_NPCPrefab", &GameManager::_NPCPrefab).Required();
    f.Add("_transfNPCParrent", &GameManager::_transfNPCParrent).Required();
    f.Add("_transfParrentMovePoints", &GameManager::_transfParrentMovePoints).Required();
    f.Add("AIMovePoints", &GameManager::AIMovePoints);
    f.Add("_transfParrentSpwanNPCPoint", &GameManager::_transfParrentSpwanNPCPoint).Required();
    f.Add("_countNPCIsDie", &GameManager::_countNPCIsDie);
    f.Add("_timeFreeSpeedAndViewEndGame", &GameManager::_timeFreeSpeedAndViewEndGame);
    f.Add("_timeIncreaseSpeedEndGame", &GameManager::_timeIncreaseSpeedEndGame);
}

// ---- properties ----

void GameManager::GameStatus(GameState value) {
    // Only stores and traces the change; the screens follow in OnTick. A state replaced before the
    // next tick is therefore never acted on.
    if (value != _gameStatus) match_trace::Changed(GetWorld(), "state", nullptr, value);
    _gameStatus = value;
}

void GameManager::TeamWin(GameMode value) {
    if (value != _teamWin) match_trace::Changed(GetWorld(), "team_win", nullptr, value);
    _teamWin = value;
}

void GameManager::CountNPCIsDie(int value) {
    _countNPCIsDie = value;
    // Unlike the two setters above, this one traces and refreshes the mission display even when
    // the value is unchanged.
    match_trace::Number(GetWorld(), "caught_count", "value", value);
    CanvasManager::Instance(GetWorld())->UpdateUIGamePlayMission(value);
}

// ---- start-up ----

void GameManager::OnFirstFrame() { StartSequence(StartUp()); }

engine::Sequence GameManager::StartUp() {
    PlayerPrefManager::Level(GetWorld(), GetWorld().ActiveSceneIndex());
    // A tick has to see CREATE before READY replaces it, because handling CREATE is what fills the
    // clock. The waits below leave time for that.
    GameStatus(GameState::CREATE);
    // The number of spawn points decides the number of NPCs, replacing whatever value was loaded
    // into the field.
    _countNPC = _transfParrentSpwanNPCPoint->ChildCount();
    _spawnNPCPoints.assign(static_cast<size_t>(_countNPC), {});
    for (int i = 0; i < _countNPC; ++i) _spawnNPCPoints[static_cast<size_t>(i)] = &_transfParrentSpwanNPCPoint->GetChild(i);
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    // The points are listed before the NPCs are created, so the look-ups below already have data
    // when the first NPC exists.
    UpdateAIMovePoint();
    CreateAINPC();
    co_await engine::WaitSeconds{0.5};
    GameStatus(GameState::READY);
}

void GameManager::CreateAINPC() {
    ListNPCCtrl.clear();
    if (_countNPC < 1) return;
    for (int i = 0; i < _countNPC; ++i) {
        const engine::Transform& spawn = *_spawnNPCPoints[static_cast<size_t>(i)];
        engine::Ref<engine::SceneObject> copy = engine::CopyTemplate(
            GetWorld(), _NPCPrefab, &_transfNPCParrent->Object(), spawn.LocalPosition(), spawn.LocalRotation());
        // A failed copy is skipped, so ListNPCCtrl can be shorter than _countNPC and the numbers
        // in the names can have gaps.
        if (!copy) continue;
        copy->SetName(copy->Name() + " " + std::to_string(i + 1));
        auto* enemy = copy->GetComponent<EnemyController>();
        if (!enemy) continue;
        enemy->UpdateStatus(NPCStatus::NONE);
        ListNPCCtrl.emplace_back(enemy);
    }
}

// ---- the start of a match ----

void GameManager::StartGame(GameMode gameMode) {
    _gameplayMode = gameMode;
    match_trace::Changed(GetWorld(), "start_game", nullptr, gameMode);
    // Without NPCs the mode is still stored and traced, but the start panel stays and no sequence
    // begins.
    if (ListNPCCtrl.empty()) return;
    ListHiderCtrl.clear();
    ListSeekerCtrl.clear();
    // The order differs on purpose of the count: as a hider the player joins after the draw and
    // cannot be picked as a seeker, while as a seeker the player joins first and takes one of the
    // _countSeeker places. With 5 NPCs and _countSeeker 2, HIDER gives 2 NPC seekers and 4 hiders,
    // SEEKER gives the player plus 1 NPC and 4 hiders.
    if (gameMode == GameMode::HIDER) {
        SelectNPCToSeeker();
        ListHiderCtrl.emplace_back(_playerCtrl.Get());
    } else if (gameMode == GameMode::SEEKER) {
        ListSeekerCtrl.emplace_back(_playerCtrl.Get());
        SelectNPCToSeeker();
    }
    CanvasManager::Instance(GetWorld())->ShowStartPanel(false);
    StartSequence(StartPlayerPlayGame());
}

void GameManager::SelectNPCToSeeker() {
    // Keeps the draw below from needing more NPCs than there are; outside this range neither the
    // lists nor the clock are set up here.
    if (_countSeeker < 1 || _countSeeker > static_cast<int>(ListNPCCtrl.size())) return;
    for (auto& npc : ListNPCCtrl) {
        npc->UpdateNPCMode(NPCMode::NONE);
        ListHiderCtrl.push_back(npc);
    }
    // Each pick leaves the hider list at once, so no NPC is drawn twice or ends up in both lists.
    while (static_cast<int>(ListSeekerCtrl.size()) < _countSeeker) {
        const int idx = GetWorld().GetRandom().Range(0, static_cast<int>(ListHiderCtrl.size()));
        ListHiderCtrl[static_cast<size_t>(idx)]->UpdateNPCMode(NPCMode::NONE);
        ListSeekerCtrl.push_back(ListHiderCtrl[static_cast<size_t>(idx)]);
        ListHiderCtrl.erase(ListHiderCtrl.begin() + idx);
    }
    StartSequence(StartAIAndCountTime_Timer());
}

engine::Sequence GameManager::StartPlayerPlayGame() {
    // A seeking player waits out the countdown before START brings up the joystick; a hiding
    // player gets START at once and can use the countdown to hide.
    if (_gameplayMode == GameMode::SEEKER) {
        co_await StartSequence(ShowCountStart());
        _playerCtrl->UpdateNPCMode(NPCMode::SEEKER);
        GameStatus(GameState::START);
    } else if (_gameplayMode == GameMode::HIDER) {
        _playerCtrl->UpdateNPCMode(NPCMode::HIDER);
        GameStatus(GameState::START);
        co_await StartSequence(ShowCountStart());
    }
}

engine::Sequence GameManager::ShowCountStart() {
    CanvasManager& canvas = *CanvasManager::Instance(GetWorld());
    canvas.ShowCountStart(true);
    AudioManager& audio = *AudioManager::Instance(GetWorld());
    // Counts the field itself down, so TimeSeekerStart() reports the seconds remaining. A value of
    // 3 shows 3, 2, 1 and "Start" for a second each, 4 s in all.
    while (_timeSeekerStart > 0) {
        canvas.ChangeCountStartText(std::to_string(_timeSeekerStart));
        audio.PlayCountStartSound(false);
        co_await engine::WaitSeconds{1};
        --_timeSeekerStart;
    }
    canvas.ChangeCountStartText("Start");
    audio.PlayCountStartSound(true);
    co_await engine::WaitSeconds{1};
    CanvasManager::Instance(GetWorld())->ShowCountStart(false);
}

// ---- the clock and the end ----

void GameManager::OnTick() {
    // Each change of state is handled once, on the first tick that sees it.
    if (_gameStatus == _prevGameStatus) return;
    CanvasManager& canvas = *CanvasManager::Instance(GetWorld());
    switch (_gameStatus) {
        case GameState::CREATE:
            // Fills the clock that CountTimeGamePlay later requires to be above zero.
            _timeGamePlay = MaxTimeGameplay;
            canvas.UpdateUIGamePlayTimebar(_timeGamePlay);
            canvas.ShowLoadPanel(true);
            canvas.ShowGamePlayPabel(false);
            canvas.ShowJoyStick(false);
            canvas.ShowStartPanel(false);
            canvas.ShowEndGamePanel(false, true, 0);
            canvas.ShowCountStart(false);
            break;
        case GameState::READY:
            canvas.ShowLoadPanel(false);
            canvas.ShowStartPanel(true);
            break;
        case GameState::START:
            canvas.ShowGamePlayPabel(true);
            canvas.ShowJoyStick(true);
            break;
        // Ending the match here rather than in the setter lets the clock sequence set ENDGAME and
        // finish before EndGame stops its handle.
        case GameState::ENDGAME: EndGame(); break;
        case GameState::NONE: break;
    }
    _prevGameStatus = _gameStatus;
}

engine::Sequence GameManager::StartAIAndCountTime_Timer() {
    for (auto& hider : ListHiderCtrl) hider->UpdateNPCMode(NPCMode::HIDER);
    // Reads the full countdown length, because this sequence is started before ShowCountStart
    // begins to lower the field. Hiders thus get that many seconds' lead, and the clock starts
    // only after it.
    co_await engine::WaitSeconds{static_cast<double>(_timeSeekerStart)};
    for (auto& seeker : ListSeekerCtrl) seeker->UpdateNPCMode(NPCMode::SEEKER);
    _countTimePlay_Timer = StartSequence(CountTimeGamePlay());
}

// The clock's steps in a match: a step that does not divide the length rounds
// up to a whole step more (60 s in steps of 7 last 63 s), one that does ends on
// the length even when it is no exact binary fraction (6 s in steps of 0.6).
int GameManager::ClockSteps() const {
    // Written as a negation so that NaN also counts as no time; zero steps make the clock go
    // straight to its decision.
    if (!(MaxTimeGameplay > 0)) return 0;
    if (!(_timeStepGamePlay > 0)) return std::numeric_limits<int>::max();  // it never counts down
    const double steps = static_cast<double>(MaxTimeGameplay) / static_cast<double>(_timeStepGamePlay);
    // The tolerance absorbs float error: 7 s in steps of 0.7f divides to slightly over 10, which
    // rounding up alone would turn into 11 steps.
    const double whole = std::abs(steps - std::round(steps)) < 1e-4 ? std::round(steps) : std::ceil(steps);
    // Limited while still a double, as converting a value too large for int is undefined.
    return static_cast<int>(std::min(whole, static_cast<double>(std::numeric_limits<int>::max())));
}

engine::Sequence GameManager::CountTimeGamePlay() {
    CanvasManager& canvas = *CanvasManager::Instance(GetWorld());
    // The time left is counted from whole steps, not summed: a sum of steps like
    // 0.6 leaves a sliver over after the last one, and the clock ran a step more.
    const int steps = ClockSteps();
    for (int step = 1; step <= steps && _timeGamePlay > 0; ++step) {
        canvas.UpdateUIGamePlayTimebar(_timeGamePlay);
        co_await engine::WaitSeconds{_timeStepGamePlay};
        if (IsMatchOver()) co_return;  // decided by a catch this frame: the time-out decides nothing
        const double left = static_cast<double>(MaxTimeGameplay) - step * static_cast<double>(_timeStepGamePlay);
        // The last step is forced to zero or below, even if rounding leaves a tiny positive rest.
        // For 60 s in steps of 7, step 8 leaves 4 s and step 9 gives -3.
        _timeGamePlay = static_cast<float>(step < steps ? left : std::min(left, 0.0));
        // With 60 s, steps of 1 and a threshold of 10, this first holds after step 50. While the
        // handle is set, no second speed-up is started.
        if (_timeGamePlay <= _timeFreeSpeedAndViewEndGame && !_increaseSpeedAndViewEndGameTimer)
            _increaseSpeedAndViewEndGameTimer = StartSequence(IncreaseSpeedAndViewEndGame_Timer());
    }
    canvas.UpdateUIGamePlayTimebar(0);
    // At time-out a seeking player needs _countKillNPCIsWin catches; a hiding player's side wins
    // if even one hider is still alive.
    if (GameplayMode() == GameMode::SEEKER)
        TeamWin(CountNPCIsDie() >= _countKillNPCIsWin ? GameMode::SEEKER : GameMode::HIDER);
    else
        TeamWin(CheckAllHiderIsDie() ? GameMode::SEEKER : GameMode::HIDER);
    GameStatus(GameState::ENDGAME);
}

engine::Sequence GameManager::IncreaseSpeedAndViewEndGame_Timer() {
    for (auto& seeker : ListSeekerCtrl) seeker->SetFileOfViewDistance(7.5f);
    for (int i = 1; i <= 25; ++i) {
        // Computed from SeekSpeed() each time, not from the current speed, so the gains do not
        // compound: step 10 gives 1.10 times the base and step 25 gives 1.25. With the default 5
        // s, a step comes every 0.2 s.
        for (auto& seeker : ListSeekerCtrl) seeker->MoveSpeed(SeekSpeed() * (1 + 0.01f * static_cast<float>(i)));
        co_await engine::WaitSeconds{_timeIncreaseSpeedEndGame / 25};
    }
}

// An empty hider list counts as all caught.
bool GameManager::CheckAllHiderIsDie() {
    for (auto& hider : ListHiderCtrl)
        if (hider->Npcstatus() != NPCStatus::DIE) return false;
    return true;
}

void GameManager::EndGame() {
    if (_countTimePlay_Timer) {
        _countTimePlay_Timer.Stop();
        _countTimePlay_Timer.Reset();
    }
    const GameMode w = TeamWin();
    bool isWin = false;
    int countStar = 0;
    // With no winning team, nobody's status changes and the result is a loss with no stars.
    if (w != GameMode::NONE) {
        for (auto& hider : ListHiderCtrl)
            if (hider->Npcstatus() != NPCStatus::DIE)
                hider->UpdateStatus(w == GameMode::HIDER ? NPCStatus::WIN : NPCStatus::LOSE);
        for (auto& seeker : ListSeekerCtrl) seeker->UpdateStatus(w == GameMode::HIDER ? NPCStatus::LOSE : NPCStatus::WIN);
        isWin = w == GameplayMode();
        // As a seeker the player loses one star for each hider left: with 7 NPCs and _countSeeker
        // 1 there are 7 hiders, and 5 catches give 1 + 5 - 7 + 2 = 1. The clamp stops at 0 when
        // more than three are left.
        countStar = GameplayMode() == GameMode::HIDER ? 3
                                                      : std::clamp(_countSeeker + CountNPCIsDie() - _countNPC + 2, 0, 3);
    }
    engine::TraceEvent(GetWorld(), "result", [&](engine::JsonWriter& jw) {
        jw.Member("TeamWin", engine::EnumText(w));
        jw.Member("isWin", isWin);
        jw.Member("stars", countStar);
    });
    CanvasManager::Instance(GetWorld())->ShowEndGameMessage(PickEndGameMessage(GameplayMode(), w, CheckAllHiderIsDie(), isWin),
                                                  isWin);
    StartSequence(DelayShowEndGame(isWin, countStar, 3));
}

engine::Sequence GameManager::DelayShowEndGame(bool isWin, int countStar, float time) {
    // Called with 3, this pauses the music after 3 s and shows the panel after 4 s, following
    // ShowFullNormal on a win.
    co_await engine::WaitSeconds{time};
    AudioManager::Instance(GetWorld())->PauseMusicbackground(true);
    co_await engine::WaitSeconds{1};
    if (isWin) MobileFullVideo::Of(GetWorld()).instance->ShowFullNormal();
    CanvasManager::Instance(GetWorld())->ShowEndGamePanel(true, isWin, countStar);
}

// ---- move points ----

void GameManager::UpdateAIMovePoint() {
    // Rebuilding the list makes any index obtained earlier unreliable.
    AIMovePoints.clear();
    for (int i = 0; i < _transfParrentMovePoints->ChildCount(); ++i)
        AIMovePoints.emplace_back(true, &_transfParrentMovePoints->GetChild(i));
}

int GameManager::GetIndexNearPointUnActive(engine::Vec3 checkPosition) {
    float best = std::numeric_limits<float>::infinity();
    int result = -1;
    for (size_t i = 0; i < AIMovePoints.size(); ++i) {
        if (AIMovePoints[i].IsActive) continue;
        const float d = engine::Distance(AIMovePoints[i].Point->Position(), checkPosition);
        // The strict comparison keeps the lower index on a tie; -1 remains if every point is
        // active.
        if (d < best) {
            best = d;
            result = static_cast<int>(i);
        }
    }
    return result;
}

int GameManager::GetIndexNearHiderChar(engine::Vec3 checkPosition) {
    float best = std::numeric_limits<float>::infinity();
    int result = -1;
    for (size_t i = 0; i < ListHiderCtrl.size(); ++i) {
        // Caught hiders are passed over. The result indexes ListHiderCtrl, which includes the
        // player in HIDER mode, and is -1 when nobody is left.
        if (ListHiderCtrl[i]->Npcstatus() == NPCStatus::DIE) continue;
        const float d = engine::Distance(checkPosition, ListHiderCtrl[i]->GetTransform().Position());
        if (d < best) {
            best = d;
            result = static_cast<int>(i);
        }
    }
    return result;
}

int GameManager::GetIndexFarPointActive(bool isActive, engine::Vec3 checkPosition, float distance) {
    std::vector<int> candidates;
    for (size_t i = 0; i < AIMovePoints.size(); ++i)
        if (AIMovePoints[i].IsActive == isActive &&
            engine::Distance(AIMovePoints[i].Point->Position(), checkPosition) > distance)
            candidates.push_back(static_cast<int>(i));
    if (candidates.empty()) return -1;
    // Picks at random among all points beyond the distance, not the farthest one. The world's
    // random generator is used only when there is a candidate.
    return candidates[static_cast<size_t>(GetWorld().GetRandom().Range(0, static_cast<int>(candidates.size())))];
}

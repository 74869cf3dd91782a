/*
 * Keeps one world's match in a single component that other code reaches through Instance. Callers
 * start the match with StartGame and read its state, lists and move points; the private sequences
 * advance it over time. State changes go through the setters so that they are traced, and OnTick
 * reacts to them afterwards.
 */
#pragma once
// The match manager: the match's state machine, the mode the player chose, the
// three character lists every other part consults, the match settings of the
// level, the clock and the end of the match.

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/sequence.h"
#include "engine/core/transform.h"
#include "engine/io/fields.h"
#include "engine/io/template.h"
#include "game/ai/point_obj.h"
#include "game/characters/npc_controller.h"
#include "game/framework/singleton.h"
#include "game/match/game_types.h"

class PlayerController;

class GameManager : public Vela::Base::Singleton<GameManager> {
public:
    // ---- properties ----
    float HideSpeed() const { return _hideSpeed; }
    float SeekSpeed() const { return _seekSpeed; }
    GameState GameStatus() const { return _gameStatus; }
    void GameStatus(GameState value);
    GameMode GameplayMode() const { return _gameplayMode; }
    // Stores the mode without tracing it or rebuilding the lists; StartGame does both.
    void GameplayMode(GameMode value) { _gameplayMode = value; }
    GameMode TeamWin() const { return _teamWin; }
    void TeamWin(GameMode value);
    int CountNPCIsDie() const { return _countNPCIsDie; }
    void CountNPCIsDie(int value);
    const engine::Ref<PlayerController>& PlayerCtrl() const { return _playerCtrl; }
    void PlayerCtrl(engine::Ref<PlayerController> value) { _playerCtrl = std::move(value); }

    // Copied into the running clock when CREATE is handled, and read again to work out the clock's
    // steps.
    float MaxTimeGameplay = 60;
    // Holds NPCs only, never the player. StartGame builds the hider and seeker lists from it, and
    // those share the same characters rather than copies.
    std::vector<engine::Ref<NPCController>> ListNPCCtrl;
    std::vector<engine::Ref<NPCController>> ListHiderCtrl;
    std::vector<engine::Ref<NPCController>> ListSeekerCtrl;
    std::vector<PointObj> AIMovePoints;

    // ---- the match ----
    void StartGame(GameMode gameMode);
    // Decided: from ENDGAME on no catch, free or revival changes the match.
    bool IsMatchOver() const { return _gameStatus == GameState::ENDGAME; }
    bool CheckAllHiderIsDie();
    void EndGame();

    // ---- move points ----
    void UpdateAIMovePoint();
    // The three look-ups return a list index, or -1 when nothing fits, so check the result before
    // indexing.
    int GetIndexNearPointUnActive(engine::Vec3 checkPosition);
    int GetIndexNearHiderChar(engine::Vec3 checkPosition);
    int GetIndexFarPointActive(bool isActive, engine::Vec3 checkPosition, float distance);

    // Read-only views for the screens, the autopilot and tests.
    float TimeGamePlay() const { return _timeGamePlay; }
    // Falls to 0 during the countdown.
    int TimeSeekerStart() const { return _timeSeekerStart; }
    int CountSeeker() const { return _countSeeker; }
    int CountNPC() const { return _countNPC; }

    static void DescribeFields(engine::RecordFields<GameManager>& f);

protected:
    void OnFirstFrame() override;
    void OnTick() override;

private:
    engine::Sequence StartUp();
    void CreateAINPC();
    void SelectNPCToSeeker();
    engine::Sequence StartPlayerPlayGame();
    engine::Sequence ShowCountStart();
    engine::Sequence StartAIAndCountTime_Timer();
    engine::Sequence CountTimeGamePlay();
    int ClockSteps() const;
    engine::Sequence IncreaseSpeedAndViewEndGame_Timer();
    engine::Sequence DelayShowEndGame(bool isWin, int countStar, float time);

    GameMode _gameplayMode = GameMode::NONE;
    GameMode _teamWin = GameMode::NONE;
    GameState _gameStatus = GameState::NONE;
    // The state OnTick last handled. Both start as NONE, so nothing happens until StartUp sets
    // CREATE.
    GameState _prevGameStatus = GameState::NONE;
    float _timeGamePlay = 30;
    float _timeStepGamePlay = 1;
    int _timeSeekerStart = 0;
    float _hideSpeed = 0;
    float _seekSpeed = 0;
    engine::Ref<PlayerController> _playerCtrl;
    // Overwritten in StartUp with the number of spawn points.
    int _countNPC = 0;
    // Includes the player in SEEKER mode, so 1 means no NPC seeks.
    int _countSeeker = 0;
    // Catches a seeking player needs to win when time runs out.
    int _countKillNPCIsWin = 0;
    engine::TemplateRef _NPCPrefab;
    engine::Ref<engine::Transform> _transfNPCParrent;
    engine::Ref<engine::Transform> _transfParrentMovePoints;
    engine::Ref<engine::Transform> _transfParrentSpwanNPCPoint;
    // In the order of the spawn parent's children; entry i places NPC number i + 1.
    std::vector<engine::Ref<engine::Transform>> _spawnNPCPoints;
    int _countNPCIsDie = 0;
    // Seconds left at which the seekers begin to speed up; the next field is how long that rise
    // takes.
    float _timeFreeSpeedAndViewEndGame = 10;
    float _timeIncreaseSpeedEndGame = 5;
    // Kept so that EndGame can stop a clock that is still running.
    engine::SequenceHandle _countTimePlay_Timer;
    engine::SequenceHandle _increaseSpeedAndViewEndGameTimer;
};

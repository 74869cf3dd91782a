#pragma once
// The AI character: a state machine on the character status that steers a
// navigation agent in either role. As a hider it walks between move points,
// rests there, flees from seekers and walks to caught team-mates; as a seeker
// it heads for where hiders rest and chases hiders that come near.

#include <vector>

#include "engine/core/sequence.h"
#include "engine/nav/nav_agent.h"
#include "game/ai/point_obj.h"
#include "game/characters/npc_controller.h"

class EnemyController : public NPCController {
public:
    EnemyController() { _aniTimeMoveToRun = 2.0f; }

    void UpdateStatus(NPCStatus status) override;
    void UpdateNPCMode(NPCMode mode) override;
    void ShowSmokeEffect(bool isShow);
    void StartEnemyAI();

    // Read-only views for tests and the trace.
    int IndexPoint() const { return _indexPoint; }
    bool IsOnMeshLink() const { return _isOnMeshLink; }
    engine::NavAgent* Agent() const { return _navAgentEnemy.Get(); }

    static void DescribeFields(engine::RecordFields<EnemyController>& f);

protected:
    void OnFirstFrame() override;
    void OnTick() override;
    void OnMoveSpeedChanged() override;

private:
    bool CheckNPCNearPosition(NPCMode checkNPCMode, NPCController*& npcNearCtrl, engine::Vec3 position, float distance,
                              NPCStatus status, bool isEqual);
    engine::Vec3 GetSeekMovePoint();
    engine::Vec3 GetNextPointMove(engine::Transform* seekTranf);
    engine::Vec3 GetRandomPointInRadius(float radius, engine::Vec3 center);
    // The head start: the drawn seekers still waiting, and keeping out of their reach.
    std::vector<engine::Vec3> WaitingSeekers() const;
    float ReachOfReleasedSeeker() const;
    float WayClearance(engine::Vec3 to, const std::vector<engine::Vec3>& seekers);
    int GetIndexFarPointOutOfReach(engine::Vec3 reference, const std::vector<engine::Vec3>& seekers);
    bool FleeWaitingSeeker(NPCController& seeker, const std::vector<engine::Vec3>& waiting);
    void SetPointFree(int index, bool isFree);
    void TickLooking();
    void TickMoveSeeker();
    void TickMoveHider();

    engine::Sequence WalkToRun_Timer();
    engine::Sequence HideNPCBodyToStart_Timer();
    engine::Sequence LookingToMove_Timer();
    engine::Sequence RunAniRevival_Timer(float time);
    engine::Sequence Parabola(engine::NavAgent* agent, float height, float duration);
    engine::Sequence Teleport(float duration);

    float _hideDistanceLooking = 5.0f;
    float _seekDistanceLooking = 6.0f;
    engine::Ref<engine::SceneObject> _gobjSmokeEffect;
    engine::Ref<engine::SceneObject> _gobjRevivalEffect;
    float _timeHideBodyStart = 3.0f;
    engine::Ref<engine::NavAgent> _navAgentEnemy;
    float _timePlayerLooking = 2.0f;
    std::vector<PointObj>* _listPoint = nullptr;  // the match manager's own list
    int _indexPoint = -1;
    float _randomRadius = 0;
    int _maxCountFindPoint = 10;
    bool _isResetPath = false;
    bool _isOnMeshLink = false;
    engine::SequenceHandle _walk2RunTimer;
    engine::SequenceHandle _hideNPCBodyToStartTimer;
    engine::SequenceHandle _lookingTimer;
    std::vector<engine::Vec3> _wayCorners;  // scratch for WayClearance

    static constexpr float kFirstSecond = 1.0f;  // seconds a released seeker runs before a catch counts as fair
};

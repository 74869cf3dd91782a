// The AI character's behaviour loop: its first frame, its tick by status, its
// status changes and the timed sequences they start.

#include "game/ai/enemy_controller.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/match/game_manager.h"
#include "game/match/match_trace.h"

// The references marked Required are used below without a null check, the agent on nearly every
// tick, so a character cannot work without them. The other fields have defaults in the class.
void EnemyController::DescribeFields(engine::RecordFields<EnemyController>& f) {
    f.Inherit<NPCController>();
    f.Add("_hideDistanceLooking", &EnemyController::_hideDistanceLooking);
    f.Add("_seekDistanceLooking", &EnemyController::_seekDistanceLooking);
    f.Add("_gobjSmokeEffect", &EnemyController::_gobjSmokeEffect).Required();
    f.Add("_gobjRevivalEffect", &EnemyController::_gobjRevivalEffect).Required();
    f.Add("_timeHideBodyStart", &EnemyController::_timeHideBodyStart);
    f.Add("_navAgentEnemy", &EnemyController::_navAgentEnemy).Required();
    f.Add("_timePlayerLooking", &EnemyController::_timePlayerLooking);
    f.Add("_randomRadius", &EnemyController::_randomRadius);
    f.Add("_maxCountFindPoint", &EnemyController::_maxCountFindPoint);
}

void EnemyController::OnFirstFrame() {
    const int n = _transfBodyNPC->ChildCount();
    SetNPCBody(GetWorld().GetRandom().Range(0, n - 1));
    _navAgentEnemy->SetAutoBraking(false);
    // This points at the match manager's own list, not a copy, so a point marked taken by one
    // character is seen by the others. Until this line has run the pointer is null, and
    // StartEnemyAI does nothing.
    _listPoint = &GameManager::Instance(GetWorld())->AIMovePoints;
}

// The index must be valid: -1, which means no point, would turn into a huge size_t here. Callers
// therefore test for >= 0 first.
void EnemyController::SetPointFree(int index, bool isFree) {
    // Entries are values: write back a new one with the new flag.
    PointObj& entry = (*_listPoint)[static_cast<size_t>(index)];
    entry = PointObj(isFree, entry.Point);
}

void EnemyController::ShowSmokeEffect(bool isShow) { _gobjSmokeEffect->SetActive(isShow); }

void EnemyController::StartEnemyAI() {
    if (_listPoint && !_listPoint->empty()) {
        _indexPoint = GetWorld().GetRandom().Range(0, static_cast<int>(_listPoint->size()));
        UpdateStatus(NPCStatus::MOVE);
    }
}

// Finds the nearest character of the given role closer than `distance`. For hiders, isEqual true
// accepts only caught ones (DIE) and false only those not caught; for seekers it has no effect,
// and the unnamed status parameter is not used at all. With no match, npcNearCtrl is null and the
// result false.
bool EnemyController::CheckNPCNearPosition(NPCMode checkNPCMode, NPCController*& npcNearCtrl, engine::Vec3 position,
                                           float distance, NPCStatus, bool isEqual) {
    npcNearCtrl = nullptr;
    GameManager& gm = *GameManager::Instance(GetWorld());
    const bool hiders = checkNPCMode == NPCMode::HIDER;
    const auto& candidates = hiders ? gm.ListHiderCtrl : gm.ListSeekerCtrl;
    float best = distance;
    NPCController* result = nullptr;
    for (const auto& c : candidates) {
        NPCController* npc = c.Get();
        if (!npc) continue;
        const float d = engine::Distance(position, npc->GetTransform().Position());
        // The limit shrinks to the best distance so far, and an equal distance does not win. With
        // a limit of 5 and seekers at 4, 3 and 3, best goes from 5 to 4 to 3, and the first of the
        // two at 3 is returned.
        if (!(d < best)) continue;
        if (hiders && (npc->Npcstatus() == NPCStatus::DIE) != isEqual) continue;
        result = npc;
        best = d;
    }
    npcNearCtrl = result;
    return result != nullptr;
}

// ---- the tick ----

void EnemyController::OnTick() {
    // A caught character and one whose match has ended do nothing here; only a call to
    // UpdateStatus from elsewhere brings them out of these states.
    if (_npcstatus == NPCStatus::DIE || _npcstatus == NPCStatus::WIN || _npcstatus == NPCStatus::LOSE) return;

    // Off-mesh links: the kind of crossing is the kind of the last item entered.
    if (_navAgentEnemy->IsOnOffMeshLink() && !_isOnMeshLink) {
        // Set before the sequence starts, so that the ticks spent on the link do not start the
        // same crossing again.
        _isOnMeshLink = true;
        engine::TraceEvent(GetWorld(), "crossing", [&](engine::JsonWriter& w) {
            w.Member("who", match_trace::NameOf(this));
            w.Member("kind", engine::EnumText(_navLinkType));
        });
        if (_navLinkType == NavLinkType::TELEPORT)
            StartSequence(Teleport(0.1f));
        else if (_navLinkType == NavLinkType::JUMP)
            StartSequence(Parabola(_navAgentEnemy.Get(), 1.0f, 0.5f));
    }

    // The switch acts on the status held when it is reached, so a character moves on by one state
    // per tick. REVIVAL falls to the default: its timed sequence, not the tick, ends it.
    switch (_npcstatus) {
        case NPCStatus::IDLE: UpdateStatus(NPCStatus::START); break;
        case NPCStatus::START:
            if (_npcmode == NPCMode::SEEKER) {
                _navAgentEnemy->SetDestination(GetSeekMovePoint());
            } else if (_npcmode == NPCMode::HIDER) {
                const engine::Vec3 p = GetNextPointMove(nullptr);
                _isResetPath = false;
                if (_navAgentEnemy->IsStopped()) _navAgentEnemy->SetStopped(false);
                _navAgentEnemy->SetDestination(p);
            }
            UpdateStatus(NPCStatus::MOVE);
            break;
        case NPCStatus::LOOKING:
            if (_npcmode == NPCMode::HIDER) TickLooking();
            break;
        case NPCStatus::MOVE:
            if (_npcmode == NPCMode::SEEKER)
                TickMoveSeeker();
            else if (_npcmode == NPCMode::HIDER)
                TickMoveHider();
            break;
        default: break;
    }
}

void EnemyController::TickLooking() {
    // One timer serves a whole rest: later ticks find the handle set, and UpdateStatus stops and
    // clears it when the character leaves, so the next rest counts from zero.
    if (!_lookingTimer) _lookingTimer = StartSequence(LookingToMove_Timer());
    NPCController* seeker = nullptr;
    const engine::Vec3 own = GetTransform().Position();
    if (!CheckNPCNearPosition(NPCMode::SEEKER, seeker, own, _hideDistanceLooking, NPCStatus::NONE, false)) return;
    // Kept before GetNextPointMove is called, because the point to give back is the one rested at,
    // whatever index the member holds afterwards.
    const int old = _indexPoint;
    const engine::Vec3 p = GetNextPointMove(&seeker->GetTransform());
    // A new target within 1 unit of where the hider stands is not worth leaving for; it stays in
    // LOOKING and asks again next tick.
    if (engine::Distance(p, own) > 1.0f) {
        _navAgentEnemy->SetDestination(p);
        UpdateStatus(NPCStatus::MOVE);
        if (old >= 0) SetPointFree(old, true);
    }
}

void EnemyController::TickMoveSeeker() {
    NPCController* hider = nullptr;
    const engine::Vec3 own = GetTransform().Position();
    if (CheckNPCNearPosition(NPCMode::HIDER, hider, own, _seekDistanceLooking, NPCStatus::NONE, false)) {
        // Aimed anew on each tick while a hider is in range, so the seeker follows a moving hider
        // instead of running to where it was first seen.
        _navAgentEnemy->SetDestination(hider->GetTransform().Position());
        return;
    }
    const float remaining = _navAgentEnemy->RemainingDistance();
    if (!_navAgentEnemy->PathPending() && std::isfinite(remaining) && remaining < 1.0f) {
        engine::log::Info("........");
        _navAgentEnemy->SetDestination(GetSeekMovePoint());
    }
}

void EnemyController::TickMoveHider() {
    engine::NavAgent& agent = *_navAgentEnemy;
    const engine::Vec3 own = GetTransform().Position();
    const float remaining = agent.RemainingDistance();

    // 1. Arrival.
    if (!agent.PathPending() && std::isfinite(remaining) && remaining < 1.0f &&
        agent.GetPathStatus() == engine::NavAgent::PathStatus::Complete) {
        // A point is marked taken only on arrival, so two hiders may walk to the same one. The
        // first to arrive takes it; the other, still in MOVE, finds it inactive in step 2 and
        // chooses again. The first never trips over its own mark, since it is now in LOOKING.
        UpdateStatus(NPCStatus::LOOKING);
        if (_indexPoint >= 0) SetPointFree(_indexPoint, false);
        return;
    }
    // 2. Target lost: someone else took the point, or the path ended short of it.
    if (_indexPoint >= 0 && (!(*_listPoint)[static_cast<size_t>(_indexPoint)].IsActive || remaining < 1.0f)) {
        _indexPoint = -1;
        _isResetPath = false;
        agent.SetDestination(GetNextPointMove(nullptr));
    }
    // 3. Rescue a caught team-mate, unless a seeker stands near it.
    NPCController* caught = nullptr;
    if (CheckNPCNearPosition(NPCMode::HIDER, caught, own, _hideDistanceLooking, NPCStatus::NONE, true)) {
        const engine::Vec3 v = caught->GetTransform().Position();
        NPCController* guard = nullptr;
        if (!CheckNPCNearPosition(NPCMode::SEEKER, guard, v, _seekDistanceLooking, NPCStatus::NONE, false)) {
            // Having no point keeps step 2 from replacing the rescue target on later ticks, and
            // arrival beside the team-mate then marks no point as taken.
            _indexPoint = -1;
            agent.SetDestination(v);
        }
    }
    // 4. Flee.
    NPCController* seeker = nullptr;
    // Fleeing comes last so that it overrides a rescue. With the default ranges, a team-mate 4
    // units to one side and a seeker 4 to the other are 8 apart, beyond the guard range of 6, so
    // step 3 aims at the team-mate; the seeker is within 5, so the destination is replaced here.
    if (!CheckNPCNearPosition(NPCMode::SEEKER, seeker, own, _hideDistanceLooking, NPCStatus::NONE, false)) return;
    if (_indexPoint < 0) {
        _isResetPath = false;
        agent.SetDestination(GetNextPointMove(&seeker->GetTransform()));
    } else if (!_isResetPath) {
        // When this succeeds the flag stays unset, so the way past the waiting seekers is
        // considered again next tick.
        if (const std::vector<engine::Vec3> waiting = WaitingSeekers(); !waiting.empty() && FleeWaitingSeeker(*seeker, waiting))
            return;
        // The path to the same point is built afresh once, not on every tick that a seeker is
        // near; the flag holds until a new choice of point clears it.
        _isResetPath = true;
        agent.ResetPath();
        agent.SetDestination((*_listPoint)[static_cast<size_t>(_indexPoint)].Point->Position());
    }
}

// ---- status and role ----

void EnemyController::UpdateStatus(NPCStatus status) {
    _npcstatus = status;
    match_trace::Changed(GetWorld(), "status", this, status);
    // Without this a hider that stops within the walking time would still switch to its run
    // animation and full speed.
    if (status != NPCStatus::MOVE && _walk2RunTimer.IsRunning()) {
        _walk2RunTimer.Stop();
        _walk2RunTimer.Reset();
    }
    if (_lookingTimer.IsRunning()) {
        _lookingTimer.Stop();
        _lookingTimer.Reset();
    }
    // Hidden on every change; the DIE case below shows it again for a caught hider.
    _dieObj->SetActive(false);

    engine::NavAgent& agent = *_navAgentEnemy;
    switch (status) {
        case NPCStatus::IDLE:
        case NPCStatus::LOOKING:
            _isAniMove = _isAniRun = false;
            break;
        case NPCStatus::START:
            agent.SetEnabled(true);
            _isAniMove = _isAniRun = false;
            // Only in the mode where the game mode is SEEKER do hiders vanish: smoke shows at once
            // and the body goes after _timeHideBodyStart. Otherwise the body is simply shown.
            if (GameManager::Instance(GetWorld())->GameplayMode() == GameMode::SEEKER && _npcmode == NPCMode::HIDER) {
                ShowSmokeEffect(true);
                _hideNPCBodyToStartTimer = StartSequence(HideNPCBodyToStart_Timer());
            } else {
                ShowSmokeEffect(false);
                ShowNPCBody(true);
            }
            break;
        case NPCStatus::MOVE:
            if (_npcmode == NPCMode::HIDER) {
                _isAniMove = true;
                // A hider sets off at a fraction of its speed. With a speed of 4 and a factor of
                // 0.5 it walks at 2 until WalkToRun_Timer gives the agent the full 4.
                _moveSpeedRealTime = _moveSpeed * _moveWalkPercentSpeed;
                _walk2RunTimer = StartSequence(WalkToRun_Timer());
                agent.SetSpeed(_moveSpeedRealTime);
            } else {
                _isAniMove = _isAniRun = true;
                _moveSpeedRealTime = _moveSpeed;
                agent.SetSpeed(_moveSpeed);
            }
            break;
        case NPCStatus::DIE:
            // A hider caught during the head of the match may still have this timer pending, which
            // would hide the body shown below.
            if (_hideNPCBodyToStartTimer.IsRunning()) {
                _hideNPCBodyToStartTimer.Stop();
                _hideNPCBodyToStartTimer.Reset();
            }
            agent.SetStopped(true);
            agent.ResetPath();
            agent.SetEnabled(false);
            _isAniMove = _isAniRun = false;
            SetAnimBool("IsMove", false);
            SetAnimBool("IsRun", false);
            ShowNPCBody(true);
            ShowSmokeEffect(false);
            if (_npcmode == NPCMode::HIDER) {
                // The point goes back to the list for others, and the index is dropped so that the
                // hider holds none when it is revived.
                if (_indexPoint >= 0) {
                    SetPointFree(_indexPoint, true);
                    _indexPoint = -1;
                }
                _dieObj->SetActive(true);
                _aniNPC->Play("Death");
            }
            break;
        case NPCStatus::REVIVAL:
            agent.SetEnabled(true);
            engine::log::Info("@@");
            // The handle is not kept, so nothing here can stop this sequence; it checks the status
            // itself after its wait.
            StartSequence(RunAniRevival_Timer(1.0f));
            break;
        default:
            _isAniMove = _isAniRun = false;
            break;
    }

    SetAnimBool("IsMove", _isAniMove);
    SetAnimBool("IsRun", _isAniRun);
    if (status == NPCStatus::WIN || status == NPCStatus::LOSE) {
        agent.SetStopped(true);
        ShowNPCBody(true);
        agent.ResetPath();
        _aniNPC->Play(status == NPCStatus::WIN ? "Win" : "Idle");
    }
}

// A running seeker keeps its agent at its full speed: the end-game speed-up
// raises that speed while the seeker stays in MOVE, which it never leaves. (A
// walking hider takes a new speed at its run step, as before.)
void EnemyController::OnMoveSpeedChanged() {
    if (_npcmode != NPCMode::SEEKER || _npcstatus != NPCStatus::MOVE) return;
    _moveSpeedRealTime = _moveSpeed;
    _navAgentEnemy->SetSpeed(_moveSpeed);
}

void EnemyController::UpdateNPCMode(NPCMode mode) {
    NPCController::UpdateNPCMode(mode);
    if (mode == NPCMode::SEEKER)
        _navAgentEnemy->SetAgentTypeIndex(1);
    else if (mode == NPCMode::HIDER)
        _navAgentEnemy->SetAgentTypeIndex(0);
}

// ---- timed sequences ----

engine::Sequence EnemyController::WalkToRun_Timer() {
    co_await engine::WaitSeconds{_aniTimeMoveToRun};
    _isAniRun = true;
    SetAnimBool("IsRun", true);
    _navAgentEnemy->SetSpeed(_moveSpeed);
    // The step is done, so the handle is cleared and a later status change finds no timer to stop.
    _walk2RunTimer.Reset();
}

engine::Sequence EnemyController::HideNPCBodyToStart_Timer() {
    co_await engine::WaitSeconds{_timeHideBodyStart};
    ShowNPCBody(false);
}

engine::Sequence EnemyController::LookingToMove_Timer() {
    co_await engine::WaitSeconds{_timePlayerLooking};
    // The point is given back before the next one is asked for, so the list no longer counts it as
    // taken during that choice.
    if (_indexPoint >= 0) SetPointFree(_indexPoint, true);
    _indexPoint = -1;
    _isResetPath = false;
    _navAgentEnemy->SetDestination(GetNextPointMove(nullptr));
    // Comes last because UpdateStatus stops _lookingTimer, which is the handle of this very
    // sequence.
    UpdateStatus(NPCStatus::MOVE);
}

engine::Sequence EnemyController::RunAniRevival_Timer(float time) {
    engine::log::Info("@@");
    _gobjRevivalEffect->SetActive(true);
    _aniNPC->Play("Revival");
    co_await engine::WaitSeconds{time};
    // Switched off before the check below, so the effect ends even when the match ended during the
    // wait.
    _gobjRevivalEffect->SetActive(false);
    // Up only from the revival and only while the match is on: the end of the
    // match gave it WIN or LOSE, or (the player caught) left it getting up.
    if (_npcstatus != NPCStatus::REVIVAL || GameManager::Instance(GetWorld())->IsMatchOver()) co_return;
    // From IDLE the next tick moves to START, which shows or hides the body as at the beginning,
    // and the one after picks a destination and enters MOVE.
    UpdateStatus(NPCStatus::IDLE);
}

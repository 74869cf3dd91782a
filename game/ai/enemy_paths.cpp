// The AI character's choice of destinations, and its crossing of off-mesh links.

#include <algorithm>
#include <limits>

#include "engine/core/world.h"
#include "engine/nav/navigation_system.h"
#include "game/ai/enemy_controller.h"
#include "game/match/game_manager.h"

engine::Vec3 EnemyController::GetSeekMovePoint() {
    GameManager& gm = *GameManager::Instance(GetWorld());
    const engine::Vec3 own = GetTransform().Position();
    if (!_listPoint->empty()) {
        const int i = gm.GetIndexNearPointUnActive(own);
        if (i >= 0) return (*_listPoint)[static_cast<size_t>(i)].Point->Position();
    }
    const int h = gm.GetIndexNearHiderChar(own);
    if (h >= 0) return gm.ListHiderCtrl[static_cast<size_t>(h)]->GetTransform().Position();
    return GetRandomPointInRadius(_randomRadius, own);
}

engine::Vec3 EnemyController::GetNextPointMove(engine::Transform* seekTranf) {
    GameManager& gm = *GameManager::Instance(GetWorld());
    const engine::Vec3 reference = seekTranf ? seekTranf->Position() : GetTransform().Position();
    if (!_listPoint->empty()) {
        const std::vector<engine::Vec3> waiting = WaitingSeekers();
        const int i = waiting.empty() ? gm.GetIndexFarPointActive(true, reference, 2 * _seekDistanceLooking)
                                      : GetIndexFarPointOutOfReach(reference, waiting);
        _indexPoint = i;
        if (i >= 0) return (*_listPoint)[static_cast<size_t>(i)].Point->Position();
    }
    if (_listPoint->empty()) return GetTransform().Position();
    const int j = gm.GetIndexFarPointActive(false, reference, 2 * _seekDistanceLooking);
    const engine::Vec3 centre = j >= 0 ? (*_listPoint)[static_cast<size_t>(j)].Point->Position() : GetTransform().Position();
    return GetRandomPointInRadius(_randomRadius, centre);
}

// ---- the head start ----
//
// While the seekers wait out the head start a hider treats them as seekers
// already when it chooses where to go: the way to its point keeps out of their
// reach. Left to the plain choice, hiders walked right past the waiting seekers
// and half the matches had a catch within a second of the release.

std::vector<engine::Vec3> EnemyController::WaitingSeekers() const {
    std::vector<engine::Vec3> waiting;
    for (const auto& s : GameManager::Instance(GetWorld())->ListSeekerCtrl)
        if (s && s->NpcMode() != NPCMode::SEEKER) waiting.push_back(s->GetTransform().Position());
    return waiting;
}

// A released seeker chases the hiders within its chase radius: out of reach is
// beyond that by what it runs in the first second.
float EnemyController::ReachOfReleasedSeeker() const {
    return _seekDistanceLooking + GameManager::Instance(GetWorld())->SeekSpeed() * kFirstSecond;
}

// How far the way to a point keeps out of the waiting seekers' reach (negative:
// it comes that much too near). A hider that stands nearer already must only
// come no nearer. The way is the one its agent would take, links included, as
// far as it goes; no way at all counts as far too near.
float EnemyController::WayClearance(engine::Vec3 to, const std::vector<engine::Vec3>& seekers) {
    engine::NavigationSystem* nav = engine::NavigationSystem::Of(GetWorld());
    const engine::Vec3 own = GetTransform().Position();
    if (!nav) return -std::numeric_limits<float>::infinity();
    nav->FindRoute(own, to, _navAgentEnemy->AgentTypeIndex(), _wayCorners);
    if (_wayCorners.empty()) return -std::numeric_limits<float>::infinity();
    const float reach = ReachOfReleasedSeeker();
    float clearance = std::numeric_limits<float>::infinity();
    for (const engine::Vec3& s : seekers) {
        const float standsAt = engine::Length(engine::Vec2(s.x - own.x, s.z - own.z));
        clearance = std::min(clearance, engine::FlatDistanceToWay(s, own, _wayCorners) - std::min(reach, standsAt - 0.01f));
    }
    return clearance;
}

// GetIndexFarPointActive(true, ...) with the waiting seekers in mind: a random
// free point far enough from the reference whose way keeps out of their reach;
// when no way does, the one that comes least near; -1 when there is no way to
// any (the hider then claims no point, as when none is free).
int EnemyController::GetIndexFarPointOutOfReach(engine::Vec3 reference, const std::vector<engine::Vec3>& seekers) {
    std::vector<int> clear;
    int best = -1;
    float bestClearance = -std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < _listPoint->size(); ++i) {
        const PointObj& p = (*_listPoint)[i];
        if (!p.IsActive || engine::Distance(p.Point->Position(), reference) <= 2 * _seekDistanceLooking) continue;
        const float c = WayClearance(p.Point->Position(), seekers);
        if (c >= 0) clear.push_back(static_cast<int>(i));
        if (c > bestClearance) {
            bestClearance = c;
            best = static_cast<int>(i);
        }
    }
    if (clear.empty()) return best;
    return clear[static_cast<size_t>(GetWorld().GetRandom().Range(0, static_cast<int>(clear.size())))];
}

// The flight from a seeker that is still waiting: a hider heading for a point
// chooses again when the way there runs into the seekers' reach, where it would
// otherwise only plan the same way again. True when it took another point.
bool EnemyController::FleeWaitingSeeker(NPCController& seeker, const std::vector<engine::Vec3>& waiting) {
    if (WayClearance((*_listPoint)[static_cast<size_t>(_indexPoint)].Point->Position(), waiting) >= 0) return false;
    const int old = _indexPoint;
    const engine::Vec3 p = GetNextPointMove(&seeker.GetTransform());
    if (_indexPoint == old) return false;  // nothing better
    _isResetPath = false;
    _navAgentEnemy->SetDestination(p);
    return true;
}

// Tries up to _maxCountFindPoint random candidates and returns the first that lies near walkable
// ground. Without a navigation system, or if all tries fail, the character's own position is
// returned, so callers always get a usable destination.
engine::Vec3 EnemyController::GetRandomPointInRadius(float radius, engine::Vec3 center) {
    engine::NavigationSystem* nav = engine::NavigationSystem::Of(GetWorld());
    for (int i = 0; i < _maxCountFindPoint; ++i) {
        const engine::Vec3 randomPoint = GetWorld().GetRandom().InsideUnitSphere() * radius + center;
        engine::Vec3 hit;
        // Area mask 1: plain walkable ground, on this character's own surface.
        if (nav && nav->SamplePosition(randomPoint, radius, 1, &hit, _navAgentEnemy->AgentTypeIndex())) return hit;
    }
    return GetTransform().Position();
}

engine::Sequence EnemyController::Parabola(engine::NavAgent* agent, float height, float duration) {
    engine::Transform& body = agent->GetTransform();
    const engine::Vec3 startPos = body.Position();
    const engine::Vec3 endPos = agent->CurrentLinkEnd() + engine::kUp * agent->BaseOffset();
    float normalizedTime = 0;
    while (normalizedTime < 1.0f) {
        // The arc is 0 at both ends and peaks halfway: with height 1 and time 0.5, 1 * 4 * (0.5 -
        // 0.25) = 1.
        const float yOffset = height * 4.0f * (normalizedTime - normalizedTime * normalizedTime);
        body.SetPosition(startPos + (endPos - startPos) * normalizedTime + yOffset * engine::kUp);
        normalizedTime += DeltaTime() / duration;
        co_await engine::NextFrame{};
    }
    // Cleared so that the next link can start its own crossing.
    _isOnMeshLink = false;
    agent->CompleteOffMeshLink();
}

engine::Sequence EnemyController::Teleport(float duration) {
    co_await engine::WaitSeconds{duration};
    _isOnMeshLink = false;
    _navAgentEnemy->CompleteOffMeshLink();
}

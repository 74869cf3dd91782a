// The AI character's choice of destinations, and its crossing of off-mesh links.

#include "engine/core/world.h"
#include "engine/nav/navigation_system.h"
#include "game/ai/enemy_controller.h"
#include "game/match/game_manager.h"

// Tries three targets in turn: a move point from the manager's query, a hider's position, then a
// random spot nearby. A negative index means that query found nothing.
engine::Vec3 EnemyController::GetSeekMovePoint() {
    GameManager& gm = *GameManager::Instance();
    const engine::Vec3 own = GetTransform().Position();
    if (!_listPoint->empty()) {
        const int i = gm.GetIndexNearPointUnActive(own);
        if (i >= 0) return (*_listPoint)[static_cast<size_t>(i)].Point->Position();
    }
    const int h = gm.GetIndexNearHiderChar(own);
    if (h >= 0) return gm.ListHiderCtrl[static_cast<size_t>(h)]->GetTransform().Position();
    return GetRandomPointInRadius(_randomRadius, own);
}

// Besides returning a position, this stores the chosen index in _indexPoint, or -1 if no free
// point was found. Distances are judged from the seeker when fleeing, otherwise from the character
// itself; the default range passed on is 2 * 6 = 12.
engine::Vec3 EnemyController::GetNextPointMove(engine::Transform* seekTranf) {
    GameManager& gm = *GameManager::Instance();
    const engine::Vec3 reference = seekTranf ? seekTranf->Position() : GetTransform().Position();
    if (!_listPoint->empty()) {
        const int i = gm.GetIndexFarPointActive(true, reference, 2 * _seekDistanceLooking);
        _indexPoint = i;
        if (i >= 0) return (*_listPoint)[static_cast<size_t>(i)].Point->Position();
    }
    if (_listPoint->empty()) return GetTransform().Position();
    // No free point is left, so the hider goes near a taken one. _indexPoint stays -1, so arrival
    // claims nothing.
    const int j = gm.GetIndexFarPointActive(false, reference, 2 * _seekDistanceLooking);
    const engine::Vec3 centre = j >= 0 ? (*_listPoint)[static_cast<size_t>(j)].Point->Position() : GetTransform().Position();
    return GetRandomPointInRadius(_randomRadius, centre);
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

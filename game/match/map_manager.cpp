#include "game/match/map_manager.h"

void MapManager::OnFirstFrame() {
    _navMeshSurfaceHider->BuildNavMesh();
    _navMeshSurfaceSeeker->BuildNavMesh();
    StartSequence(BackeNavRuntime());
}

engine::Sequence MapManager::BackeNavRuntime() {
    // An update always completes at a later frame, so the loop waits between rounds.
    for (;;) {
        m_Operation = _navMeshSurfaceHider->UpdateNavMesh();
        co_await m_Operation;
    }
}

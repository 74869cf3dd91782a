#pragma once
// Builds the level's two navigation surfaces when the scene loads, then keeps
// the hiders' surface up to date for as long as the level runs, one update at a
// time, so that the seekers' moving volumes show on it.

#include "engine/core/async_operation.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/io/fields.h"
#include "engine/nav/nav_surface.h"

class MapManager : public engine::Component {
public:
    static void DescribeFields(engine::RecordFields<MapManager>& f) {
        f.Add("_navMeshSurfaceHider", &MapManager::_navMeshSurfaceHider).Required();
        f.Add("_navMeshSurfaceSeeker", &MapManager::_navMeshSurfaceSeeker).Required();
    }

protected:
    void OnFirstFrame() override;

private:
    engine::Sequence BackeNavRuntime();

    engine::Ref<engine::NavMeshSurface> _navMeshSurfaceHider;
    engine::Ref<engine::NavMeshSurface> _navMeshSurfaceSeeker;
    engine::AsyncOperation m_Operation;
};

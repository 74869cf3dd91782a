#pragma once
// A navigation surface: the walkable polygons for one agent type, built from the
// colliders on its layers, in square tiles. A blocking build makes all of it; an
// asynchronous update rebuilds, on the navigation worker, only the tiles that
// changed since (moved colliders, modifier volumes moved, shown or hidden) and
// swaps them in during the next frame, just before the timed sequences resume:
// on every machine the same frame, and the main thread goes on meanwhile.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/async_operation.h"
#include "engine/core/component.h"
#include "engine/core/project_settings.h"
#include "engine/io/fields.h"

namespace engine {

struct SurfaceState;

// The main-thread queue's name for the tickets of navigation updates (its wait counts).
inline constexpr const char* kNavigationSource = "navigation";

// Surfaces built are kept for the next build from the same geometry (a level
// loaded again); this forgets the world's, so that its next build starts from nothing.
void ForgetBuiltSurfaces(World& world);

class NavMeshSurface : public Component {
public:
    NavMeshSurface();
    ~NavMeshSurface() override;

    int AgentTypeIndex() const { return agentTypeIndex_; }
    void SetAgentTypeIndex(int index) { agentTypeIndex_ = index; }
    LayerMask CollectLayers() const { return collectLayers_; }
    void SetCollectLayers(LayerMask layers) { collectLayers_ = layers; }

    // The whole surface from the scene's colliders, now.
    void BuildNavMesh();
    // The changed tiles, in the background; done in the next frame, before the
    // timed sequences resume (so a sequence waiting on it goes on in that frame).
    AsyncOperation UpdateNavMesh();

    bool IsBuilt() const;
    // Why the last blocking build made no surface ("" when it did, or none ran).
    const std::string& BuildFailure() const;
    // Grows every time tiles change, so that agents know to plan again.
    uint64_t Generation() const;
    int TileCount() const;
    int PolygonCount() const;
    // Tiles the last update rebuilt, and of those how many it rasterized anew.
    int LastUpdateTiles() const;
    int CompletedUpdates() const;  // since the last blocking build
    // The last completed update: tiles it swapped in, and the worker's wall time
    // for building them (0 when it had nothing to build).
    int LastCompletedUpdateTiles() const;
    double LastCompletedUpdateMilliseconds() const;

    SurfaceState* State() const { return state_.get(); }

    static void DescribeFields(RecordFields<NavMeshSurface>& f) {
        f.Add("agentTypeIndex", &NavMeshSurface::agentTypeIndex_);
        f.Add("collectLayers", &NavMeshSurface::collectLayers_);
        f.Add("cellSize", &NavMeshSurface::cellSize_);
        f.Add("cellHeight", &NavMeshSurface::cellHeight_);
        f.Add("tileSize", &NavMeshSurface::tileSize_);
    }

protected:
    void OnShow() override;
    void OnHide() override;

private:
    int agentTypeIndex_ = 0;
    LayerMask collectLayers_ = LayerMask::All();
    float cellSize_ = 0.2f;    // metres per cell, across
    float cellHeight_ = 0.1f;  // metres per cell, up
    int tileSize_ = 40;        // cells per tile side
    std::shared_ptr<SurfaceState> state_;
};

}  // namespace engine

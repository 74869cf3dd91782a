#pragma once
// Inside navigation: the Recast/Detour data behind a surface, and the tile
// building that the blocking build and the worker share. Only the navigation
// module's own .cpp files include this.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <map>
#include <mutex>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/project_settings.h"
#include "engine/core/ref.h"

namespace engine {

class Collider;
struct RouteCache;  // nav_router.cpp: walks between links, per surface generation

struct Aabb {
    Vec3 min{0, 0, 0}, max{0, 0, 0};
    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.z <= o.max.z && max.z >= o.min.z;
    }
    Aabb Union(const Aabb& o) const { return {glm::min(min, o.min), glm::max(max, o.max)}; }
};

// Recast area ids: 0 cuts holes, engine area i is i + 1. Polygon flags: bit i for area i.
inline unsigned char RecastArea(int engineArea, const ProjectSettings& s) {
    if (engineArea < 0 || engineArea >= static_cast<int>(s.navAreas.size())) return 0;
    return s.navAreas[static_cast<size_t>(engineArea)].walkable ? static_cast<unsigned char>(engineArea + 1) : 0;
}

// How far from a point the searches look for the surface under it, in metres
// each way (Detour's half extents: across, up, across). An agent is placed
// where it stands, so 2 m each way; a destination, a path's end or a link's end
// may be asked for on a roof or in a pit, so 4 m up and down.
inline constexpr float kPlaceExtents[3] = {2, 2, 2};
inline constexpr float kQueryExtents[3] = {2, 4, 2};

// What fails quietly inside Recast and Detour (a tile dropped or refused, a
// query that failed): each kind of fault is logged once per surface, naming the
// surface and what failed, so that a character standing still has its cause in
// the log. Safe from the build threads and the navigation worker.
class NavTells {
public:
    explicit NavTells(std::string surface) : surface_(std::move(surface)) {}
    // Errors for what breaks the surface (a tile lost), warnings for a query.
    void Error(const std::string& kind, const std::string& what) { Tell(true, kind, what); }
    void Warning(const std::string& kind, const std::string& what) { Tell(false, kind, what); }

private:
    void Tell(bool error, const std::string& kind, const std::string& what);
    std::mutex mutex_;
    std::set<std::string> told_;
    std::string surface_;
};

// "failed: out of nodes, invalid parameter": the bits of a Detour status.
std::string DetourStatusText(unsigned int status);

struct NavBuildConfig {
    float cs = 0.25f, ch = 0.1f;
    int tileSize = 32, border = 5;
    int walkableHeight = 18, walkableClimb = 4, walkableRadius = 2;  // cells
    float agentHeight = 1.8f, agentRadius = 0.4f, agentClimb = 0.4f, slope = 45;
    Vec3 origin{0, 0, 0};  // corner of tile (0, 0)
    float minY = 0, maxY = 1;
    int tilesX = 0, tilesZ = 0;
    std::shared_ptr<NavTells> tells;  // of the surface built; set by its blocking build
    NavTells& Tells() const;          // those, or a stand-in before any build
    float TileWidth() const { return cs * static_cast<float>(tileSize); }
    // The tile's square, and that square grown by the border cells.
    Aabb TileBounds(int tx, int tz, bool withBorder) const;
    // The tiles whose bordered squares meet a box, or their squares alone.
    std::vector<std::pair<int, int>> TilesTouching(const Aabb& box, bool withBorder = true) const;
};

// Triangles in world space.
struct NavGeometry {
    std::vector<float> vertices;  // x, y, z
    std::vector<int> triangles;
};

// A modifier volume as the surface sees it at one update; positions are
// snapped to the cell grid and turns to 15 degrees, so that small moves that
// would mark the same cells cost no rebuild.
struct NavVolume {
    const void* id = nullptr;
    Vec3 center, half;
    float yawRadians = 0;
    unsigned char area = 0;
    Aabb bounds;
    bool operator==(const NavVolume& o) const {
        return id == o.id && center == o.center && half == o.half && yawRadians == o.yawRadians && area == o.area;
    }
};

// The layers of one tile as Recast built them from the geometry, before areas
// are marked: what updates that only move volumes start from.
struct TileLayers {
    std::vector<std::vector<unsigned char>> layers;
};

struct DtFree {
    void operator()(unsigned char* p) const;
};
struct TileMesh {
    int tx = 0, tz = 0, layer = 0;
    std::unique_ptr<unsigned char, DtFree> data;
    int size = 0;
};

std::shared_ptr<const TileLayers> RasterizeTile(const NavBuildConfig& cfg, const NavGeometry& geometry, int tx, int tz);
std::vector<TileMesh> BuildTileMeshes(const NavBuildConfig& cfg, const TileLayers& layers, int tx, int tz,
                                      const std::vector<NavVolume>& volumes);

struct DtMeshFree {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct DtQueryFree {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

// A solid collider on a surface's layers, with its triangles in world space.
struct CollectedShape {
    Collider* collider = nullptr;
    uint64_t version = 0;  // of its transform when its triangles were taken
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    Aabb bounds;
};

// The shapes an update last collected. Walking the scene is dear on a big level;
// it is done again only when colliders came or went or an object changed layer.
struct GeometryCache {
    bool valid = false;
    uint64_t colliderSet = 0, layerChanges = 0;
    std::vector<CollectedShape> shapes;
};

// The most a blocking build rasterizes: cells across (columns of all its tiles,
// 8 times the largest level we ship) and cells up.
inline constexpr double kMaxSurfaceCells = 800000;
inline constexpr double kMaxSurfaceRiseCells = 2000;

struct SurfaceState {
    NavBuildConfig config;
    bool built = false;
    std::string buildFailure;  // why the last blocking build made nothing, or ""
    int agentType = 0;
    std::unique_ptr<dtNavMesh, DtMeshFree> mesh;
    std::unique_ptr<dtNavMeshQuery, DtQueryFree> query;
    dtQueryFilter filter;
    std::map<std::pair<int, int>, std::shared_ptr<const TileLayers>> layers;

    struct ColliderRecord {
        Ref<Collider> collider;
        uint64_t version = 0;
        Aabb bounds;
    };
    std::vector<ColliderRecord> colliders;  // as last rasterized
    GeometryCache geometry;
    std::vector<NavVolume> volumes;         // as last applied
    std::set<std::pair<int, int>> rasterizing;  // tiles an update in flight rasterizes anew
    uint64_t generation = 0;
    uint64_t epoch = 0;  // one per blocking build
    std::shared_ptr<RouteCache> routes;
    int updatesCompleted = 0;
    int lastUpdateTiles = 0;
    int lastUpdateTilesDone = 0;     // of the last completed update
    double lastUpdateWorkerMs = 0;   // its worker's wall time
};

}  // namespace engine

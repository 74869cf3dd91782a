/*
 * Turns the colliders and modifier volumes of a world into a walkable Detour mesh: whole and
 * blocking in BuildNavMesh, by changed tiles in UpdateNavMesh. Both collect triangles, rasterize
 * them into tile layers, mark the volumes on those layers, make meshes and put them in with
 * SwapIn. The shared SurfaceState remembers the colliders, volumes and layers last used, and an
 * update compares the world with them to find the tiles to redo. A worker builds these from its
 * own copies, and the main thread swaps them in through a queue ticket. An update changes nothing
 * unless a build has succeeded first.
 */
#include "engine/nav/nav_surface.h"

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/helper_threads.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_build_cache_local.h"
#include "engine/nav/nav_local.h"
#include "engine/nav/nav_modifier_volume.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

// Sets how many tile slots BuildNavMesh reserves. SwapIn accepts layers 0 to 3 and reports and
// skips higher ones.
constexpr int kMaxLayersPerTile = 4;
// Volume yaws are rounded to this step, so a slowly turning volume does not rebuild its tiles
// every frame: 50 degrees is 3.33 steps, rounds to 3 and counts as 45.
constexpr float kTurnStep = 15 * kDegToRad;

// Depth first, a parent before its children. When the callback returns early it skips that one
// object, not the objects below it.
template <class F>
void ForEachObject(SceneObject& o, const F& fn) {
    fn(o);
    for (int i = 0; i < o.ChildCount(); ++i) ForEachObject(o.Child(i), fn);
}

using Collected = CollectedShape;

// Refills the item in place from its collider and stamps it with the transform version the
// triangles belong to, which CurrentGeometry compares later. On false the bounds are stale, so the
// caller has to drop the item.
bool Take(Collected& item) {
    item.vertices.clear();
    item.indices.clear();
    item.version = item.collider->GetTransform().Version();
    item.collider->AppendTriangles(item.vertices, item.indices);
    if (item.vertices.empty()) return false;
    // Starts at a real vertex, so the box covers the shape's own points and nothing else.
    item.bounds = {item.vertices[0], item.vertices[0]};
    for (const Vec3& v : item.vertices) item.bounds = item.bounds.Union({v, v});
    return true;
}

// The solid, shown colliders on the surface's layers, with their triangles.
std::vector<Collected> CollectGeometry(World& world, LayerMask layers) {
    std::vector<Collected> out;
    for (int r = 0; r < world.RootCount(); ++r)
        ForEachObject(world.Root(r), [&](SceneObject& o) {
            if (!o.ActiveInHierarchy() || !layers.Contains(o.Layer())) return;
            for (Collider* c : o.GetComponents<Collider>()) {
                // A CharacterMover is a collider too, but it walks on the mesh: taken as geometry,
                // it would become an obstacle where it happens to stand.
                if (!c->IsShown() || c->IsTrigger() || dynamic_cast<CharacterMover*>(c)) continue;
                Collected item;
                item.collider = c;
                if (Take(item)) out.push_back(std::move(item));
            }
        });
    return out;
}

// The same, from the cache while the set of colliders and the layers stay as they
// were (colliders register with the physics world when shown, again when changed).
// `unchanged` tells that the shapes are the ones of the last call, none moved.
const std::vector<Collected>& CurrentGeometry(World& world, LayerMask layers, GeometryCache& cache, bool& unchanged) {
    const PhysicsWorld* physics = PhysicsWorld::Of(world);
    const bool same = cache.valid && physics && cache.colliderSet == physics->ColliderSetVersion() &&
                      cache.layerChanges == world.LayerChanges();
    unchanged = same;
    if (!same) {
        cache.shapes = CollectGeometry(world, layers);
        // Without a physics world there is no collider set version to compare, so the cache stays
        // invalid and the next call collects everything again.
        cache.valid = physics != nullptr;
        if (physics) cache.colliderSet = physics->ColliderSetVersion();
        cache.layerChanges = world.LayerChanges();
        return cache.shapes;
    }
    // Reached when the set of colliders is the same, so just the shapes whose transform version
    // differs are read again. Emptied ones are erased after the loop, since erasing inside it
    // would upset the iteration.
    bool emptied = false;
    for (Collected& item : cache.shapes) {
        if (item.collider->GetTransform().Version() == item.version) continue;
        unchanged = false;
        if (!Take(item)) emptied = true;
    }
    if (emptied)
        std::erase_if(cache.shapes, [](const Collected& item) { return item.vertices.empty(); });
    return cache.shapes;
}

// True if either corner shifted by more than the tolerance along one axis, so growing on one side
// counts like moving. With a tolerance of 0.1, a shift of 0.08 on all three axes is still no move.
bool Moved(const Aabb& a, const Aabb& b, float tolerance) {
    const Vec3 d = glm::max(glm::abs(a.min - b.min), glm::abs(a.max - b.max));
    return std::max({d.x, d.y, d.z}) > tolerance;
}

void AppendTo(NavGeometry& geometry, const Collected& c) {
    // A shape's indices count from its own first vertex, so they are shifted by the vertices
    // already there. Vertices are stored as three floats: with 24 floats present the base is 8 and
    // index 0 becomes 8. It has to be read before the new vertices go in.
    const int base = static_cast<int>(geometry.vertices.size() / 3);
    for (const Vec3& v : c.vertices) geometry.vertices.insert(geometry.vertices.end(), {v.x, v.y, v.z});
    for (int i : c.indices) geometry.triangles.push_back(base + i);
}

// Copies the shown volumes that affect this agent type into plain values that a worker can read
// while the volumes move on. Centre and yaw are rounded, so that small movements give an equal
// copy and no tile is redone.
std::vector<NavVolume> SnapshotVolumes(const NavigationSystem& nav, const NavBuildConfig& cfg, int agentType) {
    std::vector<NavVolume> out;
    for (NavModifierVolume* v : nav.Volumes()) {
        if (!v->IsShown() || !v->Affects(agentType)) continue;
        const Transform& t = v->GetTransform();
        Vec3 scale{1, 1, 1};
        // Size is in local units, so the scales of the object and all its parents are multiplied
        // in. A mirrored parent makes the product negative, which the abs below undoes.
        for (const SceneObject* o = &v->Object(); o; o = o->Parent()) scale *= o->GetTransform().LocalScale();
        NavVolume nv;
        nv.id = v;
        const Vec3 c = t.TransformPoint(v->Center());
        // Snapped to the cell grid in x and z: with origin 0 and cells of 0.2, 1.27 is 6.35 cells,
        // rounds to 6 and becomes 1.2. The height is left exact, and UpdateNavMesh allows for
        // small differences in it.
        nv.center = {cfg.origin.x + std::round((c.x - cfg.origin.x) / cfg.cs) * cfg.cs, c.y,
                     cfg.origin.z + std::round((c.z - cfg.origin.z) / cfg.cs) * cfg.cs};
        nv.half = glm::abs(v->Size() * scale) * 0.5f;
        nv.yawRadians = std::round(t.Yaw() * kDegToRad / kTurnStep) * kTurnStep;
        nv.area = RecastArea(v->Area(), nav.Settings());
        // Half the diagonal of the footprint, so the bounds hold the box at any yaw: halves of 3
        // and 4 reach 5.
        const float reach = std::sqrt(nv.half.x * nv.half.x + nv.half.z * nv.half.z);
        nv.bounds = {nv.center - Vec3(reach, nv.half.y, reach), nv.center + Vec3(reach, nv.half.y, reach)};
        out.push_back(nv);
    }
    return out;
}

// The colliders as rasterized after this update, from those of the last one:
// the tiles of colliders that came, went or moved by more than half a cell go
// into `rasterize`.
std::vector<SurfaceState::ColliderRecord> DiffColliders(const NavBuildConfig& cfg, const std::vector<Collected>& geometry,
                                                        const std::vector<SurfaceState::ColliderRecord>& last,
                                                        std::set<std::pair<int, int>>& rasterize) {
    // Looks up last records by collider address. A record whose reference has gone null is left
    // out here and picked up by the last loop.
    std::unordered_map<const Collider*, const SurfaceState::ColliderRecord*> previous;
    for (const auto& r : last)
        if (const Collider* c = r.collider.Get()) previous[c] = &r;
    std::vector<SurfaceState::ColliderRecord> records;
    for (const Collected& c : geometry) {
        const uint64_t version = c.version;
        auto found = previous.find(c.collider);
        // The old record keeps the bounds that were last rasterized, so slow drift adds up instead
        // of being forgotten. With cells of 0.2 the limit is 0.1: three steps of 0.04 give 0.04,
        // 0.08 and then 0.12, which rasterizes.
        const SurfaceState::ColliderRecord* old = found == previous.end() ? nullptr : found->second;
        if (!old) {
            for (auto t : cfg.TilesTouching(c.bounds)) rasterize.insert(t);
            records.push_back({Ref<Collider>(c.collider), version, c.bounds});
        } else if (old->version != version && Moved(old->bounds, c.bounds, cfg.cs * 0.5f)) {
            // The union takes in both the place left, where the floor has to come back, and the
            // place now covered.
            for (auto t : cfg.TilesTouching(c.bounds.Union(old->bounds))) rasterize.insert(t);
            records.push_back({Ref<Collider>(c.collider), version, c.bounds});
        } else {
            // Resting bodies settle by hairs: not enough to change a cell, kept as last rasterized.
            records.push_back(*old);
        }
    }
    // What is in the last records but not in the present geometry was hidden, destroyed or
    // emptied. A null reference is never in this set, so destroyed colliders also free the tiles
    // they covered.
    std::unordered_set<const Collider*> present;
    for (const Collected& c : geometry) present.insert(c.collider);
    for (const auto& old : last)
        if (!present.count(old.collider.Get()))
            for (auto t : cfg.TilesTouching(old.bounds)) rasterize.insert(t);
    return records;
}

// Clears the listed tiles completely, then adds the new floors. A listed tile with no mesh ends up
// empty, which is how floor disappears. Data that Detour accepts is released from `meshes`, so
// these cannot be used again.
void SwapIn(SurfaceState& s, std::vector<std::pair<int, int>> tiles, std::vector<TileMesh>& meshes) {
    for (auto [tx, tz] : tiles) {
        const dtMeshTile* existing[kMaxLayersPerTile * 4];
        const int n = static_cast<const dtNavMesh&>(*s.mesh).getTilesAt(tx, tz, existing, kMaxLayersPerTile * 4);
        std::vector<dtTileRef> refs;
        for (int i = 0; i < n; ++i) refs.push_back(s.mesh->getTileRef(existing[i]));
        // The tiles were added with DT_TILE_FREE_DATA, so Detour frees their data here and there
        // is nothing to take back.
        for (dtTileRef ref : refs) s.mesh->removeTile(ref, nullptr, nullptr);
    }
    for (TileMesh& m : meshes) {
        const std::string tile = "tile (" + std::to_string(m.tx) + ", " + std::to_string(m.tz) + ")";
        if (m.layer >= kMaxLayersPerTile) {
            s.config.Tells().Error("floors", tile + " has more than " + std::to_string(kMaxLayersPerTile) +
                                                " floors one above another; the higher ones are dropped");
            continue;
        }
        // The mesh takes ownership of the data only if it accepts the tile. Releasing m.data
        // before checking would leak a refused tile, and not releasing it after success would free
        // the data twice.
        const dtStatus added = s.mesh->addTile(m.data.get(), m.size, DT_TILE_FREE_DATA, 0, nullptr);
        if (dtStatusSucceed(added))
            m.data.release();
        else
            s.config.Tells().Error("addTile", "Detour refused floor " + std::to_string(m.layer) + " of " + tile +
                                                 ", which is missing from the surface: " + DetourStatusText(added));
    }
    // Rises on each swap, even one that only removed tiles.
    ++s.generation;
}

}  // namespace

// Held by shared pointer so that an update in flight can keep a weak one and notice that the
// surface is gone.
NavMeshSurface::NavMeshSurface() : state_(std::make_shared<SurfaceState>()) {}
NavMeshSurface::~NavMeshSurface() = default;

void NavMeshSurface::OnShow() {
    // A world without navigation is passed over quietly here; BuildNavMesh is where it is
    // reported.
    if (NavigationSystem* nav = NavigationSystem::Of(GetWorld())) nav->Register(*this);
}

void NavMeshSurface::OnHide() {
    if (NavigationSystem* nav = NavigationSystem::Of(GetWorld())) nav->Unregister(*this);
}

bool NavMeshSurface::IsBuilt() const { return state_->built; }
const std::string& NavMeshSurface::BuildFailure() const { return state_->buildFailure; }
uint64_t NavMeshSurface::Generation() const { return state_->generation; }
// Set when an update starts, while LastCompletedUpdateTiles changes once the tiles are swapped in.
// The two differ while one is in flight.
int NavMeshSurface::LastUpdateTiles() const { return state_->lastUpdateTiles; }
int NavMeshSurface::CompletedUpdates() const { return state_->updatesCompleted; }
int NavMeshSurface::LastCompletedUpdateTiles() const { return state_->lastUpdateTilesDone; }
// Time spent building the tiles, without the wait in the queue; 0 for an update that had nothing
// to build.
double NavMeshSurface::LastCompletedUpdateMilliseconds() const { return state_->lastUpdateWorkerMs; }

// Counts the slots in use, which have a header. Each floor of a tile has its own slot, so a tile
// with two floors counts twice.
int NavMeshSurface::TileCount() const {
    if (!state_->mesh) return 0;
    int n = 0;
    const dtNavMesh& m = *state_->mesh;
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* t = m.getTile(i); t && t->header) ++n;
    return n;
}

int NavMeshSurface::PolygonCount() const {
    if (!state_->mesh) return 0;
    int n = 0;
    const dtNavMesh& m = *state_->mesh;
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* t = m.getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

namespace {

// "300 x 1 x 300 m"
std::string SizeText(Vec3 size) {
    char text[96];
    std::snprintf(text, sizeof text, "%.6g x %.6g x %.6g m", size.x, size.y, size.z);
    return text;
}

// Why the geometry is too large for a blocking build, or "". The cost of a build
// grows with the cells it rasterizes, across and up: past these a ground box
// scaled up by mistake takes minutes and gigabytes (and once the tile count no
// longer fits an int, it is not built at all), where the largest level we ship
// has 64 tiles of 40 x 40 cells a surface and rises 9 m.
std::string TooLargeToBuild(const NavBuildConfig& cfg, const Aabb& bounds, const std::vector<Collected>& geometry) {
    const Vec3 size = bounds.max - bounds.min;
    const double tileWidth = cfg.TileWidth();
    // One tile is added for the part tiles at the edges: 300 m with tiles of 8 m is 37.5 + 1, so
    // 39. At 40 cells a side, 39 x 39 tiles make 2,433,600 cells. Doubles are used because a huge
    // size would overflow an int.
    const double tilesX = std::ceil(static_cast<double>(size.x) / tileWidth + 1);
    const double tilesZ = std::ceil(static_cast<double>(size.z) / tileWidth + 1);
    const double cells = tilesX * tilesZ * cfg.tileSize * cfg.tileSize;
    const double rise = size.y / cfg.ch;
    const bool finite = std::isfinite(size.x) && std::isfinite(size.y) && std::isfinite(size.z);
    if (finite && cells <= kMaxSurfaceCells && rise <= kMaxSurfaceRiseCells) return "";
    // The largest collider on its layers is most likely the one scaled by mistake.
    const Collected* largest = nullptr;
    // Compared by footprint, x times z, so a wide thin floor outranks a tall narrow tower.
    for (const Collected& c : geometry) {
        const Vec3 e = c.bounds.max - c.bounds.min;
        if (!largest || !(e.x * e.z <= (largest->bounds.max.x - largest->bounds.min.x) *
                                               (largest->bounds.max.z - largest->bounds.min.z)))
            largest = &c;
    }
    char limits[160];
    std::snprintf(limits, sizeof limits, "at most %.0f cells across (%.0f tiles of %.3g m) and %.0f m up", kMaxSurfaceCells,
                  kMaxSurfaceCells / (cfg.tileSize * cfg.tileSize), tileWidth, kMaxSurfaceRiseCells * cfg.ch);
    std::string why = "the colliders on its layers span " + (finite ? SizeText(size) : std::string("an endless size")) +
                      ", more than a surface may cover (" + limits + "): building it would take minutes and gigabytes";
    if (largest) why += "; the largest is '" + largest->collider->Object().Path() + "', " + SizeText(largest->bounds.max - largest->bounds.min);
    return why;
}

}  // namespace

// Blocks until the mesh is ready. The refusals before the state is reset leave the former mesh in
// use; after that it is gone, and a failure leaves the surface unbuilt.
void NavMeshSurface::BuildNavMesh() {
    NavigationSystem* nav = NavigationSystem::Of(GetWorld());
    if (!nav) {
        log::Error("'" + Object().Path() + "': no navigation in this world; the surface is not built");
        return;
    }
    const ProjectSettings& settings = nav->Settings();
    if (agentTypeIndex_ < 0 || agentTypeIndex_ >= static_cast<int>(settings.agentTypes.size())) {
        log::Error("'" + Object().Path() + "': agent type " + std::to_string(agentTypeIndex_) +
                   " is not in the navigation settings; the surface is not built");
        return;
    }
    SurfaceState& s = *state_;
    // Read before the reset below, which would lose it. A new number for each build is how a late
    // update sees that its tiles no longer fit.
    const uint64_t epoch = s.epoch + 1;
    s = SurfaceState{};
    s.epoch = epoch;  // updates still in flight belong to the old mesh
    s.agentType = agentTypeIndex_;
    const NavAgentType& agent = settings.agentTypes[static_cast<size_t>(agentTypeIndex_)];
    NavBuildConfig& cfg = s.config;
    cfg.tells = std::make_shared<NavTells>(Object().Path());
    // The lower limits keep the divisions by cell size and height below away from zero.
    cfg.cs = std::max(0.05f, cellSize_);
    cfg.ch = std::max(0.02f, cellHeight_);
    cfg.tileSize = std::clamp(tileSize_, 8, 200);
    cfg.agentHeight = agent.height;
    cfg.agentRadius = agent.radius;
    cfg.agentClimb = agent.climb;
    cfg.slope = agent.slope;
    // Rounded to the strict side, so the mesh does not promise a passage the agent cannot take.
    // With cells of 0.2 both ways, a height of 1.7 becomes 9 cells, a climb of 0.5 becomes 2 and a
    // radius of 0.5 becomes 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(agent.height / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(agent.climb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(agent.radius / cfg.cs));
    // A tile is rasterized with this margin of its surroundings, so that keeping the agent's
    // radius from walls also works for walls just across the tile's edge.
    cfg.border = cfg.walkableRadius + 3;

    const std::vector<Collected> geometry = CollectGeometry(GetWorld(), collectLayers_);
    NavGeometry soup;
    Aabb bounds;
    for (size_t i = 0; i < geometry.size(); ++i) {
        AppendTo(soup, geometry[i]);
        bounds = i == 0 ? geometry[i].bounds : bounds.Union(geometry[i].bounds);
        // The first update compares with these records. Without them it would take all colliders
        // for new and rasterize their tiles again.
        s.colliders.push_back({Ref<Collider>(geometry[i].collider), geometry[i].collider->GetTransform().Version(),
                               geometry[i].bounds});
    }
    if (geometry.empty()) {
        log::Warning("navigation surface '" + Object().Path() + "' found no geometry on its layers; it is empty");
        // One tile's worth of room, so the mesh can still be set up. No tile is built, but the
        // surface counts as built and can be updated.
        bounds = {Vec3(0, 0, 0), Vec3(cfg.TileWidth(), 1, cfg.TileWidth())};
    }
    // Has to come before the tile counts are cast to int, which is undefined for endless or
    // enormous sizes.
    if (const std::string why = TooLargeToBuild(cfg, bounds, geometry); !why.empty()) {
        s.buildFailure = why;
        log::Error("navigation surface '" + Object().Path() + "' is not built: " + why);
        return;
    }
    // Rounded down to a whole cell, so cell edges fall on the same world positions when the
    // geometry's edge shifts a little: with cells of 0.2, -7.31 becomes -7.4.
    cfg.origin = {std::floor(bounds.min.x / cfg.cs) * cfg.cs, 0, std::floor(bounds.min.z / cfg.cs) * cfg.cs};
    cfg.minY = bounds.min.y - 1;
    // Leaves headroom for an agent standing on the highest collider.
    cfg.maxY = bounds.max.y + agent.height + 1;
    // At least one tile, since a geometry without width would otherwise give none.
    cfg.tilesX = std::max(1, static_cast<int>(std::ceil((bounds.max.x - cfg.origin.x) / cfg.TileWidth())));
    cfg.tilesZ = std::max(1, static_cast<int>(std::ceil((bounds.max.z - cfg.origin.z) / cfg.TileWidth())));

    dtNavMeshParams params{};
    params.orig[0] = cfg.origin.x;
    params.orig[1] = cfg.minY;
    params.orig[2] = cfg.origin.z;
    params.tileWidth = cfg.TileWidth();
    params.tileHeight = cfg.TileWidth();
    // Finds the smallest power of two that holds all floors of all tiles: 8 x 8 tiles with 4
    // floors need 256 slots, so 8 bits.
    int tileBits = 1;
    while ((1 << tileBits) < cfg.tilesX * cfg.tilesZ * kMaxLayersPerTile) ++tileBits;
    params.maxTiles = 1 << tileBits;
    // Tile and polygon numbers share one reference. Together they get at most 22 bits, which
    // leaves a 32-bit reference the 10 that Detour demands for its salt. With 8 tile bits, 14
    // remain: 16384 polygons a tile.
    params.maxPolys = 1 << std::min(22 - tileBits, 16);
    s.mesh.reset(dtAllocNavMesh());
    s.query.reset(dtAllocNavMeshQuery());
    // The order matters: the query is tied to the mesh and needs it initialized. Its searches are
    // limited to 2048 nodes.
    if (!s.mesh || dtStatusFailed(s.mesh->init(&params)) || !s.query || dtStatusFailed(s.query->init(s.mesh.get(), 2048))) {
        log::Error("'" + Object().Path() + "': the navigation mesh could not be set up");
        s.mesh.reset();
        return;
    }
    // Recast keeps area 0 for ground that cannot be walked on, so the first area of the settings
    // is number 1.
    for (size_t a = 0; a < settings.navAreas.size(); ++a)
        s.filter.setAreaCost(static_cast<int>(a) + 1, settings.navAreas[a].cost);

    s.volumes = SnapshotVolumes(*nav, cfg, agentTypeIndex_);
    std::vector<std::pair<int, int>> all;
    if (!geometry.empty())
        for (int tz = 0; tz < cfg.tilesZ; ++tz)
            for (int tx = 0; tx < cfg.tilesX; ++tx) all.emplace_back(tx, tz);
    std::vector<TileMesh> meshes;
    // Equal settings, triangles and volumes give the same tiles, so an earlier result is reused.
    // The meshes are copied because SwapIn gives their data to Detour; the layers are shared, as
    // they are const.
    if (auto built = nav->SurfaceCache()->Find(cfg, soup, s.volumes)) {
        for (const auto& [tile, layers] : built->layers) s.layers[tile] = layers;
        for (const BuiltSurface::Tile& tile : built->tiles) meshes.push_back(CopyTile(tile));
    } else {
        // Tiles are independent: build them on every core, then put them in in tile order.
        std::vector<std::shared_ptr<const TileLayers>> tileLayers(all.size());
        std::vector<std::vector<TileMesh>> tileMeshes(all.size());
        std::atomic<size_t> next{0};
        // Each thread draws the next tile number from the atomic counter, so no two write to the
        // same slot. The result vectors have their full size beforehand and do not move.
        auto work = [&] {
            for (size_t i = next++; i < all.size(); i = next++) {
                tileLayers[i] = RasterizeTile(cfg, soup, all[i].first, all[i].second);
                tileMeshes[i] = BuildTileMeshes(cfg, *tileLayers[i], all[i].first, all[i].second, s.volumes);
            }
        };
        // One helper for every four tiles, and one core left for this thread, which works too: 64
        // tiles on 8 cores get 7 helpers, 3 tiles get none. The max guards against a reported core
        // count of 0, where subtracting 1 would wrap around.
        const size_t helpers = std::min<size_t>(all.size() / 4, std::max(1u, std::thread::hardware_concurrency()) - 1);
        HelperThreads threads(helpers, [&](size_t) { work(); });
        work();
        // When work() returns here all tiles are handed out, but helpers may still be building
        // theirs. The results are complete only after the join.
        threads.Join();
        auto keep = std::make_shared<BuiltSurface>();
        keep->config = cfg;
        keep->geometry = soup;
        keep->volumes = s.volumes;
        for (size_t i = 0; i < all.size(); ++i) {
            // The state takes its share of the layers first, because the next line moves the
            // pointer away. The mesh bytes below are likewise copied for the cache before the mesh
            // is moved on.
            s.layers[all[i]] = tileLayers[i];
            keep->layers.emplace_back(all[i], std::move(tileLayers[i]));
            for (auto& m : tileMeshes[i]) {
                keep->tiles.push_back({m.tx, m.tz, m.layer, std::vector<unsigned char>(m.data.get(), m.data.get() + m.size)});
                meshes.push_back(std::move(m));
            }
        }
        nav->SurfaceCache()->Keep(std::move(keep));
    }
    SwapIn(s, all, meshes);
    // Set last, so every early return above leaves the surface unbuilt.
    s.built = true;
    s.lastUpdateTiles = static_cast<int>(all.size());
}

// Finds the changed tiles at once on the main thread and leaves building them to a worker. The
// operation completes through the queue on every path, also when there is no mesh or nothing
// changed, so a waiting sequence is not left hanging.
AsyncOperation NavMeshSurface::UpdateNavMesh() {
    AsyncOperation operation = AsyncOperation::Create();
    World& world = GetWorld();
    NavigationSystem* nav = NavigationSystem::Of(world);
    SurfaceState& s = *state_;
    // Taken in at the next frame, just before the timed sequences resume: the
    // worker has a whole frame of the main thread's work to finish in, and a
    // loop of updates (one in flight at a time) starts one every frame.
    const uint64_t due = world.GetTime().frame + 1;
    // Should the worker not have begun it by then (a busy machine), the main
    // thread builds the tiles itself rather than idle.
    MainThreadQueue::Work help;
    if (nav) help = [nav] { nav->RunQueuedJobsHere(); };
    // Reserved before any return, and each path below fulfils it exactly once.
    const MainThreadQueue::Ticket ticket =
        world.Queue().Reserve(due, kNavigationSource, MainThreadQueue::Stage::BeforeSequences, std::move(help));
    if (!nav || !s.built || !s.mesh) {
        world.Queue().Fulfil(ticket, [operation] { operation.Complete(); });
        return operation;
    }
    // A copy, since a BuildNavMesh during the update would replace the one in the state.
    const NavBuildConfig cfg = s.config;

    // What changed since the last build or update, and which tiles it touches.
    std::set<std::pair<int, int>> rasterize, remark;
    bool geometryUnchanged = false;
    const std::vector<Collected>& geometry = CurrentGeometry(world, collectLayers_, s.geometry, geometryUnchanged);
    // The same shapes as last time, none moved (the usual case: only seekers'
    // volumes move): the colliders as last rasterized stand.
    if (!geometryUnchanged || s.colliders.size() != geometry.size())
        s.colliders = DiffColliders(cfg, geometry, s.colliders, rasterize);

    std::vector<NavVolume> volumes = SnapshotVolumes(*nav, cfg, s.agentType);
    // A volume carried along (a walking seeker's) is taken in again once it is
    // three cells off (0.6 m, less than half its width, so it still covers its
    // carrier): a rebuild every 0.6 m, not at every cell it crosses. Every
    // seeker, the player too, carries one.
    const float retake = (static_cast<float>(kCarriedVolumeRetakeCells) - 0.5f) * cfg.cs;
    // Centres lie on whole cells, so half a cell less than the limit keeps float rounding from
    // deciding: with 3 cells of 0.2 the limit is 0.5, 0.4 is kept and 0.6 is taken in. Putting the
    // old copy back makes the volume count as unchanged, and distance is still measured from where
    // it was last marked.
    for (NavVolume& v : volumes)
        for (const NavVolume& old : s.volumes)
            if (old.id == v.id && old.half == v.half && old.yawRadians == v.yawRadians && old.area == v.area &&
                std::abs(old.center.y - v.center.y) < cfg.ch && std::abs(old.center.x - v.center.x) < retake &&
                std::abs(old.center.z - v.center.z) < retake)
                v = old;
    auto changed = [&](const NavVolume& v, const std::vector<NavVolume>& other) {
        return std::find(other.begin(), other.end(), v) == other.end();
    };
    // A volume marks the cells of a tile's layers, which hold the tile's own
    // square and not the border it was rasterized with: only tiles whose square
    // it reaches change.
    for (const NavVolume& v : volumes)
        if (changed(v, s.volumes))
            for (auto t : cfg.TilesTouching(v.bounds, false)) remark.insert(t);
    // The second pass covers where a volume was before it moved or vanished; without it the old
    // mark would stay on the mesh.
    for (const NavVolume& v : s.volumes)
        if (changed(v, volumes))
            for (auto t : cfg.TilesTouching(v.bounds, false)) remark.insert(t);

    // The state's records already count their colliders as done, so the comparison above no longer
    // finds these tiles, and their stored layers are still the old ones.
    for (auto t : s.rasterizing) rasterize.insert(t);  // an update in flight has not swapped them in yet

    // The worker gets its own copy of everything it reads.
    struct Work {
        int tx, tz;
        std::shared_ptr<const TileLayers> layers;  // null: rasterize from `geometry`
        NavGeometry geometry;
    };
    // Shared by the worker and by `finish`, and not changed once the worker has it.
    auto jobs = std::make_shared<std::vector<Work>>();
    for (auto t : rasterize) {
        Work w{t.first, t.second, nullptr, {}};
        // With the border, because triangles just outside the tile's square also shape its edge.
        const Aabb box = cfg.TileBounds(t.first, t.second, true);
        for (const Collected& c : geometry)
            if (c.bounds.Overlaps(box)) AppendTo(w.geometry, c);
        jobs->push_back(std::move(w));
    }
    // Where only volumes changed, the stored layers are marked again, which saves rasterizing. A
    // tile in both sets is done once, from its triangles.
    for (auto t : remark)
        if (!rasterize.count(t)) {
            // A tile without stored layers gets empty ones and not null, which would ask for
            // rasterizing.
            auto it = s.layers.find(t);
            jobs->push_back({t.first, t.second, it == s.layers.end() ? std::make_shared<TileLayers>() : it->second, {}});
        }

    // Recorded now and not on completion, so that an update started meanwhile compares with what
    // this one is building.
    s.volumes = volumes;
    s.rasterizing.insert(rasterize.begin(), rasterize.end());
    s.lastUpdateTiles = static_cast<int>(jobs->size());

    std::weak_ptr<SurfaceState> target = state_;
    MainThreadQueue& queue = world.Queue();
    const uint64_t epoch = s.epoch;
    // Runs on the main thread when the ticket comes due. If the surface is gone or was built anew,
    // the tiles are dropped, but the operation still completes. `fresh` may be null only when
    // there are no jobs, as the loop then never reads it.
    auto finish = [operation, target, epoch, jobs, rasterize](std::shared_ptr<std::vector<TileMesh>> meshes,
                                                       std::shared_ptr<std::vector<std::shared_ptr<const TileLayers>>> fresh,
                                                       double workerMs) {
        if (auto state = target.lock(); state && state->epoch == epoch) {
            std::vector<std::pair<int, int>> tiles;
            for (size_t i = 0; i < jobs->size(); ++i) {
                const Work& w = (*jobs)[i];
                tiles.emplace_back(w.tx, w.tz);
                // Remarked tiles keep the layers they have; only newly rasterized ones are stored
                // for later updates.
                if (!w.layers) state->layers[{w.tx, w.tz}] = (*fresh)[i];
            }
            for (auto t : rasterize) state->rasterizing.erase(t);
            if (!tiles.empty()) SwapIn(*state, tiles, *meshes);
            ++state->updatesCompleted;
            state->lastUpdateTilesDone = static_cast<int>(tiles.size());
            state->lastUpdateWorkerMs = workerMs;
        }
        operation.Complete();
    };
    // Nothing to build, so no worker is troubled, but the result still arrives through the ticket
    // like any other.
    if (jobs->empty()) {
        queue.Fulfil(ticket, [finish] { finish(std::make_shared<std::vector<TileMesh>>(), nullptr, 0); });
        return operation;
    }
    // Takes the settings and volumes by value and does not touch the surface's state, so the main
    // thread may go on changing it.
    nav->RunOnWorker([cfg, jobs, volumes, &queue, ticket, finish] {
        const auto start = std::chrono::steady_clock::now();
        auto meshes = std::make_shared<std::vector<TileMesh>>();
        auto fresh = std::make_shared<std::vector<std::shared_ptr<const TileLayers>>>(jobs->size());
        for (size_t i = 0; i < jobs->size(); ++i) {
            const Work& w = (*jobs)[i];
            // Either way the meshes are made anew with the current volumes; stored layers save
            // just the rasterizing.
            std::shared_ptr<const TileLayers> layers = w.layers ? w.layers : RasterizeTile(cfg, w.geometry, w.tx, w.tz);
            (*fresh)[i] = layers;
            for (auto& m : BuildTileMeshes(cfg, *layers, w.tx, w.tz, volumes)) meshes->push_back(std::move(m));
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The worker hands its results over rather than swapping them in, because a Detour mesh
        // cannot be changed while the main thread searches it.
        queue.Fulfil(ticket, [finish, meshes, fresh, ms] { finish(meshes, fresh, ms); });
    });
    return operation;
}

}  // namespace engine

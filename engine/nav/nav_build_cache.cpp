/*
 * Holds the last few finished surfaces in a list, newest first, so that a build with equal inputs
 * can take the result instead of making it. A lookup compares config, geometry and volumes by
 * value under the lock that also guards adding and clearing. Entries are shared and const, so one
 * dropped from the list lives on for whoever still holds it.
 */
#include "engine/nav/nav_build_cache_local.h"

#include <DetourAlloc.h>

#include <cstring>

#include "engine/nav/nav_surface.h"
#include "engine/nav/navigation_system.h"

namespace engine {

namespace {

constexpr size_t kKept = 4;  // both surfaces of the level now played and of one before it

// The tells pointer is left out, since it does not shape the result. Floats must match exactly. A
// new config field that the build reads has to be added here, or surfaces built with different
// values would pass as equal.
bool SameConfig(const NavBuildConfig& a, const NavBuildConfig& b) {
    return a.cs == b.cs && a.ch == b.ch && a.tileSize == b.tileSize && a.border == b.border &&
           a.walkableHeight == b.walkableHeight && a.walkableClimb == b.walkableClimb &&
           a.walkableRadius == b.walkableRadius && a.agentHeight == b.agentHeight && a.agentRadius == b.agentRadius &&
           a.agentClimb == b.agentClimb && a.slope == b.slope && a.origin == b.origin && a.minY == b.minY &&
           a.maxY == b.maxY && a.tilesX == b.tilesX && a.tilesZ == b.tilesZ;
}

// Order counts: where volumes overlap, the later one marks last, so the same boxes in another
// order may give another surface.
bool SameVolumes(const std::vector<NavVolume>& a, const std::vector<NavVolume>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].center != b[i].center || a[i].half != b[i].half || a[i].yawRadians != b[i].yawRadians ||
            a[i].area != b[i].area)
            return false;
    return true;
}

}  // namespace

std::shared_ptr<const BuiltSurface> BuiltSurfaceCache::Find(const NavBuildConfig& config, const NavGeometry& geometry,
                                                            const std::vector<NavVolume>& volumes) const {
    std::lock_guard lock(mutex_);
    for (const auto& built : kept_)
        if (SameConfig(built->config, config) && built->geometry.vertices == geometry.vertices &&
            built->geometry.triangles == geometry.triangles && SameVolumes(built->volumes, volumes))
            return built;
    return nullptr;
}

void BuiltSurfaceCache::Keep(std::shared_ptr<const BuiltSurface> built) {
    std::lock_guard lock(mutex_);
    kept_.push_front(std::move(built));
    // Find does not reorder the list, so this drops the entry kept longest ago, however recently
    // it was found.
    if (kept_.size() > kKept) kept_.pop_back();
}

void BuiltSurfaceCache::Forget() {
    std::lock_guard lock(mutex_);
    kept_.clear();
}

std::shared_ptr<BuiltSurfaceCache> MakeBuiltSurfaceCache() { return std::make_shared<BuiltSurfaceCache>(); }

void ForgetBuiltSurfaces(World& world) {
    if (NavigationSystem* nav = NavigationSystem::Of(world)) nav->SurfaceCache()->Forget();
}

TileMesh CopyTile(const BuiltSurface::Tile& tile) {
    TileMesh mesh;
    mesh.tx = tile.tx;
    mesh.tz = tile.tz;
    mesh.layer = tile.layer;
    mesh.size = static_cast<int>(tile.data.size());
    // TileMesh frees its data with dtFree, so the bytes must come from dtAlloc.
    mesh.data.reset(static_cast<unsigned char*>(dtAlloc(tile.data.size(), DT_ALLOC_PERM)));
    std::memcpy(mesh.data.get(), tile.data.data(), tile.data.size());
    return mesh;
}

}  // namespace engine

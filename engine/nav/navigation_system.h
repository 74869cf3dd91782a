#pragma once
// Navigation of a world: its surfaces, modifier volumes and links, the
// navigation worker thread, and nearest-point queries. Installed once per world.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/project_settings.h"
#include "engine/core/world.h"

namespace engine {

class NavMeshSurface;
class NavModifierVolume;
class NavLink;
// Whole surfaces as last built, for the next build of the same level
// (engine/nav/nav_build_cache_local.h).
class BuiltSurfaceCache;
std::shared_ptr<BuiltSurfaceCache> MakeBuiltSurfaceCache();

class NavigationSystem : public WorldSystem {
public:
    // With no cache given, the world's navigation has one of its own.
    NavigationSystem(World& world, const ProjectSettings& settings, std::shared_ptr<BuiltSurfaceCache> surfaces = nullptr);
    ~NavigationSystem() override;  // finishes the work in hand first

    static NavigationSystem* Of(World& world) { return world.GetSystem<NavigationSystem>(); }
    World& GetWorld() const { return world_; }
    const ProjectSettings& Settings() const { return settings_; }
    const std::shared_ptr<BuiltSurfaceCache>& SurfaceCache() const { return builtSurfaces_; }

    // The built surface that serves an agent type, or nullptr.
    NavMeshSurface* SurfaceFor(int agentType) const;
    // The nearest point of a surface within maxDistance of `point`, on the areas
    // whose bits are in areaMask (bit i: area i). agentType -1: any surface.
    bool SamplePosition(Vec3 point, float maxDistance, uint32_t areaMask, Vec3* result, int agentType = -1) const;
    // The corners of a path on the surface of an agent type, from near `from` to
    // near `to`; true when it reaches `to` (false: partial or none).
    bool FindPath(Vec3 from, Vec3 to, int agentType, std::vector<Vec3>& corners) const;
    // The way an agent would go, off-mesh links included (FindPath knows none):
    // the corners of each walk and both ends of each link crossed. True when it
    // reaches `to`; a way that falls short ends where the walking does.
    bool FindRoute(Vec3 from, Vec3 to, int agentType, std::vector<Vec3>& corners) const;

    // ---- for the navigation components ----
    void Register(NavMeshSurface& s);
    void Unregister(NavMeshSurface& s);
    void Register(NavModifierVolume& v);
    void Unregister(NavModifierVolume& v);
    void Register(NavLink& l);
    void Unregister(NavLink& l);
    const std::vector<NavModifierVolume*>& Volumes() const { return volumes_; }
    const std::vector<NavLink*>& Links() const { return links_; }
    // Runs on the navigation worker, in order.
    void RunOnWorker(std::function<void()> job);
    // Runs here the jobs the worker has not begun yet, in order (for a thread
    // that would otherwise wait for them).
    void RunQueuedJobsHere();

private:
    void WorkerLoop();

    World& world_;
    ProjectSettings settings_;
    std::shared_ptr<BuiltSurfaceCache> builtSurfaces_;
    std::vector<NavMeshSurface*> surfaces_;
    std::vector<NavModifierVolume*> volumes_;
    std::vector<NavLink*> links_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::atomic<bool> pending_{false};  // jobs_ is not empty
    bool stopping_ = false;
    std::thread worker_;
};

NavigationSystem& InstallNavigation(World& world, const ProjectSettings& settings,
                                    std::shared_ptr<BuiltSurfaceCache> surfaces = nullptr);

}  // namespace engine

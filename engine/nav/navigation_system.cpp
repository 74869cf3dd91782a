#include "engine/nav/navigation_system.h"

#include <algorithm>

#include "engine/nav/nav_local.h"
#include "engine/nav/nav_surface.h"

namespace engine {

NavigationSystem::NavigationSystem(World& world, const ProjectSettings& settings)
    : world_(world), settings_(settings), worker_([this] { WorkerLoop(); }) {}

NavigationSystem::~NavigationSystem() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

NavigationSystem& InstallNavigation(World& world, const ProjectSettings& settings) {
    if (NavigationSystem* existing = NavigationSystem::Of(world)) return *existing;
    return world.AddSystem<NavigationSystem>(world, settings);
}

void NavigationSystem::RunOnWorker(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void NavigationSystem::WorkerLoop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, with nothing left in hand
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

template <class T>
static void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

void NavigationSystem::Register(NavMeshSurface& s) { AddOnce(surfaces_, &s); }
void NavigationSystem::Unregister(NavMeshSurface& s) { std::erase(surfaces_, &s); }
void NavigationSystem::Register(NavModifierVolume& v) { AddOnce(volumes_, &v); }
void NavigationSystem::Unregister(NavModifierVolume& v) { std::erase(volumes_, &v); }
void NavigationSystem::Register(NavLink& l) { AddOnce(links_, &l); }
void NavigationSystem::Unregister(NavLink& l) { std::erase(links_, &l); }

NavMeshSurface* NavigationSystem::SurfaceFor(int agentType) const {
    for (NavMeshSurface* s : surfaces_)
        if (s->IsBuilt() && s->State()->agentType == agentType) return s;
    return nullptr;
}

bool NavigationSystem::SamplePosition(Vec3 point, float maxDistance, uint32_t areaMask, Vec3* result,
                                      int agentType) const {
    if (!(maxDistance > 0)) return false;
    bool found = false;
    float best = maxDistance;
    for (NavMeshSurface* s : surfaces_) {
        SurfaceState* state = s->State();
        if (!s->IsBuilt() || !state->query || (agentType >= 0 && state->agentType != agentType)) continue;
        dtQueryFilter filter = state->filter;
        filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffffu));
        const float center[3] = {point.x, point.y, point.z};
        const float extents[3] = {maxDistance, maxDistance, maxDistance};
        dtPolyRef ref = 0;
        float nearest[3];
        if (dtStatusFailed(state->query->findNearestPoly(center, extents, &filter, &ref, nearest)) || ref == 0) continue;
        const Vec3 p{nearest[0], nearest[1], nearest[2]};
        const float d = glm::length(p - point);
        if (d <= best) {
            best = d;
            found = true;
            if (result) *result = p;
        }
    }
    return found;
}

}  // namespace engine

/*
 * Keeps the surfaces, modifier volumes and links of a world, answers point and path queries on the
 * built surfaces through Detour, and runs queued jobs on one worker thread. Queries pick from the
 * registered surfaces and work on their SurfaceState; FindRoute plans across links first, then
 * calls FindPath for each walked stretch. Jobs go from RunOnWorker into a queue that WorkerLoop
 * and RunQueuedJobsHere both empty from the front, so each job is taken by just one of them. The
 * mutex covers the queue and the stopping flag, not the component lists or the queries.
 */
#include "engine/core/log.h"
#include "engine/nav/navigation_system.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <system_error>

#include "engine/nav/nav_local.h"
#include "engine/nav/nav_router_local.h"
#include "engine/nav/nav_surface.h"

namespace engine {

NavigationSystem::NavigationSystem(World& world, const ProjectSettings& settings,
                                   std::shared_ptr<BuiltSurfaceCache> surfaces)
    : world_(world), settings_(settings), builtSurfaces_(surfaces ? std::move(surfaces) : MakeBuiltSurfaceCache()) {
    try {
        // The log route is read here, on the constructing thread, and carried into the worker. If
        // the thread cannot start, worker_ stays unjoinable, which the destructor tests, and jobs
        // wait in the queue until RunQueuedJobsHere takes them.
        worker_ = std::thread([this, route = log::CurrentRoute()] {
            const log::RouteScope scope(route);  // the world's lines, wherever they are written
            WorkerLoop();
        });
    } catch (const std::system_error& e) {
        // A machine out of threads: each update is built by the frame it is due in.
        log::Warning(std::string("the navigation worker could not start (") + e.what() +
                     "): navigation updates are built on the main thread");
    }
}

NavigationSystem::~NavigationSystem() {
    {
        // Setting the flag under the mutex keeps the worker from testing its wait condition just
        // before the change and then sleeping through the notify. The worker still drains the
        // queue before it returns, and the join comes before the members it uses are destroyed.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

NavigationSystem& InstallNavigation(World& world, const ProjectSettings& settings,
                                    std::shared_ptr<BuiltSurfaceCache> surfaces) {
    // A second call returns the system already there, and its settings and cache arguments are
    // ignored.
    if (NavigationSystem* existing = NavigationSystem::Of(world)) return *existing;
    return world.AddSystem<NavigationSystem>(world, settings, std::move(surfaces));
}

void NavigationSystem::RunOnWorker(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        // Changed together with jobs_ under the mutex, but read without it by the watching worker.
        // It is only a hint to stop watching; the wait on wake_ decides from jobs_ itself.
        pending_.store(true, std::memory_order_release);
    }
    wake_.notify_one();
}

// The lock is dropped before each job runs, so a job may queue another, which this loop can then
// take too. A job the worker took earlier may still be running when this returns.
void NavigationSystem::RunQueuedJobsHere() {
    for (;;) {
        std::function<void()> job;
        {
            std::lock_guard lock(mutex_);
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            pending_.store(!jobs_.empty(), std::memory_order_release);
        }
        job();
    }
}

void NavigationSystem::WorkerLoop() {
    // Waking a sleeping thread on another core can take longer than a headless
    // frame. While jobs come closer together than that watch (a world run as fast
    // as it goes), and with a core of its own, the worker watches for the next
    // one (yielding to any thread that wants the core) before it sleeps. At 60
    // frames a second jobs come further apart, and it just sleeps.
    using Clock = std::chrono::steady_clock;
    constexpr auto kWatch = std::chrono::milliseconds(2);
    cpu_set_t cores;
    // Counts the cores this thread may run on, not those of the machine. If the call fails, the
    // worker does not watch and simply sleeps.
    const bool ownCore = sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 1;
    Clock::time_point lastJob{}, beforeLast{};
    for (;;) {
        // Both times start equal, so the first pass watches as well. Later, jobs begun 1.5 ms
        // apart keep the worker watching, while a gap of 16 ms sends it straight to the wait.
        if (ownCore && lastJob - beforeLast < kWatch) {
            const auto until = Clock::now() + kWatch;
            while (!pending_.load(std::memory_order_acquire) && Clock::now() < until) std::this_thread::yield();
        }
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, with nothing left in hand
            job = std::move(jobs_.front());
            jobs_.pop_front();
            pending_.store(!jobs_.empty(), std::memory_order_release);
        }
        // Taken before the job runs, so the gap is measured from start to start and includes the
        // time the earlier job took.
        beforeLast = lastJob;
        lastJob = Clock::now();
        job();
    }
}

template <class T>
static void AddOnce(std::vector<T*>& list, T* item) {
    // Registering twice keeps one entry, so a single Unregister is enough. Order is kept, and
    // SurfaceFor depends on it.
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

void NavigationSystem::Register(NavMeshSurface& s) { AddOnce(surfaces_, &s); }
void NavigationSystem::Unregister(NavMeshSurface& s) { std::erase(surfaces_, &s); }
void NavigationSystem::Register(NavModifierVolume& v) { AddOnce(volumes_, &v); }
void NavigationSystem::Unregister(NavModifierVolume& v) { std::erase(volumes_, &v); }
void NavigationSystem::Register(NavLink& l) { AddOnce(links_, &l); }
void NavigationSystem::Unregister(NavLink& l) { std::erase(links_, &l); }

// With several built surfaces for one agent type, the one registered first serves it.
NavMeshSurface* NavigationSystem::SurfaceFor(int agentType) const {
    for (NavMeshSurface* s : surfaces_)
        if (s->IsBuilt() && s->State()->agentType == agentType) return s;
    return nullptr;
}

bool NavigationSystem::SamplePosition(Vec3 point, float maxDistance, uint32_t areaMask, Vec3* result,
                                      int agentType) const {
    // Written this way round so that NaN is refused along with zero and negative distances.
    if (!(maxDistance > 0)) return false;
    bool found = false;
    float best = maxDistance;
    for (NavMeshSurface* s : surfaces_) {
        SurfaceState* state = s->State();
        if (!s->IsBuilt() || !state->query || (agentType >= 0 && state->agentType != agentType)) continue;
        // A copy, so the caller's mask does not stay in the filter that path searches share.
        // Detour's flags are 16 bits wide, so mask bits from 16 up have no effect.
        dtQueryFilter filter = state->filter;
        filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffffu));
        const float center[3] = {point.x, point.y, point.z};
        const float extents[3] = {maxDistance, maxDistance, maxDistance};
        dtPolyRef ref = 0;
        float nearest[3];
        if (dtStatusFailed(state->query->findNearestPoly(center, extents, &filter, &ref, nearest)) || ref == 0) continue;
        const Vec3 p{nearest[0], nearest[1], nearest[2]};
        // The search area is a box, whose corners lie beyond maxDistance: with a distance of 1, a
        // point off by 0.9 in both x and z is found but is 1.27 away and is refused. Each accepted
        // point tightens the limit for the surfaces after it, and *result is left alone if none is
        // accepted.
        const float d = glm::length(p - point);
        if (d <= best) {
            best = d;
            found = true;
            if (result) *result = p;
        }
    }
    return found;
}

// The polygon of a surface nearest a point of a path (kQueryExtents), and the point on it.
static bool NearestPoly(SurfaceState& s, Vec3 p, dtPolyRef& ref, float onMesh[3]) {
    const float at[3] = {p.x, p.y, p.z};
    ref = 0;
    const dtStatus st = s.query->findNearestPoly(at, kQueryExtents, &s.filter, &ref, onMesh);
    if (dtStatusFailed(st))
        s.config.Tells().Warning("path ends", "finding the surface near a path's ends failed: " + DetourStatusText(st));
    // Detour also succeeds when no polygon lies in the box, leaving ref at 0; that counts as not
    // found, without a warning.
    return dtStatusSucceed(st) && ref;
}

bool NavigationSystem::FindPath(Vec3 from, Vec3 to, int agentType, std::vector<Vec3>& corners) const {
    corners.clear();
    NavMeshSurface* surface = SurfaceFor(agentType);
    if (!surface) return false;
    SurfaceState& s = *surface->State();
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (!NearestPoly(s, from, startRef, start) || !NearestPoly(s, to, endRef, end)) return false;
    constexpr int kMax = 256;
    dtPolyRef path[kMax];
    int count = 0;
    const dtStatus found = s.query->findPath(startRef, endRef, start, end, &s.filter, path, &count, kMax);
    if (dtStatusFailed(found) || dtStatusDetail(found, DT_OUT_OF_NODES))
        s.config.Tells().Warning("path search", "a path search " + DetourStatusText(found));
    if (dtStatusFailed(found) || count == 0) return false;
    // The path stops short of the target polygon, so the end is moved to the nearest point of the
    // last polygon reached. Otherwise the corners would be drawn towards a point outside the
    // path's polygons.
    if (path[count - 1] != endRef) s.query->closestPointOnPoly(path[count - 1], end, end, nullptr);
    float points[kMax * 3];
    int n = 0;
    s.query->findStraightPath(start, end, path, count, points, nullptr, nullptr, &n, kMax);
    for (int i = 0; i < n; ++i) corners.push_back({points[3 * i], points[3 * i + 1], points[3 * i + 2]});
    // A partial path still leaves its corners in the list; only the result tells the caller that
    // it falls short.
    return path[count - 1] == endRef && !dtStatusDetail(found, DT_PARTIAL_RESULT);
}

bool NavigationSystem::FindRoute(Vec3 from, Vec3 to, int agentType, std::vector<Vec3>& corners) const {
    corners.clear();
    NavMeshSurface* surface = SurfaceFor(agentType);
    if (!surface) return false;
    SurfaceState& s = *surface->State();
    dtPolyRef startRef = 0;
    float start[3];
    if (!NearestPoly(s, from, startRef, start)) return false;
    // Planning chooses the links; the corners come from FindPath afterwards. A route without links
    // has no hops, so the loop is skipped and one leg covers it all.
    const Route route = PlanRoute(s, startRef, {start[0], start[1], start[2]}, to, LinksFor(*this, agentType));
    if (!route.found) return false;
    // Walk by walk: up to each link, across it, and on from its far end.
    std::vector<Vec3> leg;
    Vec3 at = from;
    for (const RouteLink& hop : route.hops) {
        // FindPath clears leg each time, so the corners must be copied out before the next leg.
        // The link's far end is added by hand because the crossing is not part of any walk.
        FindPath(at, hop.start, agentType, leg);
        corners.insert(corners.end(), leg.begin(), leg.end());
        corners.push_back(hop.end);
        at = hop.end;
    }
    FindPath(at, to, agentType, leg);
    corners.insert(corners.end(), leg.begin(), leg.end());
    return route.complete;
}

}  // namespace engine

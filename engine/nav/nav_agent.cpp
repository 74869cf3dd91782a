#include "engine/nav/nav_agent.h"

#include <DetourPathCorridor.h>

#include <cmath>

#include "engine/core/entry_guard.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_local.h"
#include "engine/nav/nav_router_local.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
constexpr int kMaxPath = 256;
// Corners looked ahead at each step: the walk itself needs the first, and the end
// counts as near (for braking) when it is among these.
constexpr int kMaxCorners = 3;
constexpr int kMaxStraight = 128;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

Vec3 V(const float* p) { return {p[0], p[1], p[2]}; }
}  // namespace

struct AgentPath {
    dtPathCorridor corridor;  // the walk now under way
    SurfaceState* surface = nullptr;
    std::vector<RouteLink> hops;  // links still to cross; the walk ends at the first one's start
    float afterWalk = 0;          // metres from the walk's end to the destination
    // The straight path's length past its first corner. The corners after the
    // first depend only on it and on the corridor beyond, so while the corridor
    // is the same and the first corner stays, only the way to it is measured.
    bool tailKnown = false;
    Vec3 firstCorner{0, 0, 0};
    float tail = 0;
    AgentPath() { corridor.init(kMaxPath); }
};

NavAgent::NavAgent() : path_(std::make_unique<AgentPath>()) {}
NavAgent::~NavAgent() = default;

void NavAgent::WarnOnce(const char* what) {
    if (warned_) return;
    warned_ = true;
    log::Warning("navigation agent on '" + Object().Path() + "': " + what);
}

bool NavAgent::HasPath() const { return hasDestination_ && !pathPending_ && status_ != PathStatus::Invalid; }
float NavAgent::RemainingDistance() const { return pathPending_ || !HasPath() ? kInfinity : remaining_; }

void NavAgent::OnShow() {
    placed_ = false;  // put back on the surface where it stands now
}

void NavAgent::OnHide() { velocity_ = {0, 0, 0}; }

void NavAgent::SetSpeed(float metresPerSecond) {
    if (!IsFiniteNonNegative(metresPerSecond)) {
        RefuseCall(&Object(), "NavAgent", "SetSpeed", ValueText(metresPerSecond), "0 metres a second or more",
                   "the speed stays " + ValueText(speed_));
        return;
    }
    speed_ = metresPerSecond;
}

bool NavAgent::SetDestination(Vec3 target) {
    if (!IsFinite(target))
        return RefuseCall(&Object(), "NavAgent", "SetDestination", ValueText(target), "a finite point",
                          "the agent keeps its destination");
    if (!IsShown()) {
        WarnOnce("a destination was set while the agent is disabled; it is ignored");
        return false;
    }
    destination_ = target;
    hasDestination_ = true;
    pathPending_ = true;  // planned at the agent's next tick
    return true;
}

void NavAgent::ResetPath() {
    hasDestination_ = false;
    pathPending_ = false;
    status_ = PathStatus::Invalid;
    remaining_ = kInfinity;
    if (placed_) path_->corridor.reset(path_->corridor.getFirstPoly(), path_->corridor.getPos());
    path_->tailKnown = false;
}

void NavAgent::SetAgentTypeIndex(int index) {
    if (index == agentType_) return;
    agentType_ = index;
    placed_ = false;
    onLink_ = false;
    if (hasDestination_) pathPending_ = true;
}

bool NavAgent::Warp(Vec3 position) {
    if (!IsFinite(position))
        return RefuseCall(&Object(), "NavAgent", "Warp", ValueText(position), "a finite point", "the agent stays where it is");
    if (!Place(position)) return false;
    if (hasDestination_) pathPending_ = true;
    return true;
}

void NavAgent::CompleteOffMeshLink() {
    if (!onLink_) return;
    onLink_ = false;
    if (!path_->hops.empty()) path_->hops.erase(path_->hops.begin());
    // On the far end's polygons, then on along the path from there.
    if (!Place(linkEnd_)) PutObjectAt(linkEnd_);
    if (hasDestination_) pathPending_ = true;
}

// The surface's heights are rounded to its cells and stand up to a cell above
// the real ground; characters stand on the ground itself, so that they touch
// what is under their feet (water, a floor).
Vec3 NavAgent::GroundUnder(Vec3 surfacePoint) const {
    const PhysicsWorld* physics = PhysicsWorld::Of(GetWorld());
    if (!physics) return surfacePoint;
    constexpr float kReach = 0.25f;
    const LayerMask others{~LayerMask::Of(Object().Layer()).bits};
    RayHit hit;
    if (!physics->RayCast(surfacePoint + Vec3(0, kReach, 0), {0, -1, 0}, 2 * kReach, others, &hit)) return surfacePoint;
    return {surfacePoint.x, hit.point.y, surfacePoint.z};
}

void NavAgent::PutObjectAt(Vec3 surfacePoint) {
    GetTransform().SetPosition(GroundUnder(surfacePoint) + Vec3(0, baseOffset_, 0));
    placedVersion_ = GetTransform().Version();
}

bool NavAgent::Place(Vec3 position) {
    placed_ = false;
    onLink_ = false;
    NavigationSystem* nav = NavigationSystem::Of(GetWorld());
    NavMeshSurface* surface = nav ? nav->SurfaceFor(agentType_) : nullptr;
    if (!surface) return false;
    SurfaceState& s = *surface->State();
    const float center[3] = {position.x, position.y, position.z};
    dtPolyRef ref = 0;
    float nearest[3];
    const dtStatus found = s.query->findNearestPoly(center, kPlaceExtents, &s.filter, &ref, nearest);
    if (dtStatusFailed(found))
        s.config.Tells().Warning("place", "placing the agent on '" + Object().Path() + "' failed: " + DetourStatusText(found));
    if (dtStatusFailed(found) || ref == 0) {
        WarnOnce("no part of its navigation surface is near where it stands");
        return false;
    }
    path_->surface = &s;
    path_->corridor.reset(ref, nearest);
    path_->tailKnown = false;
    surfaceGeneration_ = surface->Generation();
    placed_ = true;
    PutObjectAt(V(nearest));
    return true;
}

void NavAgent::Plan() {
    pathPending_ = false;
    remaining_ = kInfinity;
    status_ = PathStatus::Invalid;
    SurfaceState& s = *path_->surface;
    dtPathCorridor& corridor = path_->corridor;
    const float* pos = corridor.getPos();
    const Vec3 start = V(pos);
    const dtPolyRef startRef = corridor.getFirstPoly();
    path_->hops.clear();
    path_->afterWalk = 0;
    path_->tailKnown = false;
    NavigationSystem* nav = NavigationSystem::Of(GetWorld());
    const Route route =
        PlanRoute(s, startRef, start, destination_, nav ? LinksFor(*nav, agentType_) : std::vector<RouteLink>{});
    if (!route.found) {
        corridor.reset(startRef, pos);  // a destination off the surface: no path
        return;
    }
    const float end[3] = {route.firstEnd.x, route.firstEnd.y, route.firstEnd.z};
    corridor.setCorridor(end, route.polys.data(), static_cast<int>(route.polys.size()));
    path_->hops = route.hops;
    path_->afterWalk = route.afterFirst;
    status_ = route.complete ? PathStatus::Complete : PathStatus::Partial;
}

void NavAgent::OnTick() {
    NavigationSystem* nav = NavigationSystem::Of(GetWorld());
    NavMeshSurface* surface = nav ? nav->SurfaceFor(agentType_) : nullptr;
    if (!surface) {
        placed_ = false;
        return;
    }
    SurfaceState& s = *surface->State();
    const Vec3 standing = GetTransform().Position() - Vec3(0, baseOffset_, 0);
    if (placed_ && path_->surface != &s) placed_ = false;
    if (placed_ && !onLink_ && GetTransform().Version() != placedVersion_) placed_ = false;  // moved by someone else
    if (placed_ && surface->Generation() != surfaceGeneration_) {
        // Tiles changed: stand on the new polygons, and plan again if the way ahead
        // crossed a rebuilt tile (its polygons are gone), or if a way that stopped
        // short may now reach its destination.
        const bool missed = surface->Generation() != surfaceGeneration_ + 1;  // more than one change since
        surfaceGeneration_ = surface->Generation();
        if (!onLink_ && !s.mesh->isValidPolyRef(path_->corridor.getFirstPoly())) placed_ = false;
        if (hasDestination_ && (missed || !WayAheadStands(s))) pathPending_ = true;
    }
    if (!placed_) {
        if (!Place(standing)) return;
        if (hasDestination_) pathPending_ = true;
    }
    // A new way is planned from the far end of a link being crossed: its polygons
    // may be gone by then, and crossing it ends in a plan anyway.
    if (pathPending_ && !onLink_) Plan();

    if (onLink_) {
        if (autoTraverseLinks_) {
            const Vec3 at = GetTransform().Position() - Vec3(0, baseOffset_, 0);
            const Vec3 to = linkEnd_ - at;
            const float step = speed_ * DeltaTime();
            if (glm::length(to) <= step)
                CompleteOffMeshLink();
            else
                PutObjectAt(at + glm::normalize(to) * step);
        }
    } else if (hasDestination_ && status_ != PathStatus::Invalid && !stopped_) {
        Walk(DeltaTime());
    } else {
        velocity_ = {0, 0, 0};
    }

    // Remaining distance along the whole path, links included.
    if (HasPath()) {
        remaining_ = path_->afterWalk;
        if (!onLink_) remaining_ += WalkLeft(s);
    }
}

bool NavAgent::WayAheadStands(const SurfaceState& s) const {
    // The walk under way stands while its polygons do.
    const dtPathCorridor& c = path_->corridor;
    for (int i = 0; i < c.getPathCount(); ++i)
        if (!s.mesh->isValidPolyRef(c.getPath()[i])) return false;
    // A way short of its destination may reach it now, through whatever changed
    // (they are few: most plans arrive). Past a link, the rest is planned again
    // once the link is crossed.
    return status_ == PathStatus::Complete;
}

float NavAgent::WalkLeft(SurfaceState& s) {
    AgentPath& p = *path_;
    const dtPathCorridor& c = p.corridor;
    const Vec3 at = V(c.getPos());
    float points[kMaxStraight * 3];
    int n = 0;
    // The start and the first corner only, unless that corner is new.
    s.query->findStraightPath(c.getPos(), c.getTarget(), c.getPath(), c.getPathCount(), points, nullptr, nullptr, &n, 2);
    if (n < 2) return n == 1 ? glm::length(V(points) - at) : 0.0f;
    if (p.tailKnown && V(points + 3) == p.firstCorner) return glm::length(p.firstCorner - at) + p.tail;
    s.query->findStraightPath(c.getPos(), c.getTarget(), c.getPath(), c.getPathCount(), points, nullptr, nullptr, &n,
                              kMaxStraight);
    float length = 0, tail = 0;
    Vec3 prev = at;
    for (int i = 0; i < n; ++i) {
        const float step = glm::length(V(points + 3 * i) - prev);
        length += step;
        if (i >= 2) tail += step;
        prev = V(points + 3 * i);
    }
    p.tailKnown = n >= 2;
    if (p.tailKnown) p.firstCorner = V(points + 3);
    p.tail = tail;
    return length;
}

void NavAgent::Walk(float dt) {
    SurfaceState& s = *path_->surface;
    dtPathCorridor& corridor = path_->corridor;
    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
    const int n = corridor.findCorners(corners, flags, polys, kMaxCorners, s.query.get(), &s.filter);
    (void)polys;
    const Vec3 from = V(corridor.getPos());
    if (n == 0 && !path_->hops.empty()) {  // the walk is done: the link is next
        onLink_ = true;
        linkStart_ = path_->hops.front().start;
        linkEnd_ = path_->hops.front().end;
    }
    if (n == 0 || remaining_ <= stoppingDistance_) {
        velocity_ = {0, 0, 0};
        return;
    }
    float speed = speed_;
    const bool towardEnd = (flags[n - 1] & DT_STRAIGHTPATH_END) != 0;
    if (autoBraking_ && towardEnd && path_->hops.empty() && acceleration_ > 0) {
        // Slow down over the distance it takes to stop.
        const float left = std::max(0.0f, remaining_ - stoppingDistance_);
        speed = std::min(speed, std::sqrt(2 * acceleration_ * left));
    }
    float budget = speed * dt;
    Vec3 target = from;
    for (int i = 0; i < n && budget > 0; ++i) {
        const Vec3 corner = V(corners + 3 * i);
        const float d = glm::length(corner - target);
        if (d > budget) {
            target += (corner - target) * (budget / d);
            budget = 0;
            break;
        }
        target = corner;
        budget -= d;
    }
    const float goal[3] = {target.x, target.y, target.z};
    corridor.movePosition(goal, s.query.get(), &s.filter);
    const Vec3 now = V(corridor.getPos());
    // At the end of the walk with a link to cross: wait there for the game to carry it over.
    if (!path_->hops.empty() && towardEnd && glm::length(V(corridor.getTarget()) - now) < 0.05f + speed * dt) {
        onLink_ = true;
        linkStart_ = path_->hops.front().start;
        linkEnd_ = path_->hops.front().end;
    }
    velocity_ = dt > 0 ? (now - from) / dt : Vec3(0, 0, 0);
    PutObjectAt(now);
    if (updateRotation_) {
        const Vec3 flat{velocity_.x, 0, velocity_.z};
        if (glm::length(flat) > 1e-4f) {
            const float want = std::atan2(flat.x, flat.z) * kRadToDeg;
            const float have = GetTransform().Yaw();
            const float turn = DeltaAngle(have, want);
            const float most = angularSpeed_ * dt;
            GetTransform().SetRotation(QuatFromYaw(have + std::clamp(turn, -most, most)));
            placedVersion_ = GetTransform().Version();
        }
    }
}

}  // namespace engine

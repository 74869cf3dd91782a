#pragma once
// Paths that cross off-mesh links. Detour joins links only between neighbouring
// tiles, so links are planned here instead: a small shortest-path search over
// the links' ends, with Detour walks between them. Inside navigation only.

#include <vector>

#include "engine/nav/nav_local.h"

namespace engine {

class NavigationSystem;

// A link in the direction it is crossed.
struct RouteLink {
    Vec3 start, end;
};

struct Route {
    bool found = false;     // some path starts here (perhaps short of the goal)
    bool complete = false;  // it reaches the goal
    std::vector<RouteLink> hops;   // links to cross, in order
    std::vector<dtPolyRef> polys;  // the first walk: to the first hop's start, or to the goal
    Vec3 firstEnd{0, 0, 0};        // where that walk ends
    float afterFirst = 0;          // metres from there to the goal: links and later walks
};

std::vector<RouteLink> LinksFor(const NavigationSystem& nav, int agentType);
Route PlanRoute(SurfaceState& s, dtPolyRef startRef, Vec3 start, Vec3 goal, const std::vector<RouteLink>& links);

}  // namespace engine

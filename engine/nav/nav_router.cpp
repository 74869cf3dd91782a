/*
 * Plans routes that may cross off-mesh links. LinksFor turns the links an agent type may use into
 * one-way crossings, and PlanRoute runs a Dijkstra search whose nodes are the start and the far
 * end of each crossing. WalkBetween measures the walks between them with Detour on the surface's
 * shared query. The result holds the first walk in full, the crossings in order, and only a length
 * for whatever follows the first walk.
 */
#include "engine/nav/nav_router.h"

#include <limits>
#include <map>

#include "engine/nav/nav_link.h"
#include "engine/nav/navigation_system.h"

namespace engine {

namespace {

// Sizes the polygon and corner buffers. A corridor longer than this is cut off before its end
// polygon, so WalkBetween reports it as not reached.
constexpr int kMaxPath = 256;
constexpr int kMaxHops = 3;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The defaults describe a failed walk: not reached, infinitely long and without polygons.
struct Walk {
    bool reached = false;
    float length = kInfinity;
    std::vector<dtPolyRef> polys;
    Vec3 end{0, 0, 0};
};

Vec3 V(const float* p) { return {p[0], p[1], p[2]}; }

// A Detour walk between two points; `reached` when it arrives where asked.
Walk WalkBetween(SurfaceState& s, dtPolyRef fromRef, Vec3 from, Vec3 to) {
    Walk w;
    const float extents[3] = {2, 4, 2};
    const float target[3] = {to.x, to.y, to.z};
    dtPolyRef endRef = 0;
    float end[3];
    // `from` is used as given and must lie on `fromRef`, while `to` is snapped to the nearest
    // polygon within 2 m sideways and 4 m up or down. A zero reference on either side returns the
    // failed walk.
    if (!fromRef || dtStatusFailed(s.query->findNearestPoly(target, extents, &s.filter, &endRef, end)) || !endRef)
        return w;
    dtPolyRef polys[kMaxPath];
    int count = 0;
    const float start[3] = {from.x, from.y, from.z};
    const dtStatus st = s.query->findPath(fromRef, endRef, start, end, &s.filter, polys, &count, kMaxPath);
    if (dtStatusFailed(st) || count == 0) return w;
    // Detour can succeed with a path that stops short, so the last polygon is compared with the
    // wanted one as well. For a short walk the end is then pulled onto the last polygon it did get
    // to.
    w.reached = polys[count - 1] == endRef && !dtStatusDetail(st, DT_PARTIAL_RESULT);
    if (!w.reached) s.query->closestPointOnPoly(polys[count - 1], end, end, nullptr);
    w.polys.assign(polys, polys + count);
    w.end = V(end);
    float points[kMaxPath * 3];
    int n = 0;
    // The length comes from the straightened corners, not from polygon centres, so it can be
    // compared with the straight-line bounds in PlanRoute.
    s.query->findStraightPath(start, end, polys, count, points, nullptr, nullptr, &n, kMaxPath);
    w.length = 0;
    Vec3 prev = from;
    for (int i = 0; i < n; ++i) {
        w.length += glm::length(V(points + 3 * i) - prev);
        prev = V(points + 3 * i);
    }
    return w;
}

// Returns 0 when no polygon lies within the search box; `onMesh` has meaning only when the result
// is not 0.
dtPolyRef PolyAt(SurfaceState& s, Vec3 p, Vec3& onMesh) {
    const float c[3] = {p.x, p.y, p.z};
    const float extents[3] = {2, 4, 2};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(s.query->findNearestPoly(c, extents, &s.filter, &ref, nearest))) return 0;
    onMesh = V(nearest);
    return ref;
}

}  // namespace

std::vector<RouteLink> LinksFor(const NavigationSystem& nav, int agentType) {
    std::vector<RouteLink> links;
    for (NavLink* l : nav.Links()) {
        if (!l->IsShown() || !l->Serves(agentType)) continue;
        links.push_back({l->StartPosition(), l->EndPosition()});
        // A two-way link becomes two entries, so the search itself deals only in one-way
        // crossings.
        if (l->Bidirectional()) links.push_back({l->EndPosition(), l->StartPosition()});
    }
    return links;
}

Route PlanRoute(SurfaceState& s, dtPolyRef startRef, Vec3 start, Vec3 goal, const std::vector<RouteLink>& links) {
    Route route;
    Walk direct = WalkBetween(s, startRef, start, goal);
    // `best` is the shortest complete route known so far and serves as the bound that prunes the
    // search.
    float best = direct.reached ? direct.length : kInfinity;

    // Nodes: 0 the start, then each link's far end. A search over at most a few
    // links; every walk between two nodes is asked of Detour once.
    struct Node {
        Vec3 at;
        dtPolyRef ref;
        float cost;
        int hops;
        int previous;  // node it came from
        int link;      // link crossed to get here
        bool done;
    };
    std::vector<Node> nodes{{start, startRef, 0, 0, -1, -1, false}};
    // Node j + 1 is the far end of link j, an offset used throughout below. Its polygon is looked
    // up only once the node is expanded.
    for (size_t i = 0; i < links.size(); ++i) nodes.push_back({links[i].end, 0, kInfinity, 0, -1, -1, false});
    std::map<std::pair<int, int>, Walk> walks;  // (from node, link) -> walk to that link's start
    int bestLast = direct.reached ? 0 : -1;
    Walk bestFinal = direct;

    for (;;) {
        int u = -1;
        for (size_t i = 0; i < nodes.size(); ++i)
            if (!nodes[i].done && nodes[i].cost < kInfinity && (u < 0 || nodes[i].cost < nodes[static_cast<size_t>(u)].cost))
                u = static_cast<int>(i);
        // Nodes are taken in order of cost, so once the cheapest open one costs as much as the
        // best route, none left can improve on it.
        if (u < 0 || nodes[static_cast<size_t>(u)].cost >= best) break;
        // The reference stays valid because `nodes` no longer grows after the setup above.
        Node& n = nodes[static_cast<size_t>(u)];
        n.done = true;
        if (u != 0) {
            if (!n.ref) n.ref = PolyAt(s, n.at, n.at);
            if (!n.ref) continue;
            // From a link's far end to the goal.
            if (n.cost + glm::length(goal - n.at) < best) {
                Walk w = WalkBetween(s, n.ref, n.at, goal);
                if (w.reached && n.cost + w.length < best) {
                    best = n.cost + w.length;
                    bestLast = u;
                    bestFinal = std::move(w);
                }
            }
        }
        // The limit stops further crossings only; the walk from this node to the goal was already
        // tried above.
        if (n.hops >= kMaxHops) continue;
        for (size_t j = 0; j < links.size(); ++j) {
            Node& far = nodes[j + 1];
            const float length = glm::length(links[j].end - links[j].start);
            // Straight lines bound the real cost from below and spare Detour queries: cost 5, 10 m
            // to the link and a 4 m link make at least 19, so with a best of 18 the link is
            // skipped.
            if (far.done || n.cost + glm::length(links[j].start - n.at) + length >= std::min(best, far.cost)) continue;
            Walk w = WalkBetween(s, n.ref, n.at, links[j].start);
            // Snapping can move the target up to 2 m sideways, so a link whose start is more than
            // 1 m from the mesh point found counts as out of reach.
            if (!w.reached || glm::length(w.end - links[j].start) > 1.0f) continue;
            const float cost = n.cost + w.length + length;
            if (cost < far.cost) {
                far.cost = cost;
                far.hops = n.hops + 1;
                far.previous = u;
                far.link = static_cast<int>(j);
                walks[{u, static_cast<int>(j)}] = std::move(w);
            }
        }
    }

    if (bestLast < 0) {
        // Nothing reaches the goal: walk as far toward it as the surface goes.
        if (direct.polys.empty()) return route;
        route.found = true;
        route.polys = std::move(direct.polys);
        route.firstEnd = direct.end;
        return route;
    }
    route.found = route.complete = true;
    if (bestLast == 0) {
        route.polys = std::move(bestFinal.polys);
        route.firstEnd = bestFinal.end;
        return route;
    }
    // Back from the last link to the start: the links in order, and the first walk.
    std::vector<int> chain;
    // Follows `previous` back to node 0, inserting at the front so that the links come out in
    // crossing order.
    for (int v = bestLast; v > 0; v = nodes[static_cast<size_t>(v)].previous) chain.insert(chain.begin(), v);
    const Node& first = nodes[static_cast<size_t>(chain.front())];
    Walk& firstWalk = walks[{first.previous, first.link}];
    route.polys = std::move(firstWalk.polys);
    route.firstEnd = firstWalk.end;
    // `best` covers the whole route, so a 30 m route with a 12 m first walk leaves 18 m.
    route.afterFirst = best - firstWalk.length;
    for (int v : chain) route.hops.push_back(links[static_cast<size_t>(nodes[static_cast<size_t>(v)].link)]);
    return route;
}

}  // namespace engine

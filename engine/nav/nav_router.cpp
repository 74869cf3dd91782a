#include "engine/nav/nav_router_local.h"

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

// A query whose status says it failed (or searched only part of the way): told once a surface.
void TellQuery(SurfaceState& s, const char* what, dtStatus status) {
    s.config.Tells().Warning(std::string(what) + (dtStatusFailed(status) ? " failed" : " stopped short"),
                            std::string(what) + ": " + DetourStatusText(status));
}

// A Detour walk between two points; `reached` when it arrives where asked.
Walk WalkBetween(SurfaceState& s, dtPolyRef fromRef, Vec3 from, Vec3 to) {
    Walk w;
    const float target[3] = {to.x, to.y, to.z};
    dtPolyRef endRef = 0;
    float end[3];
    if (!fromRef) return w;
    const dtStatus nearest = s.query->findNearestPoly(target, kQueryExtents, &s.filter, &endRef, end);
    if (dtStatusFailed(nearest)) TellQuery(s, "finding the surface near a path's end", nearest);
    if (dtStatusFailed(nearest) || !endRef) return w;
    dtPolyRef polys[kMaxPath];
    int count = 0;
    const float start[3] = {from.x, from.y, from.z};
    const dtStatus st = s.query->findPath(fromRef, endRef, start, end, &s.filter, polys, &count, kMaxPath);
    if (dtStatusFailed(st) || dtStatusDetail(st, DT_OUT_OF_NODES))
        TellQuery(s, !s.mesh->isValidPolyRef(fromRef) ? "a path search from a polygon no longer on the surface" : "a path search", st);
    if (dtStatusFailed(st) || count == 0) return w;
    w.reached = polys[count - 1] == endRef && !dtStatusDetail(st, DT_PARTIAL_RESULT);
    if (!w.reached) s.query->closestPointOnPoly(polys[count - 1], end, end, nullptr);
    w.polys.assign(polys, polys + count);
    w.end = V(end);
    float points[kMaxPath * 3];
    int n = 0;
    s.query->findStraightPath(start, end, polys, count, points, nullptr, nullptr, &n, kMaxPath);
    w.length = 0;
    Vec3 prev = from;
    for (int i = 0; i < n; ++i) {
        w.length += glm::length(V(points + 3 * i) - prev);
        prev = V(points + 3 * i);
    }
    return w;
}

dtPolyRef PolyAt(SurfaceState& s, Vec3 p, Vec3& onMesh) {
    const float c[3] = {p.x, p.y, p.z};
    dtPolyRef ref = 0;
    float nearest[3];
    const dtStatus found = s.query->findNearestPoly(c, kQueryExtents, &s.filter, &ref, nearest);
    if (dtStatusFailed(found)) {
        TellQuery(s, "finding the surface near a point", found);
        return 0;
    }
    onMesh = V(nearest);
    return ref;
}

// The query filter's own test (the one Detour's searches apply).
bool Passes(const dtQueryFilter& filter, const dtPoly& poly) {
    return (poly.flags & filter.getIncludeFlags()) != 0 && (poly.flags & filter.getExcludeFlags()) == 0;
}

bool SameLinks(const std::vector<RouteLink>& a, const std::vector<RouteLink>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].start != b[i].start || a[i].end != b[i].end) return false;
    return true;
}

}  // namespace

// What every plan over the same surface and links would ask of Detour alike:
// which polygons join up (a walk between parts that do not never arrives, and
// Detour would search all of the start's part to learn it), where each link's
// ends stand on the mesh, and the walks from a far end to the other links.
// Worked out once per surface generation, when first needed.
struct RouteCache {
    uint64_t generation = 0;
    std::vector<RouteLink> links;
    struct FarEnd {
        bool known = false;
        dtPolyRef ref = 0;
        Vec3 at{0, 0, 0};
    };
    std::vector<FarEnd> ends;                    // per link
    std::vector<int> startParts;                 // per link: the part its start stands on; -2 not known yet
    std::map<std::pair<int, int>, Walk> walks;   // (link whose far end it starts at, link it walks to)
    std::vector<std::vector<int>> parts;         // [tile index][polygon]: the part it belongs to, -1 none
    bool partsKnown = false;

    static RouteCache& Of(SurfaceState& s, const std::vector<RouteLink>& links) {
        if (!s.routes) s.routes = std::make_shared<RouteCache>();
        RouteCache& c = *s.routes;
        if (c.generation != s.generation || !SameLinks(c.links, links)) {
            c.generation = s.generation;
            c.links = links;
            c.ends.assign(links.size(), {});
            c.startParts.assign(links.size(), -2);
            c.walks.clear();
            c.partsKnown = false;
        }
        return c;
    }

    // The part of the mesh a polygon belongs to (polygons the filter lets through,
    // joined by shared edges); -1 for none.
    int PartOf(SurfaceState& s, dtPolyRef ref) {
        if (!ref) return -1;
        if (!partsKnown) FindParts(s);
        unsigned int salt = 0, tile = 0, poly = 0;
        s.mesh->decodePolyId(ref, salt, tile, poly);
        if (tile >= parts.size() || poly >= parts[tile].size()) return -1;
        return parts[tile][poly];
    }
    // The part of the polygon a walk toward `p` would aim at.
    int PartNear(SurfaceState& s, Vec3 p) {
        Vec3 unused;
        return PartOf(s, PolyAt(s, p, unused));
    }
    int StartPart(SurfaceState& s, int link) {
        int& part = startParts[static_cast<size_t>(link)];
        if (part == -2) part = PartNear(s, links[static_cast<size_t>(link)].start);
        return part;
    }

    void FindParts(SurfaceState& s) {
        partsKnown = true;
        const dtNavMesh& mesh = *s.mesh;
        parts.assign(static_cast<size_t>(mesh.getMaxTiles()), {});
        for (int i = 0; i < mesh.getMaxTiles(); ++i)
            if (const dtMeshTile* t = mesh.getTile(i); t && t->header)
                parts[static_cast<size_t>(i)].assign(static_cast<size_t>(t->header->polyCount), -1);
        int next = 0;
        std::vector<dtPolyRef> open;
        for (int i = 0; i < mesh.getMaxTiles(); ++i) {
            const dtMeshTile* t = mesh.getTile(i);
            if (!t || !t->header) continue;
            for (int p = 0; p < t->header->polyCount; ++p) {
                const dtPolyRef ref = mesh.getPolyRefBase(t) | static_cast<dtPolyRef>(p);
                if (parts[static_cast<size_t>(i)][static_cast<size_t>(p)] >= 0 || !Passes(s.filter, t->polys[p]))
                    continue;
                const int part = next++;
                parts[static_cast<size_t>(i)][static_cast<size_t>(p)] = part;
                open.assign(1, ref);
                while (!open.empty()) {
                    const dtPolyRef at = open.back();
                    open.pop_back();
                    const dtMeshTile* tile = nullptr;
                    const dtPoly* poly = nullptr;
                    mesh.getTileAndPolyByRefUnsafe(at, &tile, &poly);
                    for (unsigned int k = poly->firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
                        const dtPolyRef to = tile->links[k].ref;
                        const dtMeshTile* toTile = nullptr;
                        const dtPoly* toPoly = nullptr;
                        if (!to || dtStatusFailed(mesh.getTileAndPolyByRef(to, &toTile, &toPoly))) continue;
                        unsigned int salt = 0, ti = 0, pi = 0;
                        mesh.decodePolyId(to, salt, ti, pi);
                        int& mark = parts[ti][pi];
                        if (mark >= 0 || !Passes(s.filter, *toPoly)) continue;
                        mark = part;
                        open.push_back(to);
                    }
                }
            }
        }
    }
    const FarEnd& End(SurfaceState& s, int link) {
        FarEnd& e = ends[static_cast<size_t>(link)];
        if (!e.known) {
            e.known = true;
            e.at = links[static_cast<size_t>(link)].end;
            e.ref = PolyAt(s, e.at, e.at);
        }
        return e;
    }
    const Walk& Between(SurfaceState& s, int fromLink, int toLink) {
        auto [it, added] = walks.try_emplace({fromLink, toLink});
        if (added) {
            const FarEnd& e = End(s, fromLink);
            it->second = WalkBetween(s, e.ref, e.at, links[static_cast<size_t>(toLink)].start);
            it->second.polys.clear();  // only a plan's first walk is followed, and it starts at the agent
        }
        return it->second;
    }
};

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
    RouteCache& cache = RouteCache::Of(s, links);
    const int goalPart = cache.PartNear(s, goal);
    // A walk to a part of the mesh the start does not join never arrives: it is
    // only worth asking for as the way toward the goal when nothing better is found.
    const bool goalJoined = goalPart >= 0 && cache.PartOf(s, startRef) == goalPart;
    Walk direct = goalJoined ? WalkBetween(s, startRef, start, goal) : Walk{};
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
    for (size_t i = 0; i < links.size(); ++i) nodes.push_back({links[i].end, 0, kInfinity, 0, -1, -1, false});
    std::map<int, Walk> walks;  // link -> the agent's walk to its start
    int bestLast = direct.reached ? 0 : -1;
    Walk bestFinal = direct;

    for (;;) {
        int u = -1;
        for (size_t i = 0; i < nodes.size(); ++i)
            if (!nodes[i].done && nodes[i].cost < kInfinity && (u < 0 || nodes[i].cost < nodes[static_cast<size_t>(u)].cost))
                u = static_cast<int>(i);
        if (u < 0 || nodes[static_cast<size_t>(u)].cost >= best) break;
        Node& n = nodes[static_cast<size_t>(u)];
        n.done = true;
        if (u != 0) {
            if (!n.ref) {
                const RouteCache::FarEnd& e = cache.End(s, u - 1);
                n.ref = e.ref;
                n.at = e.at;
            }
            if (!n.ref) continue;
            // From a link's far end to the goal.
            if (n.cost + glm::length(goal - n.at) < best && cache.PartOf(s, n.ref) == goalPart) {
                Walk w = WalkBetween(s, n.ref, n.at, goal);
                if (w.reached && n.cost + w.length < best) {
                    best = n.cost + w.length;
                    bestLast = u;
                    bestFinal = std::move(w);
                }
            }
        }
            if (n.hops >= kMaxHops) continue;
        for (size_t j = 0; j < links.size(); ++j) {
            Node& far = nodes[j + 1];
            const float length = glm::length(links[j].end - links[j].start);
            if (far.done || n.cost + glm::length(links[j].start - n.at) + length >= std::min(best, far.cost)) continue;
            if (cache.PartOf(s, n.ref) != cache.StartPart(s, static_cast<int>(j))) continue;  // never arrives
            // From the agent, a walk of its own; from a link's far end, the surface's.
            Walk fromStart;
            if (u == 0) fromStart = WalkBetween(s, n.ref, n.at, links[j].start);
            const Walk& w = u == 0 ? fromStart : cache.Between(s, u - 1, static_cast<int>(j));
            if (!w.reached || glm::length(w.end - links[j].start) > 1.0f) continue;
            const float cost = n.cost + w.length + length;
            if (cost < far.cost) {
                far.cost = cost;
                far.hops = n.hops + 1;
                far.previous = u;
                far.link = static_cast<int>(j);
                if (u == 0) walks[static_cast<int>(j)] = std::move(fromStart);
            }
        }
    }

    if (bestLast < 0) {
        // Nothing reaches the goal: walk as far toward it as the surface goes.
        if (!goalJoined) direct = WalkBetween(s, startRef, start, goal);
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
    for (int v = bestLast; v > 0; v = nodes[static_cast<size_t>(v)].previous) chain.insert(chain.begin(), v);
    const Node& first = nodes[static_cast<size_t>(chain.front())];
    Walk& firstWalk = walks[first.link];  // the first link is always reached from the start
    route.polys = std::move(firstWalk.polys);
    route.firstEnd = firstWalk.end;
    route.afterFirst = best - firstWalk.length;
    for (int v : chain) route.hops.push_back(links[static_cast<size_t>(nodes[static_cast<size_t>(v)].link)]);
    return route;
}

}  // namespace engine

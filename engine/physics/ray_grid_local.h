#pragma once
// Candidates for ray casts. Vision cones cast a few hundred short rays a frame
// over levels of long hedges and walls, where Bullet's tree of boxes visits many
// nodes a ray. Shapes that have never moved sit in a grid of square cells over
// the ground plane; the few that move (characters, crates, doors) are kept in a
// short list. Bounds are the broadphase's own, which Bullet keeps current.

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

// A segment ready for many tests against shapes' bounds.
struct RaySegment {
    RaySegment(const btVector3& from, const btVector3& to) : from(from), delta(to - from) {
        for (int i = 0; i < 3; ++i) inverse[i] = delta[i] == 0 ? btScalar(0) : btScalar(1) / delta[i];
    }
    // Does it cross (or start inside) the shape's broadphase bounds?
    bool Meets(const btCollisionObject* object) const;
    bool Meets(const btVector3& lo, const btVector3& hi) const {
        float enter = 0, leave = 1;
        for (int i = 0; i < 3; ++i) {
            if (delta[i] == 0) {
                if (from[i] < lo[i] || from[i] > hi[i]) return false;
                continue;
            }
            float t0 = (lo[i] - from[i]) * inverse[i], t1 = (hi[i] - from[i]) * inverse[i];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            if (enter > leave) return false;
        }
        return true;
    }

    btVector3 from, delta, inverse;  // inverse: 1 / delta per axis, 0 where delta is 0
};

class RayGrid {
public:
    // `group` is the shape's layer bit, as the broadphase filters by it.
    void Add(const btCollisionObject* object, uint32_t group, bool trigger, bool moves);
    void Remove(const btCollisionObject* object);
    // A shape registered as fixed has moved: from now on it is kept with the moving ones.
    void MarkMoving(const btCollisionObject* object);

    // Every shape on the layers of `mask` whose bounds the segment from-to touches,
    // each once, fixed ones first; triggers only when asked. `out` is cleared first.
    void Candidates(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers,
                    std::vector<const btCollisionObject*>& out);
    // Every shape on the layers of `mask` whose bounds reach into the box lo-hi, each once.
    void Within(const btVector3& lo, const btVector3& hi, uint32_t mask, bool triggers,
                std::vector<const btCollisionObject*>& out);

private:
    struct Item {
        const btCollisionObject* object;
        uint32_t group;
        bool trigger;
        bool moves;
    };
    int IndexOf(const btCollisionObject* object) const;
    void Rebuild();
    void StartQuery();  // a fresh stamp; rebuilds the cells when shapes came, went or began to move

    std::vector<Item> items_;  // in order of registration, so ties resolve the same on every run
    std::vector<uint32_t> stamps_;  // per item: the query that last visited it
    uint32_t query_ = 0;
    bool dirty_ = true;

    // The fixed shapes' cells, laid out row after row: cellStart_[c] .. cellStart_[c + 1] in cellItems_.
    float cellSize_ = 2;
    float originX_ = 0, originZ_ = 0;
    int cellsX_ = 0, cellsZ_ = 0;
    std::vector<uint32_t> cellStart_, cellItems_;
    std::vector<uint32_t> moving_;  // item indices
};

}  // namespace engine

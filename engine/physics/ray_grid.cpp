/*
 * Narrows ray and box queries down to the shapes whose bounds they touch. Adding, removing or
 * marking a shape just sets a dirty flag, and the next query rebuilds the cells from the
 * broadphase bounds of that moment. A query visits the cells it passes over, then the moving list,
 * and tests each shape's current bounds. A shape can lie in several cells, so a per-item stamp
 * holding the query's number keeps it from being tested twice. Queries write to the stamps and may
 * rebuild, so two must not run at once on the same grid.
 */
#include "engine/physics/ray_grid_local.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kMaxCellsPerSide = 256;
// Shapes are filed in every cell they come this close to, so that a segment
// through a cell corner, whose walk may take either side, meets them on both.
constexpr float kCellPadding = 1e-3f;

}  // namespace

// An object that is not in the broadphase has no bounds and is never met.
bool RaySegment::Meets(const btCollisionObject* object) const {
    const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
    return proxy && Meets(proxy->m_aabbMin, proxy->m_aabbMax);
}

int RayGrid::IndexOf(const btCollisionObject* object) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].object == object) return static_cast<int>(i);
    return -1;
}

// The stamp 0 means not yet visited, as no query runs under number 0.
void RayGrid::Add(const btCollisionObject* object, uint32_t group, bool trigger, bool moves) {
    items_.push_back({object, group, trigger, moves});
    stamps_.push_back(0);
    dirty_ = true;
}

// Erasing shifts the later indices, so the cells and the moving list are stale until the rebuild.
// Items and stamps must lose the same position, and swapping in the last item instead would break
// the registration order.
void RayGrid::Remove(const btCollisionObject* object) {
    const int i = IndexOf(object);
    if (i < 0) return;
    items_.erase(items_.begin() + i);
    stamps_.erase(stamps_.begin() + i);
    dirty_ = true;
}

// A shape already marked leaves the flag alone, so continued movement costs no further rebuilds.
void RayGrid::MarkMoving(const btCollisionObject* object) {
    const int i = IndexOf(object);
    if (i < 0 || items_[static_cast<size_t>(i)].moves) return;
    items_[static_cast<size_t>(i)].moves = true;
    dirty_ = true;
}

void RayGrid::Rebuild() {
    dirty_ = false;
    moving_.clear();
    btVector3 lo(0, 0, 0), hi(0, 0, 0);
    bool any = false;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        const btBroadphaseProxy* proxy = item.object->getBroadphaseHandle();
        // A shape without bounds cannot be filed in a cell; in this list its bounds are looked up
        // at each query.
        if (item.moves || !proxy) {
            moving_.push_back(static_cast<uint32_t>(i));
            continue;
        }
        // The first shape sets the box, so that the zeros above do not stretch it to the world's
        // origin.
        if (!any) {
            lo = proxy->m_aabbMin;
            hi = proxy->m_aabbMax;
            any = true;
        }
        lo.setMin(proxy->m_aabbMin);
        hi.setMax(proxy->m_aabbMax);
    }
    const float width = std::max(hi.x() - lo.x(), hi.z() - lo.z());
    // Cells are 2 units wide until the level outgrows the limit: 100 units across gives cells of
    // 2, 1024 gives cells of 4.
    cellSize_ = std::max(2.0f, width / kMaxCellsPerSide);
    originX_ = lo.x();
    originZ_ = lo.z();
    // Fixed shapes give at least one cell even when their box has no width; without any there are
    // none, which the queries check before they look into the cells.
    cellsX_ = any ? std::max(1, static_cast<int>(std::ceil((hi.x() - lo.x()) / cellSize_))) : 0;
    cellsZ_ = any ? std::max(1, static_cast<int>(std::ceil((hi.z() - lo.z()) / cellSize_))) : 0;

    // Two passes: count per cell, then fill.
    const size_t cells = static_cast<size_t>(cellsX_) * static_cast<size_t>(cellsZ_);
    // Counts go one slot further on, so that the running sum turns them into starts: counts 2, 0,
    // 3 are stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
    cellStart_.assign(cells + 1, 0);
    // Both passes go through this one function, as the fill has to visit exactly the cells that
    // were counted.
    auto forCells = [&](const btBroadphaseProxy* p, auto&& fn) {
        auto cell = [&](float v, float origin, int count) {
            return std::clamp(static_cast<int>(std::floor((v - origin) / cellSize_)), 0, count - 1);
        };
        const int x0 = cell(p->m_aabbMin.x() - kCellPadding, originX_, cellsX_);
        const int x1 = cell(p->m_aabbMax.x() + kCellPadding, originX_, cellsX_);
        const int z0 = cell(p->m_aabbMin.z() - kCellPadding, originZ_, cellsZ_);
        const int z1 = cell(p->m_aabbMax.z() + kCellPadding, originZ_, cellsZ_);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) fn(static_cast<size_t>(z) * static_cast<size_t>(cellsX_) + static_cast<size_t>(x));
    };
    for (const Item& item : items_)
        if (!item.moves && item.object->getBroadphaseHandle())
            forCells(item.object->getBroadphaseHandle(), [&](size_t c) { ++cellStart_[c + 1]; });
    for (size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
    cellItems_.assign(cellStart_[cells], 0);
    // The next free place in each cell, moving on as items are written; cellStart_ itself must
    // stay as it is for the queries.
    std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t i = 0; i < items_.size(); ++i)
        if (!items_[i].moves && items_[i].object->getBroadphaseHandle())
            forCells(items_[i].object->getBroadphaseHandle(), [&](size_t c) { cellItems_[fill[c]++] = static_cast<uint32_t>(i); });
}

void RayGrid::StartQuery() {
    if (dirty_) Rebuild();
    if (++query_ == 0) {  // the stamps wrapped: start them again
        std::fill(stamps_.begin(), stamps_.end(), 0);
        query_ = 1;
    }
}

void RayGrid::Within(const btVector3& lo, const btVector3& hi, uint32_t mask, bool triggers,
                     std::vector<const btCollisionObject*>& out) {
    out.clear();
    StartQuery();
    auto consider = [&](uint32_t index) {
        const Item& item = items_[index];
        if (!(item.group & mask) || (item.trigger && !triggers) || stamps_[index] == query_) return;
        // Stamped before the bounds test, so a shape that misses is not tested again from its
        // other cells.
        stamps_[index] = query_;
        const btBroadphaseProxy* p = item.object->getBroadphaseHandle();
        if (p && TestAabbAgainstAabb2(p->m_aabbMin, p->m_aabbMax, lo, hi)) out.push_back(item.object);
    };
    if (cellsX_ > 0) {
        // A box beside the grid is clamped to the edge cells; the bounds test in `consider` turns
        // away what it does not reach.
        auto cell = [&](float v, float origin, int count) {
            return std::clamp(static_cast<int>(std::floor((v - origin) / cellSize_)), 0, count - 1);
        };
        const int x0 = cell(lo.x(), originX_, cellsX_), x1 = cell(hi.x(), originX_, cellsX_);
        const int z0 = cell(lo.z(), originZ_, cellsZ_), z1 = cell(hi.z(), originZ_, cellsZ_);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const size_t c = static_cast<size_t>(z) * static_cast<size_t>(cellsX_) + static_cast<size_t>(x);
                for (uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k) consider(cellItems_[k]);
            }
    }
    for (uint32_t index : moving_) consider(index);
}

void RayGrid::Candidates(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers,
                         std::vector<const btCollisionObject*>& out) {
    out.clear();
    StartQuery();
    const RaySegment s(from, to);
    auto consider = [&](uint32_t index) {
        const Item& item = items_[index];
        if (!(item.group & mask) || (item.trigger && !triggers) || stamps_[index] == query_) return;
        stamps_[index] = query_;
        if (s.Meets(item.object)) out.push_back(item.object);
    };

    if (cellsX_ > 0) {
        // The part of the segment over the grid, then its cells in order (a grid walk in x and z).
        float enter = 0, leave = 1;
        const float lo[2] = {originX_, originZ_};
        const float hi[2] = {originX_ + cellSize_ * static_cast<float>(cellsX_), originZ_ + cellSize_ * static_cast<float>(cellsZ_)};
        const float start[2] = {from.x(), from.z()}, delta[2] = {s.delta.x(), s.delta.z()};
        bool over = true;
        for (int a = 0; a < 2 && over; ++a) {
            if (delta[a] == 0) {
                over = start[a] >= lo[a] && start[a] <= hi[a];
                continue;
            }
            // Where the segment enters and leaves the grid on this axis, as fractions of its
            // length. With a grid from 0 to 10, a start at -5 and a delta of 20, these are 0.25
            // and 0.75.
            float t0 = (lo[a] - start[a]) / delta[a], t1 = (hi[a] - start[a]) / delta[a];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            over = enter <= leave;
        }
        if (over) {
            auto cellOf = [&](float t, int a, int count) {
                const float p = start[a] + delta[a] * t;
                // A point on the grid's far edge works out as one cell too many, so it is clamped
                // back.
                return std::clamp(static_cast<int>(std::floor((p - lo[a]) / cellSize_)), 0, count - 1);
            };
            int cx = cellOf(enter, 0, cellsX_), cz = cellOf(enter, 1, cellsZ_);
            const int endX = cellOf(leave, 0, cellsX_), endZ = cellOf(leave, 1, cellsZ_);
            const int stepX = delta[0] > 0 ? 1 : -1, stepZ = delta[1] > 0 ? 1 : -1;
            // Parameter t at which the walk crosses the next cell line in x and in z.
            auto nextLine = [&](int cell, int step, int a) {
                // Beyond the segment's end at 1, so an axis without movement does not look like
                // the nearer crossing.
                if (delta[a] == 0) return 2.0f;
                // The far side of the cell in the direction of travel: from cell 2, with cells of
                // 2 starting at 0, the line is 6 going up and 4 going down.
                const float line = lo[a] + cellSize_ * static_cast<float>(cell + (step > 0 ? 1 : 0));
                return (line - start[a]) / delta[a];
            };
            const float stepTx = delta[0] == 0 ? 2.0f : cellSize_ / std::abs(delta[0]);
            const float stepTz = delta[1] == 0 ? 2.0f : cellSize_ / std::abs(delta[1]);
            float tx = nextLine(cx, stepX, 0), tz = nextLine(cz, stepZ, 1);
            // A walk from corner to corner takes cellsX_ + cellsZ_ - 1 cells, so this limit does
            // not cut one short.
            for (int guard = cellsX_ + cellsZ_ + 2; guard > 0; --guard) {
                const size_t c = static_cast<size_t>(cz) * static_cast<size_t>(cellsX_) + static_cast<size_t>(cx);
                for (uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k) consider(cellItems_[k]);
                if (cx == endX && cz == endZ) break;
                // An axis that has reached its last cell no longer steps, so rounding in tx and tz
                // cannot carry the walk past the end cell or out of the grid.
                if (cz == endZ || (cx != endX && tx < tz)) {
                    cx += stepX;
                    tx += stepTx;
                } else {
                    cz += stepZ;
                    tz += stepTz;
                }
            }
        }
    }
    // These come last whatever their distance, so the order of `out` says nothing about which
    // shape is hit first.
    for (uint32_t index : moving_) consider(index);
}

}  // namespace engine

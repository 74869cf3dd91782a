#pragma once
// Whole surfaces as last built, kept for the next build from the same geometry:
// a level played again (a replay, the next match of a balancing run) is the same
// level, and its surfaces come back without rasterizing a cell. Keyed by
// everything the build reads, compared in full. Each world's navigation has one;
// worlds that play the same level one after another (a replay, the matches of
// one worker of a balancing run) are handed the same.

#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/nav/nav_local.h"

namespace engine {

struct BuiltSurface {
    NavBuildConfig config;
    NavGeometry geometry;
    std::vector<NavVolume> volumes;  // their ids are not compared
    std::vector<std::pair<std::pair<int, int>, std::shared_ptr<const TileLayers>>> layers;
    struct Tile {
        int tx, tz, layer;
        std::vector<unsigned char> data;
    };
    std::vector<Tile> tiles;
};

class BuiltSurfaceCache {
public:
    std::shared_ptr<const BuiltSurface> Find(const NavBuildConfig& config, const NavGeometry& geometry,
                                             const std::vector<NavVolume>& volumes) const;
    void Keep(std::shared_ptr<const BuiltSurface> built);
    void Forget();

private:
    mutable std::mutex mutex_;  // a world's navigation worker and its main thread both build
    std::deque<std::shared_ptr<const BuiltSurface>> kept_;
};
// A fresh copy of a kept tile, for a navigation mesh to own.
TileMesh CopyTile(const BuiltSurface::Tile& tile);

}  // namespace engine

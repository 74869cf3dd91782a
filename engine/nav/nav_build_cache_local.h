#pragma once
// Whole surfaces as last built, kept for the next build from the same geometry:
// a level played again (a replay, the next match of a balancing run) is the same
// level, and its surfaces come back without rasterizing a cell. Keyed by
// everything the build reads, compared in full; shared by the worlds of a process.

#include <memory>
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

std::shared_ptr<const BuiltSurface> FindBuiltSurface(const NavBuildConfig& config, const NavGeometry& geometry,
                                                     const std::vector<NavVolume>& volumes);
void KeepBuiltSurface(std::shared_ptr<const BuiltSurface> built);
// A fresh copy of a kept tile, for a navigation mesh to own.
TileMesh CopyTile(const BuiltSurface::Tile& tile);

}  // namespace engine

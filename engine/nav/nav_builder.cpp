// Building one tile: Recast turns the triangles around it into layers of
// walkable cells; the layers, with the modifier volumes marked, become the
// tile's polygons. Pure functions of their inputs, so the worker can run them.

#include <DetourNavMeshBuilder.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstring>

#include "engine/nav/nav_local.h"

namespace engine {

namespace {

// The layers are kept as they are; they are small and read often.
struct StoreAsIs : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed, const int maxSize,
                      int* compressedSize) override {
        // The size is checked before the copy, so a buffer that is too small is refused and left
        // unwritten.
        if (bufferSize > maxSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct LayerSetFree {
    void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};

// Scratch of the layer pipeline, freed in one go.
struct Scratch : dtTileCacheAlloc {};

// Owns what Detour allocates for one floor, so that each early exit from the loop body frees what
// was made so far. Members still null are skipped. The allocator is held by reference and must
// outlive this.
struct LayerParts {
    dtTileCacheAlloc& alloc;
    dtTileCacheLayer* layer = nullptr;
    dtTileCacheContourSet* contours = nullptr;
    dtTileCachePolyMesh* mesh = nullptr;
    ~LayerParts() {
        if (mesh) dtFreeTileCachePolyMesh(&alloc, mesh);
        if (contours) dtFreeTileCacheContourSet(&alloc, contours);
        if (layer) dtFreeTileCacheLayer(&alloc, layer);
    }
};

}  // namespace

void DtFree::operator()(unsigned char* p) const { dtFree(p); }

// The border widens the square on all four sides but leaves the height range alone. With 0.25 m
// cells, 32 to a tile, and a border of 5, a tile is 8 m wide and the border 1.25 m: with the
// origin at 0, tile 1 spans x from 8 to 16, or from 6.75 to 17.25 with its border.
Aabb NavBuildConfig::TileBounds(int tx, int tz, bool withBorder) const {
    const float w = TileWidth();
    const float b = withBorder ? static_cast<float>(border) * cs : 0.0f;
    const Vec3 lo{origin.x + static_cast<float>(tx) * w - b, minY, origin.z + static_cast<float>(tz) * w - b};
    return {lo, Vec3(lo.x + w + 2 * b, maxY, lo.z + w + 2 * b)};
}

std::vector<std::pair<int, int>> NavBuildConfig::TilesTouching(const Aabb& box, bool withBorder) const {
    std::vector<std::pair<int, int>> tiles;
    const float w = TileWidth(), b = withBorder ? static_cast<float>(border) * cs : 0.0f;
    // floor rounds down below zero, where a plain cast would pull a box just outside the grid into
    // tile 0. The clamps keep to tiles that exist; a box wholly outside leaves the first index
    // above the last, and the loops add nothing.
    const int x0 = std::max(0, static_cast<int>(std::floor((box.min.x - b - origin.x) / w)));
    const int x1 = std::min(tilesX - 1, static_cast<int>(std::floor((box.max.x + b - origin.x) / w)));
    const int z0 = std::max(0, static_cast<int>(std::floor((box.min.z - b - origin.z) / w)));
    const int z1 = std::min(tilesZ - 1, static_cast<int>(std::floor((box.max.z + b - origin.z) / w)));
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) tiles.emplace_back(x, z);
    return tiles;
}

// Never returns null: a tile without triangles and a tile whose build failed both come back with
// no layers, and only the failure is logged. Volumes play no part here, so the result can be
// reused when only they change.
std::shared_ptr<const TileLayers> RasterizeTile(const NavBuildConfig& cfg, const NavGeometry& geometry, int tx, int tz) {
    auto out = std::make_shared<TileLayers>();
    rcContext ctx(false);
    const Aabb bounds = cfg.TileBounds(tx, tz, true);
    // Must agree with the bordered bounds: 32 + 2 * 5 = 42 cells of 0.25 m are the 10.5 m between
    // bmin and bmax.
    const int size = cfg.tileSize + 2 * cfg.border;
    const float bmin[3] = {bounds.min.x, cfg.minY, bounds.min.z};
    const float bmax[3] = {bounds.max.x, cfg.maxY, bounds.max.z};

    // The triangles that reach into the bordered tile.
    std::vector<int> tris;
    const auto& v = geometry.vertices;
    for (size_t i = 0; i + 2 < geometry.triangles.size(); i += 3) {
        float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
        for (size_t k = 0; k < 3; ++k) {
            const size_t at = static_cast<size_t>(geometry.triangles[i + k]) * 3;
            minX = std::min(minX, v[at]);
            maxX = std::max(maxX, v[at]);
            minZ = std::min(minZ, v[at + 2]);
            maxZ = std::max(maxZ, v[at + 2]);
        }
        // Only x and z are tested, and a triangle that just touches the edge is kept. The indices
        // copied below still point into the whole vertex array, which is why Recast is given all
        // the vertices.
        if (maxX < bmin[0] || minX > bmax[0] || maxZ < bmin[2] || minZ > bmax[2]) continue;
        tris.insert(tris.end(), geometry.triangles.begin() + static_cast<long>(i),
                    geometry.triangles.begin() + static_cast<long>(i) + 3);
    }
    if (tris.empty()) return out;
    const int nt = static_cast<int>(tris.size() / 3);
    const int nv = static_cast<int>(v.size() / 3);

    const std::string tile = "tile (" + std::to_string(tx) + ", " + std::to_string(tz) + ")";
    // Every use comes before the first layer is added, so what it returns is an empty tile.
    auto lost = [&](const char* step) {
        cfg.Tells().Error("rasterize", tile + " is missing from the surface: Recast's " + std::string(step) + " failed");
        return out;
    };
    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, size, size, bmin, bmax, cfg.cs, cfg.ch)) return lost("heightfield");
    // Zero means not walkable. Marking changes only the triangles within the slope limit; steeper
    // ones stay zero but are still rasterized, so they block the way as walls.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.slope, v.data(), nv, tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, v.data(), nv, tris.data(), areas.data(), nt, *solid, cfg.walkableClimb))
        return lost("rasterization");
    // The order matters: this pass makes low obstacles such as kerbs walkable again, and would
    // undo the ledge filter's work if it ran after it.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return lost("compact heightfield");
    // The compact heightfield holds its own data, so the larger solid one can go before the next
    // steps allocate.
    solid.reset();
    // Pulls the walkable area back from walls and drops by the agent's radius in cells, so that a
    // path can treat the agent as a point. The border lets a tile see obstacles just past its
    // edge, so it must be wider than this radius.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return lost("erosion");

    std::unique_ptr<rcHeightfieldLayerSet, LayerSetFree> lset(rcAllocHeightfieldLayerSet());
    // A layer has one height per cell, so floors above one another come out as separate layers.
    // The border has done its work by now and is cut off.
    if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, cfg.border, cfg.walkableHeight, *lset)) return lost("layers");

    StoreAsIs store;
    for (int i = 0; i < lset->nlayers; ++i) {
        const rcHeightfieldLayer& layer = lset->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        // Detour's tile grid calls its second axis y; here that is the world's z.
        header.ty = tz;
        header.tlayer = i;
        std::memcpy(header.bmin, layer.bmin, sizeof header.bmin);
        std::memcpy(header.bmax, layer.bmax, sizeof header.bmax);
        // The header stores cell counts in single bytes, so a tile can be at most 255 cells wide.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int dataSize = 0;
        // The stored block begins with the header, which is how the layer's bounds and size reach
        // the mesh building later.
        if (const dtStatus st = dtBuildTileCacheLayer(&store, &header, layer.heights, layer.areas, layer.cons, &data, &dataSize);
            dtStatusFailed(st)) {
            cfg.Tells().Error("tile layer", "floor " + std::to_string(i) + " of " + tile +
                                                " is missing from the surface: its layer could not be stored: " +
                                                DetourStatusText(st));
            continue;
        }
        out->layers.emplace_back(data, data + dataSize);
        // The vector took a copy, and Detour's buffer goes back to Detour's own allocator.
        dtFree(data);
    }
    return out;
}

// Each layer becomes a mesh of its own, and a step that fails costs only that floor. The layers
// are read and never changed, so the same ones can be built again with other volumes.
std::vector<TileMesh> BuildTileMeshes(const NavBuildConfig& cfg, const TileLayers& layers, int tx, int tz,
                                      const std::vector<NavVolume>& volumes) {
    std::vector<TileMesh> meshes;
    StoreAsIs store;
    Scratch alloc;
    for (size_t li = 0; li < layers.layers.size(); ++li) {
        auto lost = [&](const char* step, dtStatus st) {
            cfg.Tells().Error("tile mesh", "floor " + std::to_string(li) + " of tile (" + std::to_string(tx) + ", " +
                                              std::to_string(tz) + ") is missing from the surface: its " + step +
                                              " could not be built: " + DetourStatusText(st));
        };
        std::vector<unsigned char> blob = layers.layers[li];  // this build's own copy
        LayerParts parts{alloc};
        if (const dtStatus st = dtDecompressTileCacheLayer(&alloc, &store, blob.data(), static_cast<int>(blob.size()), &parts.layer);
            dtStatusFailed(st)) {
            lost("layer", st);
            continue;
        }
        dtTileCacheLayer& layer = *parts.layer;
        // Points into the decompressed layer, so it is valid only while parts lives.
        const dtTileCacheLayerHeader& h = *layer.header;
        // Recast marks walkable cells 63; that is the first area, "Walkable".
        for (int i = 0; i < h.width * h.height; ++i)
            if (layer.areas[i] == DT_TILECACHE_WALKABLE_AREA) layer.areas[i] = 1;

        const Aabb layerBox{Vec3(h.bmin[0], h.bmin[1], h.bmin[2]), Vec3(h.bmax[0], h.bmax[1], h.bmax[2])};
        for (const NavVolume& v : volumes) {
            // This test ignores height, so a volume on another floor can pass it; dtMarkBoxArea
            // then compares each cell's height with the box.
            if (!v.bounds.Overlaps(layerBox)) continue;
            const float center[3] = {v.center.x, v.center.y, v.center.z};
            const float half[3] = {v.half.x, v.half.y, v.half.z};
            // Detour takes the turn as products of the half angle, which come to -sin(yaw) / 2 and
            // cos(yaw) / 2. No turn gives {0, 0.5}; a quarter turn gives c = 0.707 and s = -0.707,
            // so {-0.5, 0}.
            const float c = std::cos(0.5f * v.yawRadians), s = std::sin(-0.5f * v.yawRadians);
            const float rotAux[2] = {c * s, c * c - 0.5f};
            dtMarkBoxArea(layer, h.bmin, cfg.cs, cfg.ch, center, half, rotAux, v.area);
        }

        // Has to follow the marking: a region holds cells of one area only, which is what makes a
        // volume's outline a border between polygons.
        if (const dtStatus st = dtBuildTileCacheRegions(&alloc, layer, cfg.walkableClimb); dtStatusFailed(st)) {
            lost("regions", st);
            continue;
        }
        parts.contours = dtAllocTileCacheContourSet(&alloc);
        // The 1.3 is how far, in cells, a simplified outline may stray from the true one: about
        // 0.33 m with 0.25 m cells. A failed allocation is turned into a status so that both
        // failures take the same path.
        const dtStatus contours = parts.contours ? dtBuildTileCacheContours(&alloc, layer, cfg.walkableClimb, 1.3f, *parts.contours)
                                                 : DT_FAILURE | DT_OUT_OF_MEMORY;
        if (dtStatusFailed(contours)) {
            lost("contours", contours);
            continue;
        }
        parts.mesh = dtAllocTileCachePolyMesh(&alloc);
        const dtStatus polys = parts.mesh ? dtBuildTileCachePolyMesh(&alloc, *parts.contours, *parts.mesh)
                                          : DT_FAILURE | DT_OUT_OF_MEMORY;
        if (dtStatusFailed(polys)) {
            lost("polygons", polys);
            continue;
        }
        dtTileCachePolyMesh& poly = *parts.mesh;
        // A floor with nothing left to walk on, for example one covered by a volume of area 0, is
        // no fault and is passed over without a message.
        if (poly.npolys == 0) continue;
        // Area 1 gets flag 1 and area 3 gets flag 4. The flags have 16 bits, so areas 1 to 16 have
        // one each. A polygon without flags is never let through by a query filter.
        for (int i = 0; i < poly.npolys; ++i)
            poly.flags[i] = poly.areas[i] ? static_cast<unsigned short>(1u << (poly.areas[i] - 1)) : 0;

        dtNavMeshCreateParams p{};
        p.verts = poly.verts;
        p.vertCount = poly.nverts;
        p.polys = poly.polys;
        p.polyAreas = poly.areas;
        p.polyFlags = poly.flags;
        p.polyCount = poly.npolys;
        p.nvp = DT_VERTS_PER_POLYGON;
        // These three are in metres, unlike the config's walkable values, which count cells.
        p.walkableHeight = cfg.agentHeight;
        p.walkableRadius = cfg.agentRadius;
        p.walkableClimb = cfg.agentClimb;
        p.tileX = tx;
        p.tileY = tz;
        // Floors of one tile share x and y in the mesh, so the layer number is what tells them
        // apart.
        p.tileLayer = static_cast<int>(li);
        std::memcpy(p.bmin, h.bmin, sizeof p.bmin);
        std::memcpy(p.bmax, h.bmax, sizeof p.bmax);
        p.cs = cfg.cs;
        p.ch = cfg.ch;
        // The tree lets Detour find the polygons near a point without testing all of the tile's.
        p.buildBvTree = true;
        unsigned char* data = nullptr;
        int dataSize = 0;
        if (!dtCreateNavMeshData(&p, &data, &dataSize)) {
            lost("navigation data", DT_FAILURE);
            continue;
        }
        TileMesh mesh;
        mesh.tx = tx;
        mesh.tz = tz;
        mesh.layer = static_cast<int>(li);
        // dtCreateNavMeshData allocates with dtAlloc, which matches the deleter; from here the
        // TileMesh owns the block.
        mesh.data.reset(data);
        mesh.size = dataSize;
        meshes.push_back(std::move(mesh));
    }
    return meshes;
}

}  // namespace engine

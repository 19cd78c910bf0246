/*
 * Turns a flat rectangle of ground minus blocked boxes into Detour tile data, one square tile at a
 * time. BuildNewTile runs Recast's stages in order: rasterise the ground, cut out the boxes,
 * shrink by the agent radius, trace regions and contours into polygons, and pack them. BuildTiles
 * stands in front of it: tiles already in a process-wide cache are copied on the calling thread,
 * and the rest are shared out among threads. BuildTile and BuildAllTiles both go through
 * BuildTiles. The caller owns the returned buffers until it frees them or a navmesh takes them
 * over.
 */
#include "platform/navigation/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace sf::nav {

namespace {

// Detour's query filter passes a polygon only if it shares a flag with the filter, so a polygon
// left at 0 cannot be entered.
constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxVertsPerPoly = 6;
constexpr int kMaxTilesPerAxis = 1024;
constexpr int kMaxTiles = 1 << 14;  // what 32-bit polygon references leave room for

// One deleter for all the Recast types: overloading picks the matching free function, so an early
// return from a half-done build releases what it had allocated.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using Owned = std::unique_ptr<T, HeightfieldDeleter>;

// Rounds up, so the last tile may stick out past the field: 33 units in tiles of 3.2 is 10.3,
// hence 11 tiles. The small subtraction keeps a float error such as 10.00001 from adding an empty
// eleventh tile.
int TilesAlong(float from, float to, float tileSize) {
    return static_cast<int>(std::ceil((to - from) / tileSize - 1e-4f));
}

// The bounds inside cfg are widened by the border on x and z; tileMin and tileMax are those of the
// tile alone.
struct TileConfig {
    rcConfig cfg{};
    float tileMin[3]{};
    float tileMax[3]{};
};

TileConfig MakeConfig(const FieldSettings& s, int tx, int tz) {
    TileConfig t;
    rcConfig& c = t.cfg;
    c.cs = s.cellSize;
    c.ch = s.cellHeight;
    c.walkableSlopeAngle = 45;
    // Height and radius round up and climb rounds down, so whole cells never promise the agent
    // more room or a higher step than it has. With the defaults this gives 10, 3 and 3 cells.
    c.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    c.walkableClimb = static_cast<int>(std::floor(s.maxClimb / s.cellHeight));
    c.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    c.maxEdgeLen = static_cast<int>(12 / s.cellSize);
    c.maxSimplificationError = 1.3f;
    c.minRegionArea = 8 * 8;
    c.mergeRegionArea = 20 * 20;
    c.maxVertsPerPoly = kMaxVertsPerPoly;
    c.tileSize = s.tileCells;
    // The tile is built with a margin of its neighbours' ground, so that erosion and regions near
    // its edge come out as they would in one large build. The defaults give 3 + 3 = 6 cells, a
    // grid 32 + 12 = 44 cells wide. PathService::UpdateGraphs repeats this sum for its reach, so
    // the two must change together.
    c.borderSize = c.walkableRadius + 3;
    c.width = c.tileSize + c.borderSize * 2;
    c.height = c.tileSize + c.borderSize * 2;
    // The field is flat: the detail mesh needs no extra height samples.
    c.detailSampleDist = s.cellSize * 6;
    c.detailSampleMaxError = s.cellHeight;

    const float tile = s.tileWorldSize();
    t.tileMin[0] = s.minX + static_cast<float>(tx) * tile;
    // A unit of room below the ground, and one above the agent's head, keep the floor well inside
    // the heightfield's height range.
    t.tileMin[1] = s.groundY - 1;
    t.tileMin[2] = s.minZ + static_cast<float>(tz) * tile;
    t.tileMax[0] = t.tileMin[0] + tile;
    t.tileMax[1] = s.groundY + s.agentHeight + 1;
    t.tileMax[2] = t.tileMin[2] + tile;
    const float border = static_cast<float>(c.borderSize) * c.cs;
    rcVcopy(c.bmin, t.tileMin);
    rcVcopy(c.bmax, t.tileMax);
    c.bmin[0] -= border;
    c.bmin[2] -= border;
    c.bmax[0] += border;
    c.bmax[2] += border;
    return t;
}

// Looks at x and z only and counts touching edges as overlap. A box let through needlessly costs a
// little time but changes nothing.
bool Overlaps(const GroundBox& b, const float* bmin, const float* bmax) {
    return b.maxX >= bmin[0] && b.minX <= bmax[0] && b.maxZ >= bmin[2] && b.minZ <= bmax[2];
}

// Passes the whole field as two triangles and lets Recast clip them to the tile. Cells outside the
// field get no floor, which is what makes the field's edge a boundary in the tiles that reach past
// it.
void RasterizeGround(rcContext& ctx, const FieldSettings& s, const rcConfig& c, rcHeightfield& hf) {
    const float y = s.groundY;
    // Winding gives an upward normal, which the rasterizer treats as floor.
    const float verts[] = {s.minX, y, s.minZ, s.minX, y, s.maxZ, s.maxX, y, s.maxZ, s.maxX, y, s.minZ};
    const int tris[] = {0, 1, 2, 0, 2, 3};
    const unsigned char areas[] = {RC_WALKABLE_AREA, RC_WALKABLE_AREA};
    rcRasterizeTriangles(&ctx, verts, 4, tris, areas, 2, hf, c.walkableClimb);
}

// Blocks whole columns: the field is a single floor, so a footprint blocks at any height.
void MarkBlocked(rcContext& ctx, const std::vector<GroundBox>& blocked, const rcConfig& c,
                 rcCompactHeightfield& chf) {
    for (const GroundBox& b : blocked) {
        // The bounds include the border, so a box standing wholly in the next tile still counts
        // here if its eroded rim could reach over the edge.
        if (!Overlaps(b, c.bmin, c.bmax)) continue;
        const float bmin[3] = {b.minX, c.bmin[1], b.minZ};
        const float bmax[3] = {b.maxX, c.bmax[1], b.maxZ};
        rcMarkBoxArea(&ctx, bmin, bmax, RC_NULL_AREA, chf);
    }
}

TileData PackTile(const FieldSettings& s, const rcConfig& c, rcPolyMesh& mesh, rcPolyMeshDetail& detail,
                  int tx, int tz) {
    TileData tile{tx, tz, nullptr, 0};
    // Recast leaves the flags to its caller, so they are set from the areas before the tile is
    // packed.
    for (int i = 0; i < mesh.npolys; ++i) {
        mesh.flags[i] = mesh.areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    }
    // The parameters borrow the arrays of both meshes; dtCreateNavMeshData copies them into one
    // buffer of its own, so the meshes can be freed after this call.
    dtNavMeshCreateParams p{};
    p.verts = mesh.verts;
    p.vertCount = mesh.nverts;
    p.polys = mesh.polys;
    p.polyAreas = mesh.areas;
    p.polyFlags = mesh.flags;
    p.polyCount = mesh.npolys;
    p.nvp = mesh.nvp;
    p.detailMeshes = detail.meshes;
    p.detailVerts = detail.verts;
    p.detailVertsCount = detail.nverts;
    p.detailTris = detail.tris;
    p.detailTriCount = detail.ntris;
    // Agent sizes go in as world units here, unlike the cell counts in the Recast config.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.maxClimb;
    p.tileX = tx;
    p.tileY = tz;
    p.tileLayer = 0;
    // These bounds are the tile's without the border, because the contour stage takes the border
    // off again. The widened ones in the config would put the polygons in the wrong place.
    rcVcopy(p.bmin, mesh.bmin);
    rcVcopy(p.bmax, mesh.bmax);
    p.cs = c.cs;
    p.ch = c.ch;
    p.buildBvTree = true;
    if (!dtCreateNavMeshData(&p, &tile.data, &tile.size)) {
        tile.data = nullptr;
        tile.size = 0;
    }
    return tile;
}

}  // namespace

int FieldSettings::tilesX() const {
    return TilesAlong(minX, maxX, tileWorldSize());
}
int FieldSettings::tilesZ() const {
    return TilesAlong(minZ, maxZ, tileWorldSize());
}

// The checks run in order: cell sizes and tile cells come first because the tile counts at the end
// divide by the tile's size. Comparisons are written as !(a > b) so that NaN is refused as well.
const char* FieldSettings::Problem() const {
    if (!(cellSize > 0) || !(cellHeight > 0)) return "cell size and cell height must be positive";
    if (tileCells < 8) return "a tile needs at least 8 cells a side";
    if (!(maxX > minX) || !(maxZ > minZ)) return "the ground has no area";
    if (!(agentRadius >= 0) || !(agentHeight > 0) || !(maxClimb >= 0)) return "bad agent size";
    // The limit on each axis is tested before the product, which therefore stays within 1024 *
    // 1024 and fits an int. A field of 200 by 100 tiles passes the first test but fails the last,
    // since 20000 is more than 16384.
    if (tilesX() > kMaxTilesPerAxis || tilesZ() > kMaxTilesPerAxis || tilesX() * tilesZ() > kMaxTiles) {
        return "too many tiles for the field (raise cellSize or tileCells)";
    }
    return nullptr;
}

namespace {

// Tiles built before, by everything the build read, for runs that load the same field again (a
// batch of headless battles, the benchmarks): the same inputs give the same bytes, so a copy is as
// good as a new build. Bounded; emptied whole when full.
class TileCache {
public:
    // Packs the raw bytes of the inputs end to end: 52 bytes with no boxes, 16 more for each box.
    // A setting added to the build must be added here too, or tiles built with another value would
    // be returned. Boxes count in the order given, so the same set in another order is a different
    // key and is built again.
    static std::string Key(const FieldSettings& s, const std::vector<GroundBox>& blocked, int tx, int tz) {
        std::string key;
        key.reserve(sizeof(float) * (10 + 4 * blocked.size()) + 3 * sizeof(int));
        auto put = [&key](const auto& value) {
            char bytes[sizeof(value)];
            std::memcpy(bytes, &value, sizeof(value));
            key.append(bytes, sizeof(value));
        };
        for (float v : {s.minX, s.minZ, s.maxX, s.maxZ, s.groundY, s.cellSize, s.cellHeight, s.agentRadius,
                        s.agentHeight, s.maxClimb})
            put(v);
        put(s.tileCells);
        put(tx);
        put(tz);
        for (const GroundBox& b : blocked) {
            for (float v : {b.minX, b.minZ, b.maxX, b.maxZ}) put(v);
        }
        return key;
    }
    static TileCache& Shared() {
        static TileCache cache;
        return cache;
    }
    // False when the tile was never built; a kept tile comes as a fresh copy the caller owns.
    bool Find(const std::string& key, TileData& tile) {
        std::lock_guard lock(mutex_);
        auto it = tiles_.find(key);
        if (it == tiles_.end()) return false;
        const std::vector<unsigned char>& bytes = it->second;
        // Leaves tx and tz alone; BuildTiles has set them before asking.
        tile.data = nullptr;
        tile.size = 0;
        // An empty entry records that the tile has nothing to hand out, so the answer is true with
        // null data and the tile is not built again.
        if (bytes.empty()) return true;
        // Detour's allocator is needed because the buffer ends in dtFree, whether called by
        // FreeTile or by the navmesh.
        tile.data = static_cast<unsigned char*>(dtAlloc(bytes.size(), DT_ALLOC_PERM));
        if (!tile.data) return false;
        std::memcpy(tile.data, bytes.data(), bytes.size());
        tile.size = static_cast<int>(bytes.size());
        return true;
    }
    // Copies the bytes, so the tile stays the caller's. If two threads built the same key, the
    // later one overwrites the entry with equal bytes.
    void Keep(const std::string& key, const TileData& tile) {
        std::lock_guard lock(mutex_);
        if (tiles_.size() >= kMaxTiles) tiles_.clear();
        const unsigned char* begin = tile.data;
        tiles_[key] = begin ? std::vector<unsigned char>(begin, begin + tile.size) : std::vector<unsigned char>{};
    }

private:
    // Hides the namespace's constant of the same name: this one bounds the kept tiles at 4096, the
    // other bounds a field's tiles at 16384.
    static constexpr std::size_t kMaxTiles = 4096;
    std::mutex mutex_;
    std::map<std::string, std::vector<unsigned char>> tiles_;
};

TileData BuildNewTile(const FieldSettings& s, const std::vector<GroundBox>& blocked, int tx, int tz);

}  // namespace

// With a thread count of 1 no helper is started, so the work stays on the calling thread. One
// place was asked for, so front() has an element.
TileData BuildTile(const FieldSettings& s, const std::vector<GroundBox>& blocked, int tx, int tz) {
    return BuildTiles(s, blocked, {{tx, tz}}, 1).front();
}

namespace {

// Each stage feeds on the one before. One that fails, or that leaves nothing to trace, ends the
// build with null data.
TileData BuildNewTile(const FieldSettings& s, const std::vector<GroundBox>& blocked, int tx, int tz) {
    TileData empty{tx, tz, nullptr, 0};
    // False turns off Recast's logging and timers.
    rcContext ctx(false);
    TileConfig t = MakeConfig(s, tx, tz);
    rcConfig& c = t.cfg;

    Owned<rcHeightfield> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, c.width, c.height, c.bmin, c.bmax, c.cs, c.ch)) return empty;
    RasterizeGround(ctx, s, c, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, c.walkableHeight, *hf);

    Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, c.walkableHeight, c.walkableClimb, *hf, *chf)) return empty;
    // The compact form replaces the heightfield from here on, so its memory is given back before
    // the later stages allocate theirs.
    hf.reset();
    // Marked before erosion so that the agent radius is kept from obstacles as from the field's edge.
    MarkBlocked(ctx, blocked, c, *chf);
    if (!rcErodeWalkableArea(&ctx, c.walkableRadius, *chf)) return empty;
    // The region stage reads this distance field, which in turn must be measured after erosion has
    // settled the walkable areas.
    if (!rcBuildDistanceField(&ctx, *chf)) return empty;
    if (!rcBuildRegions(&ctx, *chf, c.borderSize, c.minRegionArea, c.mergeRegionArea)) return empty;

    Owned<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, c.maxSimplificationError, c.maxEdgeLen, *cset)) return empty;
    if (cset->nconts == 0) return empty;
    Owned<rcPolyMesh> mesh(rcAllocPolyMesh());
    if (!mesh || !rcBuildPolyMesh(&ctx, *cset, c.maxVertsPerPoly, *mesh)) return empty;
    if (mesh->npolys == 0) return empty;
    Owned<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *mesh, *chf, c.detailSampleDist, c.detailSampleMaxError, *detail)) {
        return empty;
    }
    return PackTile(s, c, *mesh, *detail, tx, tz);
}

}  // namespace

std::vector<TileData> BuildTiles(const FieldSettings& s, const std::vector<GroundBox>& blocked,
                                 const std::vector<std::pair<int, int>>& where, int threads) {
    // Kept tiles are copied here; only the others are worth a thread.
    TileCache& cache = TileCache::Shared();
    std::vector<TileData> tiles(where.size());
    std::vector<std::size_t> missing;
    std::vector<std::string> keys(where.size());
    for (std::size_t i = 0; i < where.size(); ++i) {
        const auto [tx, tz] = where[i];
        // The coordinates go in first: Find fills only the data and size, and the workers read tx
        // and tz back from the slot.
        tiles[i] = {tx, tz, nullptr, 0};
        keys[i] = TileCache::Key(s, blocked, tx, tz);
        if (!cache.Find(keys[i], tiles[i])) missing.push_back(i);
    }
    const int count = static_cast<int>(missing.size());
    // Claimed one at a time: tiles with obstacles take several times longer than open ones.
    std::atomic<int> next{0};
    // fetch_add hands each index to one thread, and each index names a different slot of tiles, so
    // the results need no lock. The cache takes its own.
    auto work = [&] {
        for (int k = next.fetch_add(1); k < count; k = next.fetch_add(1)) {
            const std::size_t i = missing[static_cast<std::size_t>(k)];
            tiles[i] = BuildNewTile(s, blocked, tiles[i].tx, tiles[i].tz);
            cache.Keep(keys[i], tiles[i]);
        }
    };
    const int hardware = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    // The calling thread works too, hence the minus one: 8 threads and 3 missing tiles make 2
    // helpers. With nothing missing this is -1 and the loop below starts none.
    const int helpers = std::min(threads > 0 ? threads : hardware, count) - 1;
    std::vector<std::thread> pool;
    for (int i = 0; i < helpers; ++i) pool.emplace_back(work);
    work();
    // The workers hold references to this function's locals, so they must end before it returns.
    for (std::thread& t : pool) t.join();
    return tiles;
}

std::vector<TileData> BuildAllTiles(const FieldSettings& s, const std::vector<GroundBox>& blocked, int threads) {
    std::vector<std::pair<int, int>> where;
    for (int tz = 0; tz < s.tilesZ(); ++tz) {
        for (int tx = 0; tx < s.tilesX(); ++tx) where.emplace_back(tx, tz);
    }
    std::vector<TileData> tiles = BuildTiles(s, blocked, where, threads);
    // The dropped entries have null data, so there is nothing to free.
    std::erase_if(tiles, [](const TileData& t) { return t.data == nullptr; });
    return tiles;
}

// Clears the pointer as well, so freeing the same TileData twice does no harm.
void FreeTile(TileData& tile) {
    if (tile.data) dtFree(tile.data);
    tile.data = nullptr;
    tile.size = 0;
}

void FreeTiles(std::vector<TileData>& tiles) {
    for (TileData& t : tiles) FreeTile(t);
    tiles.clear();
}

}  // namespace sf::nav

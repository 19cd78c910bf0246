/*
 * Builds a navmesh for one field, answers path requests on it and moves the crowd over it. Scan
 * builds the tiles on a background thread and LandScan swaps the finished graph in, while
 * UpdateGraphs rebuilds the tiles under a changed box on the spot. Frame lands a ready scan,
 * begins the crowd's step, serves queued searches within an iteration budget and then moves the
 * bodies. All of this shares one Impl. Whatever replaces polygons must also clear searching, set
 * wallsDirty and raise graphVersion, because searches, walls and bodies all depend on the old
 * ones.
 */
#include "platform/navigation/PathService.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <deque>
#include <future>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/navigation/CrowdAgent.h"
#include "platform/navigation/CrowdBodies.h"
#include "platform/navigation/LocalAvoidance.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavObstacle.h"
#include "platform/navigation/Seeker.h"
#include "platform/navigation/StoreIfChanged.h"
#include "platform/navigation/StockCrowd.h"
#include "platform/navigation/WallGrid.h"
#include "platform/system/Prefetch.h"
#include "platform/system/WorkerPool.h"

namespace sf {

namespace {

constexpr int kMaxPathPolys = 1024;
constexpr int kMaxStraightPoints = 256;
// A body found farther than this from where its last step left it counts as moved by the game and
// is located afresh.
constexpr float kTeleportTolerance = 1e-3f;

// A search waiting its turn. Tickets rise along the queue, and a cancelled request stays in it,
// without seeker or callback, until it reaches the front.
struct Request {
    std::uint64_t ticket = 0;
    Seeker* seeker = nullptr;
    Vector3 start;
    Vector3 end;
    std::function<void(Path&)> callback;
    bool cancelled = false;
};

// In the order they woke; when the current instance is destroyed, the first one left takes over.
std::vector<PathService*>& LiveServices() {
    static std::vector<PathService*> live;
    return live;
}

// The smallest number of bits that can tell count things apart: 100 needs 7, since 64 is too few
// and 128 enough, and 1 needs 0.
int BitsFor(int count) {
    int bits = 0;
    while ((1 << bits) < count) ++bits;
    return bits;
}

}  // namespace

PathService* PathService::instance = nullptr;

struct PathService::Impl {
    nav::FieldSettings built;  // what the current graph was built with
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;

    CrowdSolver solver = CrowdSolver::Own;  // the one the bodies are in
    CrowdBodies bodies;
    LocalAvoidance avoidance;
    std::vector<CrowdAgent*> stepping;  // the bodies of the step under way, in the order of `bodies`
    float stepDt = 0;
    int stepFrame = 0;
    WallGrid walls;
    bool wallsDirty = true;
    std::uint32_t graphVersion = 0;  // bumped whenever polygons may have changed
    std::unique_ptr<WorkerPool> pool;
    std::unique_ptr<StockCrowd> stock;

    std::future<std::vector<nav::TileData>> scan;
    nav::FieldSettings scanSettings;
    // However many scans are asked for while one runs, a single new one follows it.
    bool scanAgain = false;
    // Boxes given to UpdateGraphs during a scan. The scan took its obstacles when it started, so
    // these are applied once it lands.
    std::vector<std::pair<Vector3, Vector3>> updatesAfterScan;

    std::deque<Request> requests;
    std::uint64_t nextTicket = 1;
    bool searching = false;  // the front request's search is under way
    // Set by BeginSearch and read again by FinishSearch, perhaps frames later; they mean something
    // only for the request at the front.
    dtPolyRef startRef = 0, endRef = 0;
    float startPos[3]{}, endPos[3]{};

    // A running scan is waited for, since its tiles are raw buffers that nothing else would free.
    ~Impl() {
        if (scan.valid()) {
            std::vector<nav::TileData> tiles = scan.get();
            nav::FreeTiles(tiles);
        }
        FreeGraph();
    }
    // The stock crowd goes first because it works on the mesh and query, and the query goes before
    // the mesh it points to. Raising the version voids what Locate remembers about bodies inside
    // old polygons.
    void FreeGraph() {
        stock.reset();
        walls.Clear();
        wallsDirty = true;
        ++graphVersion;
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
    }
    bool scanning() const { return scan.valid(); }
    // The height is at least the agent's, so that a small search distance still meets a mesh lying
    // a little above or below the point: 0.5 with an agent of height 1 gives 0.5, 1, 0.5.
    void SearchExtents(float* half, float maxNearest) const {
        half[0] = maxNearest;
        half[1] = std::max(maxNearest, built.agentHeight);
        half[2] = maxNearest;
    }
};

namespace {

// Copies the boxes out as plain values on the calling thread, so a scan's thread never touches the
// obstacles themselves.
std::vector<nav::GroundBox> ActiveFootprints() {
    std::vector<nav::GroundBox> boxes;
    for (const NavObstacle* o : NavObstacle::Active()) {
        const Vector3 lo = o->WorldMin();
        const Vector3 hi = o->WorldMax();
        boxes.push_back({lo.x, lo.z, hi.x, hi.z});
    }
    return boxes;
}

// Takes over every tile buffer whatever happens: added ones belong to the mesh, the others are
// freed, and the vector comes back empty. The origin and tile size must match those MakeConfig
// cuts the field by.
dtNavMesh* MakeMesh(const nav::FieldSettings& s, std::vector<nav::TileData>& tiles) {
    dtNavMeshParams params{};
    params.orig[0] = s.minX;
    params.orig[1] = s.groundY;
    params.orig[2] = s.minZ;
    params.tileWidth = s.tileWorldSize();
    params.tileHeight = s.tileWorldSize();
    // Tile and polygon indices share 22 bits of a reference. A field of 10 by 10 tiles needs 7
    // bits, which allows 128 tiles and leaves 15 bits, or 32768 polygons a tile. The largest field
    // takes 14 bits and leaves 256 polygons.
    const int tileBits = BitsFor(s.tilesX() * s.tilesZ());
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        dtFreeNavMesh(mesh);
        nav::FreeTiles(tiles);
        return nullptr;
    }
    for (nav::TileData& t : tiles) {
        // A tile that is refused does not pass to the mesh, so it is freed here.
        if (dtStatusFailed(mesh->addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr))) nav::FreeTile(t);
        t.data = nullptr;  // the mesh owns it now
    }
    tiles.clear();
    return mesh;
}

}  // namespace

PathService::PathService() = default;
PathService::PathService(const PathService&) = default;
PathService::~PathService() = default;

PathService::Impl& PathService::impl() {
    if (!impl_.value) impl_.value = std::make_unique<Impl>();
    return *impl_.value;
}

bool PathService::isScanning() const {
    return impl_.value && impl_.value->scanning();
}
bool PathService::hasGraph() const {
    return impl_.value && impl_.value->mesh;
}

// Cancelled requests still sit in the queue but are not counted.
int PathService::pendingSearches() const {
    if (!impl_.value) return 0;
    const auto& r = impl_.value->requests;
    return static_cast<int>(std::count_if(r.begin(), r.end(), [](const Request& q) { return !q.cancelled; }));
}

// --- Lifecycle ---

void PathService::Awake() {
    LiveServices().push_back(this);
    if (!instance) instance = this;
}

void PathService::OnEnable() {
    // The hook captures this, so OnDisable has to remove it before the service goes away.
    hookId_.value = Engine::Current().AddFrameHook(FramePhase::Input, [this] { Frame(); });
}

void PathService::OnDisable() {
    // An id of 0 means no hook is set. The engine may already be gone when the program shuts down.
    if (hookId_.value != 0 && Engine::Exists()) Engine::Current().RemoveFrameHook(hookId_.value);
    hookId_.value = 0;
}

void PathService::Start() {
    if (scanOnStart && !hasGraph() && !isScanning()) Scan();
}

void PathService::OnDestroy() {
    if (impl_.value) {
        for (Request& r : impl_.value->requests) {
            // A seeker is cleared only if it still waits for this very ticket; it may have asked
            // again since. The callbacks of dropped requests are not run.
            if (r.seeker && r.seeker->state_.value.ticket == r.ticket) r.seeker->state_.value = {};
        }
        impl_.value->requests.clear();
    }
    // Bodies hold a plain pointer to their service, which must not outlive it.
    for (CrowdAgent* a : CrowdAgent::Active()) {
        if (a->state_.value.service == this) {
            a->state_.value.service = nullptr;
            a->state_.value.index = -1;
        }
    }
    auto& live = LiveServices();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (instance == this) instance = live.empty() ? nullptr : live.front();
}

// --- Scanning ---

void PathService::Scan() {
    Impl& m = impl();
    if (m.scanning()) {
        m.scanAgain = true;
        return;
    }
    nav::FieldSettings s;
    // The absolute size keeps the minimum below the maximum even if the size was entered as
    // negative.
    s.minX = groundCenter.x - std::fabs(groundSize.x) / 2;
    s.maxX = groundCenter.x + std::fabs(groundSize.x) / 2;
    s.minZ = groundCenter.z - std::fabs(groundSize.z) / 2;
    s.maxZ = groundCenter.z + std::fabs(groundSize.z) / 2;
    s.groundY = groundCenter.y;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.maxClimb = maxClimb;
    s.tileCells = tileCells;
    // Refused settings leave the present graph in use.
    if (const char* problem = s.Problem()) {
        Log::Error(std::string("PathService: cannot scan: ") + problem);
        return;
    }
    m.scanSettings = s;
    // The footprints are gathered here, before the thread starts, and the settings are copied in.
    // The async policy matters: a deferred task would never report ready to the poll in Frame.
    m.scan = std::async(std::launch::async,
                        [s, boxes = ActiveFootprints()] { return nav::BuildAllTiles(s, boxes); });
}

// Landing may start another scan if one was asked for meanwhile, so isScanning can still be true
// on return.
void PathService::WaitForScan() {
    if (!isScanning()) return;
    impl().scan.wait();
    LandScan();
}

// --- Graph updates ---

void PathService::UpdateGraphs(Vector3 center, Vector3 size) {
    Impl& m = impl();
    if (m.scanning()) {
        m.updatesAfterScan.emplace_back(center, size);
        return;
    }
    if (!m.mesh) {
        Log::Warning("PathService: UpdateGraphs before any scan is ignored");
        return;
    }
    if (!std::isfinite(center.x) || !std::isfinite(center.z) || !std::isfinite(size.x) ||
        !std::isfinite(size.z)) {
        Log::Warning("PathService: UpdateGraphs with a box that is not finite is ignored");
        return;
    }
    const nav::FieldSettings& s = m.built;
    const float tile = s.tileWorldSize();
    // A tile's build reaches this far past its edge, so obstacles that near it change it too.
    const float reach = (std::ceil(s.agentRadius / s.cellSize) + 3) * s.cellSize;
    // With the default settings the reach is 6 cells, or 0.6. A box 2 wide centred at x = 10 then
    // covers 8.4 to 11.6, which in tiles of 3.2 from x = 0 touches tiles 2 and 3.
    const float minX = center.x - std::fabs(size.x) / 2 - reach,
                maxX = center.x + std::fabs(size.x) / 2 + reach;
    const float minZ = center.z - std::fabs(size.z) / 2 - reach,
                maxZ = center.z + std::fabs(size.z) / 2 + reach;
    if (maxX < s.minX || minX > s.maxX || maxZ < s.minZ || minZ > s.maxZ) return;
    // Clamped as floats first: a huge box must not overflow the conversion.
    auto tileOf = [tile](float at, float origin, int count) {
        return static_cast<int>(
            std::clamp(std::floor((at - origin) / tile), 0.f, static_cast<float>(count - 1)));
    };
    const int tx0 = tileOf(minX, s.minX, s.tilesX()), tx1 = tileOf(maxX, s.minX, s.tilesX());
    const int tz0 = tileOf(minZ, s.minZ, s.tilesZ()), tz1 = tileOf(maxZ, s.minZ, s.tilesZ());

    std::vector<std::pair<int, int>> where;
    for (int tz = tz0; tz <= tz1; ++tz) {
        for (int tx = tx0; tx <= tx1; ++tx) where.emplace_back(tx, tz);
    }
    // Built on every core: the battle waits for them.
    for (nav::TileData& t : nav::BuildTiles(s, ActiveFootprints(), where)) {
        // The old tile must go first, since addTile refuses a place that is taken. A tile now
        // wholly blocked comes with null data and simply stays removed. Where there was no tile
        // the reference is 0 and the removal does nothing.
        m.mesh->removeTile(m.mesh->getTileRefAt(t.tx, t.tz, 0), nullptr, nullptr);
        if (t.data && dtStatusFailed(m.mesh->addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            nav::FreeTile(t);
        }
    }
    // Polygon references of the rebuilt tiles changed: a search under way starts again, bodies on
    // them are found again and the crowd's walls are gathered anew.
    m.searching = false;
    m.wallsDirty = true;
    ++m.graphVersion;
}

// --- The frame ---

void PathService::Frame() {
    Impl& m = impl();
    // Waiting zero seconds only asks whether the scan is done, so the frame never stalls on it.
    if (m.scanning() && m.scan.wait_for(std::chrono::seconds(0)) == std::future_status::ready) LandScan();
    // The searches are served while the workers work out the crowd's avoidance: neither touches
    // what the other reads, and a search's callback never looks at a body's step.
    const bool stepping = instance == this && BeginCrowdStep();
    ServePaths();
    if (stepping) FinishOwnCrowd();
}

void PathService::LandScan() {
    Impl& m = impl();
    // get() empties the future, so scanning() is false from here on. The UpdateGraphs and Scan
    // calls below rely on that; otherwise they would only queue themselves again.
    std::vector<nav::TileData> tiles = m.scan.get();
    dtNavMesh* mesh = MakeMesh(m.scanSettings, tiles);
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    // If any part of the setup fails, the new mesh and query are dropped and the old graph, if
    // there is one, stays in service.
    if (!mesh || !query || dtStatusFailed(query->init(mesh, std::max(64, maxSearchNodes)))) {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        Log::Error("PathService: the scanned graph could not be set up");
    } else {
        // The crowd lives on the old graph; its bodies join a new crowd on the next step.
        m.FreeGraph();
        ForgetBodies();
        m.mesh = mesh;
        m.query = query;
        m.built = m.scanSettings;
        m.searching = false;
        canPlayGame = true;
    }
    std::vector<std::pair<Vector3, Vector3>> updates;
    // Moved to a local list first, so the loop does not walk the member that UpdateGraphs can
    // append to.
    updates.swap(m.updatesAfterScan);
    for (const auto& [center, size] : updates) UpdateGraphs(center, size);
    if (m.scanAgain) {
        m.scanAgain = false;
        Scan();
    }
}

// --- The crowd ---

namespace {

// Levels outside 0 to 3 take the nearest one, so 5 gives 12. The largest count stays below
// LocalAvoidance::kMaxNeighbours.
int NeighboursFor(int quality) {
    constexpr int kByQuality[] = {4, 8, 10, 12};
    return kByQuality[std::clamp(quality, 0, 3)];
}

// The velocity toward the target at the body's desired speed, arriving without overshooting.
Vector2 PreferredVelocity(Vector2 target, float desiredSpeed, float speedLimit, Vector2 from, float dt) {
    const Vector2 toTarget = target - from;
    const float dist = std::sqrt(toTarget.sqrMagnitude());
    if (dist <= 1e-4f) return {};
    float speed = std::min(desiredSpeed, speedLimit);
    // Capped so that one step ends on the target: 0.05 away with dt 0.02 allows 2.5, even if the
    // body wants 4. The distance test above also keeps the division below from dividing by zero.
    if (dt > 0) speed = std::min(speed, dist / dt);
    return toTarget * (std::max(speed, 0.f) / dist);
}

// The graph's nearest polygon to `at` within `half`, as findNearestPoly gives it, asked first
// within a small square round `at` (the same height): a polygon whose bounds miss that square lies
// farther than its half-width, and the small search meets the others in the full search's order,
// so one found well within that distance is the one (of equal ones, the same first one) the full
// search finds. Bodies and path ends stand on the graph, so the small search nearly always does.
void FindNearestPoly(const dtNavMeshQuery& query, const dtQueryFilter& filter, const float* at, const float* half,
                     dtPolyRef& ref, float* nearest) {
    constexpr float kNear = 0.5f;
    // A search box no wider than the small square gains nothing from a first try and goes straight
    // to the full search.
    if (half[0] > kNear && half[2] > kNear) {
        const float small[3] = {kNear, half[1], kNear};
        query.findNearestPoly(at, small, &filter, &ref, nearest);
        if (ref != 0) {
            const float dx = at[0] - nearest[0], dy = at[1] - nearest[1], dz = at[2] - nearest[2];
            if (dx * dx + dy * dy + dz * dz <= kNear * kNear * 0.99f) return;
        }
    }
    query.findNearestPoly(at, half, &filter, &ref, nearest);
}

// The reference must be valid, since the unsafe lookup does not check it. The test is flat: p.y is
// the world's z and heights are ignored.
bool InsidePoly(const dtNavMesh& mesh, dtPolyRef ref, Vector2 p) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    mesh.getTileAndPolyByRefUnsafe(ref, &tile, &poly);
    float verts[DT_VERTS_PER_POLYGON * 3];
    for (int i = 0; i < poly->vertCount; ++i) dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    const float at[3] = {p.x, 0, p.y};
    return dtPointInPolygon(at, verts, poly->vertCount);
}

}  // namespace

// True means that workers may now be busy with the crowd and FinishOwnCrowd must follow in the
// same frame. The stock crowds do their whole step in here and return false.
bool PathService::BeginCrowdStep() {
    Impl& m = impl();
    if (!m.mesh) return false;
    if (crowdSolver != m.solver) {
        // Bodies join the other crowd afresh.
        ForgetBodies();
        m.stock.reset();
        m.solver = crowdSolver;
    }
    const float dt = Time::deltaTime();
    const int frame = Time::frameCount();
    if (m.solver != CrowdSolver::Own) {
        StepStockCrowd(dt, frame);
        return false;
    }
    BeginOwnCrowd(dt, frame);
    return true;
}

// Index -1 makes the next step treat the body as newly joined, and polygon 0 makes it search the
// graph instead of trusting an old reference.
void PathService::ForgetBodies() {
    for (CrowdAgent* a : CrowdAgent::Active()) {
        if (a->state_.value.service == this) {
            a->state_.value.index = -1;
            a->state_.value.poly = 0;
        }
    }
}

void PathService::StepStockCrowd(float dt, int frame) {
    Impl& m = impl();
    const bool tuned = m.solver == CrowdSolver::StockTuned;
    // The tuning is fixed when the crowd is made. That is enough, because BeginCrowdStep drops the
    // crowd whenever the solver changes.
    if (!m.stock) m.stock = std::make_unique<StockCrowd>(tuned);
    StockCrowd::Graph graph;
    graph.mesh = m.mesh;
    graph.query = m.query;
    graph.filter = &m.filter;
    graph.groundY = m.built.groundY;
    graph.agentRadius = m.built.agentRadius;
    m.SearchExtents(graph.searchHalf, maxNearestDistance);
    m.stock->Step(*this, graph, maxCrowdAgents, dt, frame);
}

void PathService::BeginOwnCrowd(float dt, int frame) {
    Impl& m = impl();
    // The workers read the walls, so these are gathered before any work is handed out.
    if (m.wallsDirty) ExtractWalls();
    // The bodies of this step: a body that leaves before it ends is left out of the move.
    std::vector<CrowdAgent*>& agents = m.stepping;
    // A copy, because path callbacks run between the two halves of the step and may change the
    // active list. Entry k here is slot k of the body arrays.
    agents = CrowdAgent::Active();
    m.stepDt = dt;
    m.stepFrame = frame;
    const int n = static_cast<int>(agents.size());
    CrowdBodies& b = m.bodies;
    b.Resize(n);

    // Bodies start from where the game put them; one the game did not move as stepped (held,
    // placed elsewhere or new) is found on the graph again and stands still for its neighbours.
    for (int k = 0; k < n; ++k) {
        // The bodies are scattered over memory: the next ones' bytes are asked for ahead.
        if (k + 8 < n) {
            const CrowdAgent* ahead = agents[static_cast<std::size_t>(k + 8)];
            Prefetch(ahead);
            Prefetch(&ahead->state_);
        }
        // Four ahead rather than eight: the transform is reached through the agent, whose own
        // bytes were asked for four bodies earlier.
        if (k + 4 < n) Prefetch(&agents[static_cast<std::size_t>(k + 4)]->transform());
        CrowdAgent& a = *agents[static_cast<std::size_t>(k)];
        CrowdAgent::State& st = a.state_.value;
        const Vector2 here = a.To2D(a.transform().position());
        const bool joined = st.index >= 0 && st.service == this;
        const bool held = !joined || !st.onGround ||
                          (here - st.simPosition).sqrMagnitude() > kTeleportTolerance * kTeleportTolerance ||
                          !m.mesh->isValidPolyRef(static_cast<dtPolyRef>(st.poly));
        // A body that moved as stepped goes on from its simulated point, not from the game's copy
        // of it, which may differ by up to the tolerance.
        Vector2 at = held ? here : st.simPosition;
        // Locate may shift the point to the nearest ground, and the shift becomes part of this
        // step's movement.
        if (held) st.onGround = Locate(a, at);
        st.service = this;
        st.index = k;
        st.simPosition = here;  // the movement is measured from the game's position

        const auto s = static_cast<std::size_t>(k);
        const float radius = std::max(0.f, a.radius);
        StoreIfChanged(b.position[s], at);
        StoreIfChanged(b.velocity[s], held ? Vector2{} : st.velocity);
        StoreIfChanged(b.preferred[s], st.onGround && st.hasTarget ? PreferredVelocity(st.target, st.desiredSpeed,
                                                                                       st.speedLimit, at, dt)
                                                                   : Vector2{});
        StoreIfChanged(b.radius[s], radius);
        // A body off the graph gets a top speed of 0, so it stands as a still obstacle for the
        // others.
        StoreIfChanged(b.maxSpeed[s], st.onGround ? std::max(0.f, st.hasTarget ? st.speedLimit : a.maxSpeed) : 0.f);
        StoreIfChanged(b.maxAcceleration[s], std::max(0.f, a.maxAcceleration));
        // Looks at least one diameter away, so that touching bodies of equal size see each other:
        // radius 0.5 with a distance of 0.6 searches 1.0.
        StoreIfChanged(b.range[s], std::max(a.neighbourDist, radius * 2));
        StoreIfChanged(b.neighbours[s], static_cast<std::uint8_t>(NeighboursFor(a.avoidanceQuality)));
        StoreIfChanged(b.held[s], static_cast<std::uint8_t>(held ? 1 : 0));
    }

    // A paused frame works out no velocities. FinishOwnCrowd makes the same test on the saved dt,
    // which keeps Begin and Finish paired.
    if (dt > 0) {
        const int threads = WorkerPool::Resolve(avoidanceThreads);
        // The pool is kept from step to step and made anew only when the thread count changes.
        // With one thread, none is passed on.
        if (threads > 1 && (!m.pool || m.pool->threads() != threads))
            m.pool = std::make_unique<WorkerPool>(threads);
        m.avoidance.Begin(b, m.walls, dt, threads > 1 ? m.pool.get() : nullptr);
    }
}

void PathService::FinishOwnCrowd() {
    Impl& m = impl();
    const float dt = m.stepDt;
    if (dt > 0) m.avoidance.Finish();
    const std::vector<CrowdAgent*>& agents = m.stepping;
    const CrowdBodies& b = m.bodies;
    const int n = static_cast<int>(agents.size());
    // Moving along the ground is cheap while a body stays on its polygon, so it is done here, in order.
    for (int k = 0; k < n; ++k) {
        CrowdAgent::State& st = agents[static_cast<std::size_t>(k)]->state_.value;
        // RemoveAgent clears both fields, so a body that left between the two halves is passed
        // over here.
        if (st.service != this || st.index != k) continue;
        const auto s = static_cast<std::size_t>(k);
        st.stepFrame = m.stepFrame;
        if (!st.onGround) {
            st.delta = {};
            st.velocity = {};
            continue;
        }
        // While paused the body keeps its old velocity and stays where it is, so it carries on at
        // the same pace afterwards.
        Vector2 v = dt > 0 ? b.newVelocity[s] : b.velocity[s];
        // Speeds under 0.0001 become exactly 0, so a body at rest does not creep and needs no
        // move.
        if (v.sqrMagnitude() < 1e-8f) v = {};
        const Vector2 from = b.position[s];
        const Vector2 to = dt > 0 && v != Vector2{} ? MoveOnGround(st.poly, from, from + v * dt) : from;
        // simPosition still holds the game's position from the first half. A body at x = 2.0 that
        // was shifted to 2.1 and then moved 0.05 reports 0.15.
        st.delta = to - st.simPosition;
        st.simPosition = to;
        st.velocity = v;
    }
}

// Tries the cheapest answer first: the remembered point, then the polygon the body was last on,
// then a search of the graph. Only the search can change p. It returns false, with polygon 0, when
// there is no ground within reach.
bool PathService::Locate(CrowdAgent& agent, Vector2& p) {
    Impl& m = impl();
    CrowdAgent::State& st = agent.state_.value;
    // A body held in place (a soldier fighting) stands where it stood: the same point in the same
    // polygon of the same graph is inside it again.
    auto same = [](Vector2 a, Vector2 b) {
        // Compares exact bits, with no tolerance, because the remembered answer holds for that
        // very point. It compiles only while Vector2 is exactly eight bytes.
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    };
    if (st.poly != 0 && st.insidePoly == st.poly && st.insideGraph == m.graphVersion && same(st.insideAt, p))
        return true;
    // Cleared before the test, so that a point now outside its polygon is not taken as inside
    // later.
    st.insidePoly = 0;
    const auto ref = static_cast<dtPolyRef>(st.poly);
    if (ref != 0 && m.mesh->isValidPolyRef(ref) && InsidePoly(*m.mesh, ref, p)) {
        st.insidePoly = st.poly;
        st.insideAt = p;
        st.insideGraph = m.graphVersion;
        return true;
    }
    const float at[3] = {p.x, m.built.groundY, p.y};
    float half[3];
    m.SearchExtents(half, maxNearestDistance);
    dtPolyRef found = 0;
    float nearest[3] = {at[0], at[1], at[2]};
    FindNearestPoly(*m.query, m.filter, at, half, found, nearest);
    st.poly = found;
    if (found == 0) return false;
    p = {nearest[0], nearest[2]};
    return true;
}

// Returns where the move ends and updates poly to match. If the move cannot be worked out, the
// body stays where it was and poly is unchanged.
Vector2 PathService::MoveOnGround(std::uint64_t& poly, Vector2 from, Vector2 to) {
    Impl& m = impl();
    const auto ref = static_cast<dtPolyRef>(poly);
    // Polygons are convex, so when both ends lie in one the whole step does and no walk over the
    // mesh is needed.
    if (InsidePoly(*m.mesh, ref, to)) return to;
    constexpr int kMaxVisited = 16;
    const float start[3] = {from.x, m.built.groundY, from.y};
    const float end[3] = {to.x, m.built.groundY, to.y};
    float result[3];
    dtPolyRef visited[kMaxVisited];
    int count = 0;
    // Walks from polygon to polygon and slides along walls instead of crossing them; the last
    // polygon visited becomes the body's.
    if (dtStatusFailed(m.query->moveAlongSurface(ref, start, end, &m.filter, result, visited, &count, kMaxVisited)) ||
        count == 0) {
        return from;
    }
    poly = visited[count - 1];
    return {result[0], result[2]};
}

void PathService::ExtractWalls() {
    Impl& m = impl();
    m.wallsDirty = false;
    std::vector<WallSegment> segments;
    const dtNavMesh& mesh = *m.mesh;
    constexpr int kMaxSegments = 32;
    float ends[kMaxSegments * 6];
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        // Unused tile slots have no header.
        if (!tile || !tile->header) continue;
        const dtPolyRef base = mesh.getPolyRefBase(tile);
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount == 0) continue;
            // The mean of the corners lies inside a convex polygon, which is enough to tell the
            // walkable side of each edge.
            Vector2 centre;
            for (int v = 0; v < poly.vertCount; ++v) {
                const float* at = &tile->verts[poly.verts[v] * 3];
                centre += Vector2{at[0], at[2]};
            }
            centre /= static_cast<float>(poly.vertCount);
            int count = 0;
            // With no array for neighbour references, Detour returns only the stretches of edge
            // that cannot be crossed. A polygon's reference is the tile's base with its index in
            // the low bits.
            m.query->getPolyWallSegments(base | static_cast<dtPolyRef>(i), &m.filter, ends, nullptr, &count,
                                         kMaxSegments);
            for (int k = 0; k < count; ++k) {
                const float* e = &ends[k * 6];
                WallSegment w{{e[0], e[2]}, {e[3], e[5]}, {}};
                const Vector2 along = w.b - w.a;
                const float length = std::sqrt(along.sqrMagnitude());
                if (length <= 1e-6f) continue;
                // A quarter turn of the edge, flipped if it points away from the centre. For a
                // wall from (0, 0) to (2, 0) it is (0, 1); with the centre at (1, -1) the dot
                // product is -1, so it becomes (0, -1).
                w.inward = Vector2{-along.y, along.x} / length;
                if (Vector2::Dot(centre - w.a, w.inward) < 0) w.inward = -w.inward;
                segments.push_back(w);
            }
        }
    }
    m.walls.Build(std::move(segments), 1.0f);
}

// Leaves the list of a step under way alone; the cleared index is what tells FinishOwnCrowd to
// skip the body.
void PathService::RemoveAgent(CrowdAgent& agent) {
    CrowdAgent::State& st = agent.state_.value;
    if (impl_.value && impl_.value->stock && st.service == this && st.index >= 0) impl_.value->stock->Remove(agent);
    st.service = nullptr;
    st.index = -1;
}

// --- Path searches ---

std::uint64_t PathService::RequestPath(Seeker* seeker, Vector3 start, Vector3 end,
                                       std::function<void(Path&)> onComplete) {
    Impl& m = impl();
    Request r;
    // Nothing is searched here; the request waits for ServePaths. Tickets start at 1, so a
    // seeker's ticket of 0 can mean that it waits for nothing.
    r.ticket = m.nextTicket++;
    r.seeker = seeker;
    r.start = start;
    r.end = end;
    r.callback = std::move(onComplete);
    m.requests.push_back(std::move(r));
    return m.requests.back().ticket;
}

// Marks the request instead of erasing it, and drops the callback at once along with whatever it
// captured. A ticket no longer in the queue is ignored.
void PathService::CancelPath(std::uint64_t ticket) {
    if (!impl_.value) return;
    Impl& m = *impl_.value;
    for (std::size_t i = 0; i < m.requests.size(); ++i) {
        Request& r = m.requests[i];
        if (r.ticket != ticket) continue;
        r.cancelled = true;
        r.seeker = nullptr;
        r.callback = nullptr;
        // The front request may be half searched; the next BeginSearch starts the query over.
        if (i == 0) m.searching = false;
        return;
    }
}

bool PathService::BeginSearch(std::string& why) {
    Impl& m = impl();
    const Request& r = m.requests.front();
    float half[3];
    m.SearchExtents(half, maxNearestDistance);
    const float start[3] = {r.start.x, r.start.y, r.start.z};
    const float end[3] = {r.end.x, r.end.y, r.end.z};
    m.startRef = m.endRef = 0;
    // Both ends are moved to the nearest point of the mesh, so the waypoints may begin and end a
    // little away from the points asked for.
    FindNearestPoly(*m.query, m.filter, start, half, m.startRef, m.startPos);
    FindNearestPoly(*m.query, m.filter, end, half, m.endRef, m.endPos);
    if (!m.startRef) {
        why = "no walkable ground near the start";
        return false;
    }
    if (!m.endRef) {
        why = "no walkable ground near the end";
        return false;
    }
    if (dtStatusFailed(m.query->initSlicedFindPath(m.startRef, m.endRef, m.startPos, m.endPos, &m.filter))) {
        why = "the search could not start";
        return false;
    }
    m.searching = true;
    return true;
}

void PathService::FinishSearch(Path& path) {
    Impl& m = impl();
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    const dtStatus status = m.query->finalizeSlicedFindPath(polys, &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) {
        path.error = true;
        path.errorLog = "the search failed";
        return;
    }
    // Detour answers an unreachable end with a path to the closest polygon it could get to. Such a
    // path is reported as an error, not handed out as a success.
    if (polys[count - 1] != m.endRef || dtStatusDetail(status, DT_PARTIAL_RESULT)) {
        path.error = true;
        path.errorLog = "the end cannot be reached from the start";
        return;
    }
    float points[kMaxStraightPoints * 3];
    int n = 0;
    // Pulls the corridor of polygons taut, leaving waypoints at the two ends and at the corners
    // between them.
    if (dtStatusFailed(m.query->findStraightPath(m.startPos, m.endPos, polys, count, points, nullptr, nullptr,
                                                 &n, kMaxStraightPoints))) {
        path.error = true;
        path.errorLog = "the waypoints could not be worked out";
        return;
    }
    path.vectorPath.reserve(static_cast<std::size_t>(n));
    // The mesh sits up to a cell above the ground; the field is flat, so waypoints go on the ground.
    for (int i = 0; i < n; ++i)
        path.vectorPath.push_back({points[i * 3], m.built.groundY, points[i * 3 + 2]});
}

void PathService::ServePaths() {
    Impl& m = impl();
    // Requests made by this frame's callbacks wait for the next frame.
    const std::uint64_t servedBelow = m.nextTicket;
    // At least one iteration a frame, so a search always gets on.
    int budget = std::max(1, maxIterationsPerFrame);
    while (!m.requests.empty() && m.requests.front().ticket < servedBelow) {
        if (m.requests.front().cancelled) {
            m.requests.pop_front();
            m.searching = false;
            continue;
        }
        // With no graph and no scan running the loop goes on, and the request is answered with an
        // error instead of waiting for ever.
        if (!m.mesh && m.scanning()) break;  // the first graph is on its way
        if (budget <= 0) break;

        Path& path = Path::Acquire();
        path.startPoint = m.requests.front().start;
        path.endPoint = m.requests.front().end;
        std::string why;
        if (!m.mesh) {
            why = "no path graph (nothing scanned)";
        } else if (!m.searching && !BeginSearch(why)) {
            // why is set
        } else {
            int done = 0;
            // The query keeps its progress between calls, so a long search spreads over several
            // frames. What one search leaves is spent on the next: of 500 iterations, a search
            // using 180 leaves 320.
            const dtStatus status = m.query->updateSlicedFindPath(budget, &done);
            // Charged at least 1 even if no iteration was done, so the loop runs out of budget
            // sooner or later.
            budget -= std::max(done, 1);
            if (dtStatusInProgress(status)) {
                // The search goes on next frame with a newly acquired path, so this one goes
                // straight back to the pool.
                Path::RecycleIfUnclaimed(path);
                break;
            }
            m.searching = false;
            FinishSearch(path);
        }
        if (!why.empty()) {
            path.error = true;
            path.errorLog = why;
            // Failures cost something too, so a queue full of hopeless requests is still spread
            // over frames.
            budget -= 1;
        }

        // Taken off the queue before its callback runs, since the callback may request or cancel
        // paths and so change the queue.
        Request r = std::move(m.requests.front());
        m.requests.pop_front();
        m.searching = false;
        // The seeker is freed before the callback, which can then ask for its next path. A ticket
        // that differs belongs to a newer request and is left alone.
        if (r.seeker && r.seeker->state_.value.ticket == r.ticket) {
            r.seeker->state_.value.ticket = 0;
            r.seeker->state_.value.service = nullptr;
        }
        if (r.callback) r.callback(path);
        Path::RecycleIfUnclaimed(path);
    }
}

}  // namespace sf

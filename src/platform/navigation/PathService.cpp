#include "platform/navigation/PathService.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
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
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavObstacle.h"
#include "platform/navigation/Seeker.h"

namespace sf {

namespace {

constexpr int kMaxPathPolys = 1024;
constexpr int kMaxStraightPoints = 256;
constexpr float kTeleportTolerance = 1e-3f;
constexpr int kAvoidancePresets = 4;

struct Request {
    std::uint64_t ticket = 0;
    Seeker* seeker = nullptr;
    Vector3 start;
    Vector3 end;
    std::function<void(Path&)> callback;
    bool cancelled = false;
};

std::vector<PathService*>& LiveServices() {
    static std::vector<PathService*> live;
    return live;
}

int BitsFor(int count) {
    int bits = 0;
    while ((1 << bits) < count) ++bits;
    return bits;
}

dtObstacleAvoidanceParams AvoidancePreset(int quality) {
    dtObstacleAvoidanceParams p{};
    p.velBias = 0.4f;
    p.weightDesVel = 2.0f;
    p.weightCurVel = 0.75f;
    p.weightSide = 0.75f;
    p.weightToi = 2.5f;
    p.horizTime = 2.5f;
    p.gridSize = 33;
    p.adaptiveDivs = quality >= 2 ? 7 : 5;
    p.adaptiveRings = quality >= 3 ? 3 : 2;
    p.adaptiveDepth = static_cast<unsigned char>(quality == 0 ? 1 : (quality == 1 ? 2 : 3));
    return p;
}

}  // namespace

PathService* PathService::instance = nullptr;

struct PathService::Impl {
    nav::FieldSettings built;  // what the current graph was built with
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    dtCrowd* crowd = nullptr;
    int crowdCapacity = 0;

    std::future<std::vector<nav::TileData>> scan;
    nav::FieldSettings scanSettings;
    bool scanAgain = false;
    std::vector<std::pair<Vector3, Vector3>> updatesAfterScan;

    std::deque<Request> requests;
    std::uint64_t nextTicket = 1;
    bool searching = false;  // the front request's search is under way
    dtPolyRef startRef = 0, endRef = 0;
    float startPos[3]{}, endPos[3]{};

    ~Impl() {
        if (scan.valid()) {
            std::vector<nav::TileData> tiles = scan.get();
            nav::FreeTiles(tiles);
        }
        FreeGraph();
    }
    void FreeGraph() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        crowd = nullptr;
        query = nullptr;
        mesh = nullptr;
        crowdCapacity = 0;
    }
    bool scanning() const { return scan.valid(); }
    void SearchExtents(float* half, float maxNearest) const {
        half[0] = maxNearest;
        half[1] = std::max(maxNearest, built.agentHeight);
        half[2] = maxNearest;
    }
};

namespace {

std::vector<nav::GroundBox> ActiveFootprints() {
    std::vector<nav::GroundBox> boxes;
    for (const NavObstacle* o : NavObstacle::Active()) {
        const Vector3 lo = o->WorldMin();
        const Vector3 hi = o->WorldMax();
        boxes.push_back({lo.x, lo.z, hi.x, hi.z});
    }
    return boxes;
}

dtNavMesh* MakeMesh(const nav::FieldSettings& s, std::vector<nav::TileData>& tiles) {
    dtNavMeshParams params{};
    params.orig[0] = s.minX;
    params.orig[1] = s.groundY;
    params.orig[2] = s.minZ;
    params.tileWidth = s.tileWorldSize();
    params.tileHeight = s.tileWorldSize();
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
    hookId_.value = Engine::Current().AddFrameHook(FramePhase::Input, [this] { Frame(); });
}

void PathService::OnDisable() {
    if (hookId_.value != 0 && Engine::Exists()) Engine::Current().RemoveFrameHook(hookId_.value);
    hookId_.value = 0;
}

void PathService::Start() {
    if (scanOnStart && !hasGraph() && !isScanning()) Scan();
}

void PathService::OnDestroy() {
    if (impl_.value) {
        for (Request& r : impl_.value->requests) {
            if (r.seeker && r.seeker->state_.value.ticket == r.ticket) r.seeker->state_.value = {};
        }
        impl_.value->requests.clear();
    }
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
    if (const char* problem = s.Problem()) {
        Log::Error(std::string("PathService: cannot scan: ") + problem);
        return;
    }
    m.scanSettings = s;
    m.scan = std::async(std::launch::async,
                        [s, boxes = ActiveFootprints()] { return nav::BuildAllTiles(s, boxes); });
}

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

    const std::vector<nav::GroundBox> boxes = ActiveFootprints();
    for (int tz = tz0; tz <= tz1; ++tz) {
        for (int tx = tx0; tx <= tx1; ++tx) {
            nav::TileData t = nav::BuildTile(s, boxes, tx, tz);
            m.mesh->removeTile(m.mesh->getTileRefAt(tx, tz, 0), nullptr, nullptr);
            if (t.data && dtStatusFailed(m.mesh->addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
                nav::FreeTile(t);
            }
        }
    }
    // Polygon references of the rebuilt tiles changed: a search under way starts again.
    m.searching = false;
}

// --- The frame ---

void PathService::Frame() {
    Impl& m = impl();
    if (m.scanning() && m.scan.wait_for(std::chrono::seconds(0)) == std::future_status::ready) LandScan();
    if (instance == this) StepCrowd();
    ServePaths();
}

void PathService::LandScan() {
    Impl& m = impl();
    std::vector<nav::TileData> tiles = m.scan.get();
    dtNavMesh* mesh = MakeMesh(m.scanSettings, tiles);
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    if (!mesh || !query || dtStatusFailed(query->init(mesh, std::max(64, maxSearchNodes)))) {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        Log::Error("PathService: the scanned graph could not be set up");
    } else {
        // The crowd lives on the old graph; its bodies join a new crowd on the next step.
        m.FreeGraph();
        for (CrowdAgent* a : CrowdAgent::Active()) {
            if (a->state_.value.service == this) a->state_.value.index = -1;
        }
        m.mesh = mesh;
        m.query = query;
        m.built = m.scanSettings;
        m.searching = false;
        canPlayGame = true;
    }
    std::vector<std::pair<Vector3, Vector3>> updates;
    updates.swap(m.updatesAfterScan);
    for (const auto& [center, size] : updates) UpdateGraphs(center, size);
    if (m.scanAgain) {
        m.scanAgain = false;
        Scan();
    }
}

// --- The crowd ---

void PathService::ResetCrowd(int capacity) {
    Impl& m = impl();
    dtFreeCrowd(m.crowd);
    m.crowd = nullptr;
    m.crowdCapacity = 0;
    float maxRadius = m.built.agentRadius;
    for (CrowdAgent* a : CrowdAgent::Active()) {
        maxRadius = std::max(maxRadius, a->radius);
        if (a->state_.value.service == this) a->state_.value.index = -1;
    }
    dtCrowd* crowd = dtAllocCrowd();
    if (!crowd || !crowd->init(capacity, std::max(maxRadius, 0.01f), m.mesh)) {
        dtFreeCrowd(crowd);
        Log::Error("PathService: the crowd simulation could not be set up");
        return;
    }
    for (int i = 0; i < kAvoidancePresets; ++i) {
        const dtObstacleAvoidanceParams p = AvoidancePreset(i);
        crowd->setObstacleAvoidanceParams(i, &p);
    }
    m.crowd = crowd;
    m.crowdCapacity = capacity;
}

namespace {

dtCrowdAgentParams BodyParams(const CrowdAgent& a, float speedLimit) {
    dtCrowdAgentParams p{};
    p.radius = std::max(0.f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.f, a.maxAcceleration);
    p.maxSpeed = std::max(0.f, speedLimit);
    p.collisionQueryRange = std::max(a.neighbourDist, p.radius * 2);
    p.pathOptimizationRange = p.collisionQueryRange;
    p.separationWeight = a.separationWeight;
    p.updateFlags = DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType =
        static_cast<unsigned char>(std::clamp(a.avoidanceQuality, 0, kAvoidancePresets - 1));
    p.queryFilterType = 0;
    return p;
}

Vector2 Flat(const float* p) {
    return {p[0], p[2]};
}

}  // namespace

void PathService::PlaceAgent(CrowdAgent& agent, Vector2 position) {
    Impl& m = impl();
    dtCrowdAgent* ag = m.crowd->getEditableAgent(agent.state_.value.index);
    const float p[3] = {position.x, m.built.groundY, position.y};
    float half[3];
    m.SearchExtents(half, maxNearestDistance);
    dtPolyRef ref = 0;
    float nearest[3] = {p[0], p[1], p[2]};
    m.query->findNearestPoly(p, half, &m.filter, &ref, nearest);
    ag->corridor.reset(ref, nearest);
    ag->boundary.reset();
    dtVcopy(ag->npos, nearest);
    ag->state = ref ? DT_CROWDAGENT_STATE_WALKING : DT_CROWDAGENT_STATE_INVALID;
    ag->topologyOptTime = 0;
    ag->nneis = 0;
}

void PathService::StepCrowd() {
    Impl& m = impl();
    if (!m.mesh) return;
    const std::vector<CrowdAgent*>& agents = CrowdAgent::Active();
    const int needed = static_cast<int>(agents.size());
    if (!m.crowd || needed > m.crowdCapacity) {
        int capacity = std::max(maxCrowdAgents, 1);
        while (capacity < needed) capacity *= 2;
        ResetCrowd(capacity);
        if (!m.crowd) return;
    }
    const float dt = Time::deltaTime();
    const int frame = Time::frameCount();

    // Bodies start from where the game put them.
    for (CrowdAgent* a : agents) {
        CrowdAgent::State& st = a->state_.value;
        const Vector2 here = a->To2D(a->transform().position());
        st.delta = {};
        if (st.index < 0 || st.service != this) {
            const float p[3] = {here.x, m.built.groundY, here.y};
            const dtCrowdAgentParams params = BodyParams(*a, st.hasTarget ? st.speedLimit : a->maxSpeed);
            st.index = m.crowd->addAgent(p, &params);
            if (st.index < 0) continue;
            st.service = this;
            PlaceAgent(*a, here);
        } else {
            const dtCrowdAgent* ag = m.crowd->getAgent(st.index);
            if (Vector2::Distance(here, Flat(ag->npos)) > kTeleportTolerance ||
                ag->state == DT_CROWDAGENT_STATE_INVALID) {
                PlaceAgent(*a, here);
            }
        }
        st.simPosition = here;  // the movement is measured from the game's position
        const dtCrowdAgentParams params = BodyParams(*a, st.hasTarget ? st.speedLimit : a->maxSpeed);
        m.crowd->updateAgentParameters(st.index, &params);

        const Vector2 from = Flat(m.crowd->getAgent(st.index)->npos);
        float vel[3] = {0, 0, 0};
        const Vector2 toTarget = st.target - from;
        const float dist = toTarget.magnitude();
        if (st.hasTarget && dist > 1e-4f) {
            float speed = std::min(st.desiredSpeed, st.speedLimit);
            if (dt > 0) speed = std::min(speed, dist / dt);  // arrive, don't overshoot
            speed = std::max(speed, 0.f);
            vel[0] = toTarget.x / dist * speed;
            vel[2] = toTarget.y / dist * speed;
        }
        m.crowd->requestMoveVelocity(st.index, vel);
    }

    if (dt > 0) m.crowd->update(dt, nullptr);

    for (CrowdAgent* a : agents) {
        CrowdAgent::State& st = a->state_.value;
        if (st.index < 0 || st.service != this) continue;
        const dtCrowdAgent* ag = m.crowd->getAgent(st.index);
        const Vector2 now = Flat(ag->npos);
        st.delta = ag->state == DT_CROWDAGENT_STATE_INVALID ? Vector2{} : now - st.simPosition;
        st.simPosition = now;
        st.velocity = Flat(ag->vel);
        st.stepFrame = frame;
    }
}

void PathService::RemoveAgent(CrowdAgent& agent) {
    CrowdAgent::State& st = agent.state_.value;
    if (impl_.value && impl_.value->crowd && st.service == this && st.index >= 0) {
        impl_.value->crowd->removeAgent(st.index);
    }
    st.service = nullptr;
    st.index = -1;
}

// --- Path searches ---

std::uint64_t PathService::RequestPath(Seeker* seeker, Vector3 start, Vector3 end,
                                       std::function<void(Path&)> onComplete) {
    Impl& m = impl();
    Request r;
    r.ticket = m.nextTicket++;
    r.seeker = seeker;
    r.start = start;
    r.end = end;
    r.callback = std::move(onComplete);
    m.requests.push_back(std::move(r));
    return m.requests.back().ticket;
}

void PathService::CancelPath(std::uint64_t ticket) {
    if (!impl_.value) return;
    Impl& m = *impl_.value;
    for (std::size_t i = 0; i < m.requests.size(); ++i) {
        Request& r = m.requests[i];
        if (r.ticket != ticket) continue;
        r.cancelled = true;
        r.seeker = nullptr;
        r.callback = nullptr;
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
    m.query->findNearestPoly(start, half, &m.filter, &m.startRef, m.startPos);
    m.query->findNearestPoly(end, half, &m.filter, &m.endRef, m.endPos);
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
    if (polys[count - 1] != m.endRef || dtStatusDetail(status, DT_PARTIAL_RESULT)) {
        path.error = true;
        path.errorLog = "the end cannot be reached from the start";
        return;
    }
    float points[kMaxStraightPoints * 3];
    int n = 0;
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
    int budget = std::max(1, maxIterationsPerFrame);
    while (!m.requests.empty() && m.requests.front().ticket < servedBelow) {
        if (m.requests.front().cancelled) {
            m.requests.pop_front();
            m.searching = false;
            continue;
        }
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
            const dtStatus status = m.query->updateSlicedFindPath(budget, &done);
            budget -= std::max(done, 1);
            if (dtStatusInProgress(status)) {
                Path::RecycleIfUnclaimed(path);
                break;
            }
            m.searching = false;
            FinishSearch(path);
        }
        if (!why.empty()) {
            path.error = true;
            path.errorLog = why;
            budget -= 1;
        }

        Request r = std::move(m.requests.front());
        m.requests.pop_front();
        m.searching = false;
        if (r.seeker && r.seeker->state_.value.ticket == r.ticket) {
            r.seeker->state_.value.ticket = 0;
            r.seeker->state_.value.service = nullptr;
        }
        if (r.callback) r.callback(path);
        Path::RecycleIfUnclaimed(path);
    }
}

}  // namespace sf

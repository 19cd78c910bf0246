#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/ComponentOf.h"
#include "platform/engine/FreshOnCopy.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/navigation/Path.h"

namespace sf {

class CrowdAgent;
class Seeker;

// The scene's path graph, path searches and crowd simulation.
//
// The graph is a tiled navigation mesh of a flat rectangle of ground minus the footprints of the
// active NavObstacles. Scan() builds it on a worker thread; the main thread takes it over in the
// first frame after the worker is done and then sets canPlayGame. UpdateGraphs rebuilds only the
// tiles a box touches, at once, on the main thread.
//
// Every frame, after the fixed steps and before Update, the service (the `instance`) takes over a
// finished scan, steps the crowd once for every active CrowdAgent (reciprocal velocity obstacles
// against each other and the graph's edges, see LocalAvoidance), and serves queued path searches
// in request order within an iteration budget, calling back as each one ends. The searches run
// while the avoidance threads work, before the bodies move: a callback sees the crowd as it was
// at the frame's start. The scan's thread only scans: what a search answers depends on the
// requests and the graph, never on timing.
// Searches asked while the first scan runs wait for it.
class PathService : public ComponentOf<PathService> {
public:
    // Walkable ground: a rectangle of groundSize (x and z) around groundCenter, at its height.
    Vector3 groundCenter{0, 0, 0};
    Vector3 groundSize{20, 0, 40};
    float agentRadius = 0.25f;  // kept clear of the ground's edge and of obstacles
    float agentHeight = 1;
    float maxClimb = 0.3f;
    float cellSize = 0.1f;  // horizontal resolution of the graph
    float cellHeight = 0.1f;
    int tileCells = 32;  // tile edge in cells: smaller tiles make box updates cheaper
    // How far a search looks for walkable ground around its start and end (a target standing inside
    // an obstacle is reached at the nearest edge).
    float maxNearestDistance = 3;
    int maxIterationsPerFrame = 4000;  // search budget of one frame
    int maxSearchNodes = 4096;
    int maxCrowdAgents = 1024;  // grows when more bodies join
    bool scanOnStart = true;
    // Threads of the crowd's avoidance, the main thread included (0: one per hardware core). The
    // crowd moves the same whatever the count.
    int avoidanceThreads = 1;
    // Which crowd steps the bodies: the game's own, or the library's (kept to measure against).
    enum class CrowdSolver { Own, StockDefault, StockTuned };
    CrowdSolver crowdSolver = CrowdSolver::Own;

    // Set on the main thread once the first scan has been taken over; stays set afterwards.
    bool canPlayGame = false;

    // The first service created that still lives.
    static PathService* instance;

    PathService();
    PathService(const PathService& other);
    ~PathService() override;

    // Starts building the whole graph from the active obstacles on a worker thread. Asked while a
    // scan runs, a new scan follows it (obstacles may have changed since it began). Invalid settings
    // are logged and nothing starts.
    void Scan();
    bool isScanning() const;
    // Blocks until a running scan is done and takes it over (for headless tools).
    void WaitForScan();
    // Rebuilds the tiles touching the box from the obstacles active now. Only x and z of the box
    // count (the field is one floor). Asked while a scan runs, it is applied right after that scan.
    void UpdateGraphs(Vector3 center, Vector3 size);
    bool hasGraph() const;

    // Searches waiting or running.
    int pendingSearches() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Start() override;

private:
    friend class Seeker;
    friend class CrowdAgent;
    struct Impl;

    std::uint64_t RequestPath(Seeker* seeker, Vector3 start, Vector3 end,
                              std::function<void(Path&)> onComplete);
    void CancelPath(std::uint64_t ticket);
    void RemoveAgent(CrowdAgent& agent);

    void Frame();
    void LandScan();
    // Steps the stock crowd, or gathers the own crowd's bodies and starts their avoidance (then
    // true: FinishOwnCrowd moves them).
    bool BeginCrowdStep();
    void BeginOwnCrowd(float dt, int frame);
    void FinishOwnCrowd();
    void StepStockCrowd(float dt, int frame);
    // The walkable polygon for a body the game did not move as stepped, its last one first; p is
    // brought onto the ground. It remembers when the body stands inside its polygon, so one held
    // in place is not tested again every frame.
    bool Locate(CrowdAgent& agent, Vector2& p);
    Vector2 MoveOnGround(std::uint64_t& poly, Vector2 from, Vector2 to);
    void ExtractWalls();
    void ForgetBodies();
    void ServePaths();
    // Sets why on failure.
    bool BeginSearch(std::string& why);
    void FinishSearch(Path& path);
    Impl& impl();

    FreshOnCopy<std::unique_ptr<Impl>> impl_;
    FreshOnCopy<int> hookId_;
};

}  // namespace sf

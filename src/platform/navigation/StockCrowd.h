#pragma once

class dtCrowd;
class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace sf {

class CrowdAgent;
class PathService;

// The library's own crowd (sampled velocity avoidance with its proximity grid and per-body
// boundary queries), stepping the bodies the way the game's crowd step does. Kept only to measure
// the game's avoidance against it; tuned trades quality for speed (fewer samples, a shorter
// neighbour range).
class StockCrowd {
public:
    struct Graph {
        dtNavMesh* mesh = nullptr;
        dtNavMeshQuery* query = nullptr;
        const dtQueryFilter* filter = nullptr;
        float groundY = 0;
        float agentRadius = 0.25f;
        float searchHalf[3]{};  // extents of a nearest-ground search
    };

    explicit StockCrowd(bool tuned);
    ~StockCrowd();
    StockCrowd(const StockCrowd&) = delete;
    StockCrowd& operator=(const StockCrowd&) = delete;

    bool tuned() const { return tuned_; }
    // One step of every active body of owner; capacity is the crowd's initial size.
    void Step(PathService& owner, const Graph& graph, int capacity, float dt, int frame);
    void Remove(CrowdAgent& agent);

private:
    bool Reset(PathService& owner, const Graph& graph, int capacity);
    void Place(CrowdAgent& agent, const Graph& graph, float x, float z);

    bool tuned_ = false;
    dtCrowd* crowd_ = nullptr;
    int capacity_ = 0;
};

}  // namespace sf

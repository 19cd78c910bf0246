#pragma once

#include <vector>

#include "platform/navigation/AgentGrid.h"
#include "platform/navigation/CrowdBodies.h"
#include "platform/navigation/HalfPlanes.h"
#include "platform/navigation/WallGrid.h"

namespace sf {

class WorkerPool;

// Reciprocal velocity obstacles for a crowd of discs: each body picks the velocity nearest the one
// it prefers such that, if every neighbour does its share, no two collide within timeHorizon and no
// body reaches a wall within wallHorizon.
//
// A body's new velocity is worked out from the state before the step only and written to its own
// slot, so the answer is the same whatever the number of threads and however they are scheduled.
class LocalAvoidance {
public:
    static constexpr int kMaxNeighbours = 16;
    static constexpr int kMaxWalls = 16;
    static constexpr int kMaxLines = kMaxNeighbours + kMaxWalls;

    float timeHorizon = 1;      // seconds looked ahead for other bodies
    float wallHorizon = 0.25f;  // seconds looked ahead for walls
    float wallMargin = 0.02f;   // kept between a body's centre and the graph's edge
    // Neighbours' lines four at a time where the processor can; off, one at a time: the reference
    // the four-lane lines must match bit for bit, since battles must not change with it.
    bool fourAtOnce = true;

    // Rebuilds the neighbour grid and fills bodies.newVelocity; pool may be null (one thread).
    void Step(CrowdBodies& bodies, const WallGrid& walls, float dt, WorkerPool* pool) {
        Begin(bodies, walls, dt, pool);
        Finish();
    }
    // Step in two halves: Begin rebuilds the grid and hands the bodies to the pool's workers,
    // Finish works out what is left and returns once every new velocity is in. In between, the
    // caller may do anything that leaves bodies and walls alone.
    void Begin(CrowdBodies& bodies, const WallGrid& walls, float dt, WorkerPool* pool);
    void Finish();

    // The new velocity of body i (grid built over bodies.position). lookFirst, if given, is how far
    // to look for neighbours first and is updated for the next step; it never changes the answer.
    Vector2 NewVelocity(int i, const CrowdBodies& bodies, const AgentGrid& grid, const WallGrid& walls, float dt,
                        float* lookFirst = nullptr) const;

private:
    int WallLines(Vector2 p, float maxSpeed, const WallGrid& walls, HalfPlane* lines) const;
    int BodyLines(int i, const CrowdBodies& bodies, const AgentGrid& grid, float dt, HalfPlane* lines,
                  float* lookFirst) const;

    // The step in hand, between Begin and Finish.
    struct Job {
        LocalAvoidance* avoidance = nullptr;
        CrowdBodies* bodies = nullptr;
        const WallGrid* walls = nullptr;
        float dt = 0;
        WorkerPool* pool = nullptr;
        void operator()(int begin, int end) const;
    };

    Job job_;
    AgentGrid grid_;
    // Per body slot: last step's farthest neighbour, a little further. Neighbours move little in a
    // step, so the search rarely has to look wider.
    std::vector<float> lookFirst_;
};

}  // namespace sf

#include "platform/navigation/LocalAvoidance.h"

#include <algorithm>
#include <cmath>

#include "platform/navigation/ScratchArray.h"
#include "platform/system/WorkerPool.h"

namespace sf {

namespace {

constexpr float kLookMargin = 0.06f;  // how much further than last step's farthest neighbour to look first

float Length(Vector2 v) {
    return std::sqrt(v.sqrMagnitude());
}

Vector2 ClosestOnSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float lengthSq = ab.sqrMagnitude();
    if (lengthSq <= 0) return a;
    const float t = std::clamp(Vector2::Dot(p - a, ab) / lengthSq, 0.f, 1.f);
    return a + ab * t;
}

// The half-plane that keeps the relative velocity out of the velocity obstacle of a disc at
// relative position rel, with `share` of the change taken by this body.
HalfPlane BodyLine(Vector2 rel, Vector2 relVelocity, float combinedRadius, Vector2 ownVelocity, float share,
                   float invHorizon, float invStep) {
    const float distSq = rel.sqrMagnitude();
    const float radiusSq = combinedRadius * combinedRadius;
    HalfPlane line;
    Vector2 u;
    if (distSq > radiusSq) {
        const Vector2 w = relVelocity - rel * invHorizon;  // from the cut-off circle's centre
        const float wLengthSq = w.sqrMagnitude();
        const float along = Vector2::Dot(w, rel);
        if (along < 0 && along * along > radiusSq * wLengthSq) {
            // Nearest the cut-off circle.
            const float wLength = std::sqrt(wLengthSq);
            const Vector2 unitW = w / wLength;
            line.direction = {unitW.y, -unitW.x};
            u = unitW * (combinedRadius * invHorizon - wLength);
        } else {
            // Nearest one of the cone's legs.
            const float leg = std::sqrt(distSq - radiusSq);
            if (HalfPlanes::Det(rel, w) > 0) {
                line.direction = Vector2{rel.x * leg - rel.y * combinedRadius, rel.x * combinedRadius + rel.y * leg} /
                                 distSq;
            } else {
                line.direction = -Vector2{rel.x * leg + rel.y * combinedRadius, -rel.x * combinedRadius + rel.y * leg} /
                                 distSq;
            }
            u = line.direction * Vector2::Dot(relVelocity, line.direction) - relVelocity;
        }
    } else {
        // Already overlapping: part within this step.
        const Vector2 w = relVelocity - rel * invStep;
        const float wLength = Length(w);
        const Vector2 unitW = wLength > 1e-6f ? w / wLength : Vector2{0, -1};
        line.direction = {unitW.y, -unitW.x};
        u = unitW * (combinedRadius * invStep - wLength);
    }
    line.point = ownVelocity + u * share;
    return line;
}

}  // namespace

void LocalAvoidance::Step(CrowdBodies& bodies, const WallGrid& walls, float dt, WorkerPool* pool) {
    BuildGrid(bodies);
    auto job = [&](int begin, int end) { Solve(bodies, walls, dt, begin, end); };
    if (pool != nullptr) {
        pool->Run(bodies.size(), kChunk, job);
    } else {
        job(0, bodies.size());
    }
}

void LocalAvoidance::BuildGrid(const CrowdBodies& bodies) {
    // Cells of half the range: few rows per search, and each row's points are scanned in one run.
    float cell = 0.25f;
    for (float r : bodies.range) cell = std::max(cell, r * 0.5f);
    grid_.Build(bodies.position, cell);
    lookFirst_.resize(bodies.position.size(), 0.f);
}

void LocalAvoidance::Solve(CrowdBodies& bodies, const WallGrid& walls, float dt, int begin, int end) {
    for (int i = begin; i < end; ++i) {
        const auto s = static_cast<std::size_t>(i);
        bodies.newVelocity[s] = NewVelocity(i, bodies, grid_, walls, dt, &lookFirst_[s]);
    }
}

Vector2 LocalAvoidance::NewVelocity(int i, const CrowdBodies& bodies, const AgentGrid& grid, const WallGrid& walls,
                                    float dt, float* lookFirst) const {
    const auto s = static_cast<std::size_t>(i);
    const float maxSpeed = bodies.maxSpeed[s];
    const Vector2 current = bodies.velocity[s];
    if (maxSpeed <= 0) return {};
    ScratchArray<HalfPlane, kMaxLines> room;
    HalfPlane* lines = room.data();
    const int wallCount = WallLines(bodies.position[s], maxSpeed, walls, lines);
    const int count = wallCount + BodyLines(i, bodies, grid, dt, lines + wallCount, lookFirst);
    Vector2 chosen;
    const int failed = HalfPlanes::Solve(lines, count, maxSpeed, bodies.preferred[s], false, chosen);
    if (failed < count) HalfPlanes::Relax(lines, count, wallCount, failed, maxSpeed, chosen);

    // Turning is limited by the body's acceleration.
    const float maxChange = bodies.maxAcceleration[s] * dt;
    const Vector2 change = chosen - current;
    const float changeSq = change.sqrMagnitude();
    if (changeSq > maxChange * maxChange) chosen = current + change * (maxChange / std::sqrt(changeSq));
    return chosen;
}

int LocalAvoidance::WallLines(Vector2 p, float maxSpeed, const WallGrid& walls, HalfPlane* lines) const {
    const float reach = maxSpeed * wallHorizon + wallMargin;
    const float invHorizon = 1 / wallHorizon;
    struct Near {
        float distance;
        HalfPlane line;
    };
    ScratchArray<Near, kMaxWalls> found;
    int n = 0;
    walls.ForEachNear(p, reach, [&](const WallSegment& w) {
        const Vector2 away = p - ClosestOnSegment(p, w.a, w.b);
        const float distance = Length(away);
        if (distance > reach) return;
        const Vector2 normal = distance > 1e-5f ? away / distance : w.inward;
        // Approach the wall no faster than reaches the margin by the horizon; never into it.
        const float limit = -std::max(0.f, distance - wallMargin) * invHorizon;
        Near near{distance, {normal * limit, {normal.y, -normal.x}}};
        if (n < kMaxWalls) {
            found[n++] = near;
            return;
        }
        int worst = 0;  // keep the nearest walls
        for (int k = 1; k < n; ++k) {
            if (found[k].distance > found[worst].distance) worst = k;
        }
        if (near.distance < found[worst].distance) found[worst] = near;
    });
    for (int k = 0; k < n; ++k) lines[k] = found[k].line;
    return n;
}

int LocalAvoidance::BodyLines(int i, const CrowdBodies& bodies, const AgentGrid& grid, float dt, HalfPlane* lines,
                              float* lookFirst) const {
    const auto s = static_cast<std::size_t>(i);
    const Vector2 p = bodies.position[s];
    const int wanted = std::clamp(static_cast<int>(bodies.neighbours[s]), 0, kMaxNeighbours);
    if (wanted == 0) return 0;
    AgentGrid::Near nearest[kMaxNeighbours];
    const int n = grid.Nearest(p, bodies.range[s], i, wanted, nearest, lookFirst ? *lookFirst : 0.f);
    if (lookFirst) *lookFirst = n == wanted ? std::sqrt(nearest[n - 1].distSq) + kLookMargin : 0.f;
    const Vector2 own = bodies.velocity[s];
    const float invHorizon = 1 / timeHorizon;
    const float invStep = dt > 0 ? 1 / dt : invHorizon;
    for (int k = 0; k < n; ++k) {
        const auto j = static_cast<std::size_t>(nearest[k].index);
        const float share = bodies.held[j] ? 1.f : 0.5f;
        lines[k] = BodyLine(bodies.position[j] - p, own - bodies.velocity[j], bodies.radius[s] + bodies.radius[j], own,
                            share, invHorizon, invStep);
    }
    return n;
}

}  // namespace sf

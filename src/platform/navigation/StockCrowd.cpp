/*
 * Runs Detour's crowd on behalf of the active CrowdAgents. Each Step makes sure the crowd has
 * room, adds new bodies, re-places those moved from outside, and requests a velocity towards each
 * target. After the crowd update it writes displacement and velocity back into the agents' state;
 * the transforms are only read. An agent's index belongs to one crowd of one service, so Reset
 * clears the indices and Step adds those bodies again.
 */
#include "platform/navigation/StockCrowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/navigation/CrowdAgent.h"
#include "platform/navigation/PathService.h"

namespace sf {

namespace {

// A larger gap between an agent's transform and its crowd position counts as a move from outside.
constexpr float kTeleportTolerance = 1e-3f;
constexpr int kAvoidancePresets = 4;

// Only the adaptive sampling depends on quality: 0 gives 5 divisions, 2 rings and depth 1, while 3
// gives 7, 3 and 3.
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

dtCrowdAgentParams BodyParams(const CrowdAgent& a, float speedLimit, bool tuned) {
    dtCrowdAgentParams p{};
    p.radius = std::max(0.f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.f, a.maxAcceleration);
    p.maxSpeed = std::max(0.f, speedLimit);
    const float range = tuned ? std::min(a.neighbourDist, 1.f) : a.neighbourDist;
    // The range never falls below the body's diameter: with radius 0.6 it is 1.2, even where
    // tuning cut it to 1.
    p.collisionQueryRange = std::max(range, p.radius * 2);
    p.pathOptimizationRange = p.collisionQueryRange;
    p.separationWeight = a.separationWeight;
    p.updateFlags = DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    const int quality = tuned ? 0 : a.avoidanceQuality;
    // Clamped because this indexes the presets that Reset installs, 0 to 3.
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(quality, 0, kAvoidancePresets - 1));
    p.queryFilterType = 0;
    return p;
}

Vector2 Flat(const float* p) {
    return {p[0], p[2]};
}

}  // namespace

StockCrowd::StockCrowd(bool tuned) : tuned_(tuned) {}

StockCrowd::~StockCrowd() {
    dtFreeCrowd(crowd_);
}

// Replaces the whole crowd, so every index this service gave out becomes -1. On failure crowd_
// stays null, and the next Step tries again.
bool StockCrowd::Reset(PathService& owner, const Graph& graph, int capacity) {
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    capacity_ = 0;
    float maxRadius = graph.agentRadius;
    for (CrowdAgent* a : CrowdAgent::Active()) {
        maxRadius = std::max(maxRadius, a->radius);
        if (a->state_.value.service == &owner) a->state_.value.index = -1;
    }
    dtCrowd* crowd = dtAllocCrowd();
    if (!crowd || !crowd->init(capacity, std::max(maxRadius, 0.01f), graph.mesh)) {
        dtFreeCrowd(crowd);
        Log::Error("PathService: the crowd simulation could not be set up");
        return false;
    }
    for (int i = 0; i < kAvoidancePresets; ++i) {
        const dtObstacleAvoidanceParams p = AvoidancePreset(i);
        crowd->setObstacleAvoidanceParams(i, &p);
    }
    crowd_ = crowd;
    capacity_ = capacity;
    return true;
}

// Needs a valid index. The corridor, boundary and neighbours describe the old spot, so they are
// reset along with the position. With no ground in reach the body becomes invalid, and Step places
// it again next time.
void StockCrowd::Place(CrowdAgent& agent, const Graph& graph, float x, float z) {
    dtCrowdAgent* ag = crowd_->getEditableAgent(agent.state_.value.index);
    const float p[3] = {x, graph.groundY, z};
    dtPolyRef ref = 0;
    float nearest[3] = {p[0], p[1], p[2]};
    graph.query->findNearestPoly(p, graph.searchHalf, graph.filter, &ref, nearest);
    ag->corridor.reset(ref, nearest);
    ag->boundary.reset();
    dtVcopy(ag->npos, nearest);
    ag->state = ref ? DT_CROWDAGENT_STATE_WALKING : DT_CROWDAGENT_STATE_INVALID;
    ag->topologyOptTime = 0;
    ag->nneis = 0;
}

void StockCrowd::Step(PathService& owner, const Graph& graph, int capacity, float dt, int frame) {
    const std::vector<CrowdAgent*>& agents = CrowdAgent::Active();
    const int needed = static_cast<int>(agents.size());
    if (!crowd_ || needed > capacity_) {
        // At least 1, since doubling 0 would never end. From 1024, 1500 bodies give 2048.
        int grown = std::max(capacity, 1);
        while (grown < needed) grown *= 2;
        if (!Reset(owner, graph, grown)) return;
    }
    for (CrowdAgent* a : agents) {
        CrowdAgent::State& st = a->state_.value;
        const Vector2 here = a->To2D(a->transform().position());
        st.delta = {};
        const dtCrowdAgentParams params = BodyParams(*a, st.hasTarget ? st.speedLimit : a->maxSpeed, tuned_);
        if (st.index < 0 || st.service != &owner) {
            const float p[3] = {here.x, graph.groundY, here.y};
            st.index = crowd_->addAgent(p, &params);
            // The crowd gave no slot: the body keeps a zero delta and the read-back loop skips it.
            if (st.index < 0) continue;
            st.service = &owner;
            Place(*a, graph, here.x, here.y);
        } else {
            const dtCrowdAgent* ag = crowd_->getAgent(st.index);
            if (Vector2::Distance(here, Flat(ag->npos)) > kTeleportTolerance ||
                ag->state == DT_CROWDAGENT_STATE_INVALID) {
                Place(*a, graph, here.x, here.y);
            }
        }
        // Taken from the transform, not the crowd, so delta includes the snap onto the mesh: from
        // 5.0, snapped to 4.8 and stepped to 4.9, it is -0.1.
        st.simPosition = here;
        crowd_->updateAgentParameters(st.index, &params);

        const Vector2 from = Flat(crowd_->getAgent(st.index)->npos);
        float vel[3] = {0, 0, 0};
        const Vector2 toTarget = st.target - from;
        const float dist = toTarget.magnitude();
        // Avoids dividing by a near-zero distance; a body at its target, or without one, requests
        // zero velocity.
        if (st.hasTarget && dist > 1e-4f) {
            float speed = std::min(st.desiredSpeed, st.speedLimit);
            // Keeps the body from overshooting: 0.05 away with dt 0.02, it requests at most 2.5.
            if (dt > 0) speed = std::min(speed, dist / dt);
            speed = std::max(speed, 0.f);
            vel[0] = toTarget.x / dist * speed;
            vel[2] = toTarget.y / dist * speed;
        }
        crowd_->requestMoveVelocity(st.index, vel);
    }

    if (dt > 0) crowd_->update(dt, nullptr);

    for (CrowdAgent* a : agents) {
        CrowdAgent::State& st = a->state_.value;
        if (st.index < 0 || st.service != &owner) continue;
        const dtCrowdAgent* ag = crowd_->getAgent(st.index);
        const Vector2 now = Flat(ag->npos);
        // An invalid body reports no movement.
        st.delta = ag->state == DT_CROWDAGENT_STATE_INVALID ? Vector2{} : now - st.simPosition;
        st.simPosition = now;
        st.velocity = Flat(ag->vel);
        st.stepFrame = frame;
    }
}

void StockCrowd::Remove(CrowdAgent& agent) {
    CrowdAgent::State& st = agent.state_.value;
    // An index of -1 means the agent holds no slot to give back.
    if (crowd_ && st.index >= 0) crowd_->removeAgent(st.index);
}

}  // namespace sf

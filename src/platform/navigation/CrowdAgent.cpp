/*
 * Keeps the list of enabled bodies and converts between world space and each body's movement
 * plane. SetTarget stores a goal in state_ for a later crowd step, and the getters turn the
 * results held there back into world vectors.
 */
#include "platform/navigation/CrowdAgent.h"

#include <algorithm>

#include "platform/engine/Time.h"
#include "platform/navigation/PathService.h"

namespace sf {

namespace {

std::vector<CrowdAgent*>& Registry() {
    static std::vector<CrowdAgent*> active;
    return active;
}

}  // namespace

const std::vector<CrowdAgent*>& CrowdAgent::Active() {
    return Registry();
}

void CrowdAgent::OnEnable() {
    Registry().push_back(this);
}

void CrowdAgent::OnDisable() {
    auto& r = Registry();
    // std::remove keeps the remaining bodies in their order, which is also the simulation's order.
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    // Has to come before the reset below, which drops the service pointer.
    if (state_.value.service) state_.value.service->RemoveAgent(*this);
    // A body that comes back starts over: no stale movement or target.
    state_.value = {};
}

void CrowdAgent::SetTarget(Vector3 target, float desiredSpeed, float maxSpeedLimit) {
    State& st = state_.value;
    st.target = To2D(target);
    st.hasTarget = true;
    st.desiredSpeed = std::max(0.f, desiredSpeed);
    st.speedLimit = std::max(0.f, maxSpeedLimit);
}

Vector3 CrowdAgent::CalculateMovementDelta(float deltaTime) const {
    const State& st = state_.value;
    // A delta left from an earlier frame counts as none, so it is not applied again when this
    // frame had no step for the body.
    if (deltaTime <= 0 || st.index < 0 || st.stepFrame != Time::frameCount()) return Vector3::zero();
    return To3D(st.delta, 0);
}

Vector3 CrowdAgent::velocity() const {
    return To3D(state_.value.velocity, 0);
}

Vector2 CrowdAgent::To2D(Vector3 v) const {
    return movementPlane == MovementPlane::XY ? Vector2{v.x, v.y} : Vector2{v.x, v.z};
}

Vector3 CrowdAgent::To3D(Vector2 p, float elevation) const {
    return movementPlane == MovementPlane::XY ? Vector3{p.x, p.y, elevation} : Vector3{p.x, elevation, p.y};
}

}  // namespace sf

/*
 * Turns a destination into walking: a path search fills vectorPath, SteerAlongPath picks a point
 * ahead on it, the crowd body answers with a displacement, and Move applies that to the transform.
 * Move also starts a new search once nextRepath has passed and none is pending; canSearchAgain
 * stays false from the request until the answer arrives or the component is disabled. A path is
 * claimed when it arrives and released when another replaces it or the component is disabled or
 * destroyed.
 */
#include "units/RVOAgentMovement.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/navigation/CrowdAgent.h"
#include "platform/navigation/Path.h"
#include "platform/navigation/Seeker.h"
#include "platform/physics/Physics.h"

namespace sf {

namespace {

// Where, as a fraction of the segment p1 -> p2, the line through it leaves the circle around
// `center` going forward. A degenerate segment steers straight at its end.
float LineCircleIntersectionFactor(Vector2 center, Vector2 p1, Vector2 p2, float radius) {
    const Vector2 segment = p2 - p1;
    const float length = segment.magnitude();
    if (length <= 0.00001f) return 1;
    const Vector2 direction = segment / length;
    const Vector2 fromCenter = p1 - center;
    const float dot = Vector2::Dot(fromCenter, direction);
    // With center (0, 0), radius 1 and a segment from (0, 0) to (4, 0), dot is 0, the discriminant
    // is 1 and the result is 0.25. When the line misses the circle, the clamp to 0 yields the
    // point of the line nearest the center.
    const float discriminant = std::max(0.0f, dot * dot - (fromCenter.sqrMagnitude() - radius * radius));
    return (-dot + std::sqrt(discriminant)) / length;
}

}  // namespace

sf::CrowdAgent* RVOAgentMovement::Controller() {
    if (controller == nullptr) controller = GetComponentInChildren<sf::CrowdAgent>(true);
    return controller;
}

sf::Seeker* RVOAgentMovement::GetSeeker() {
    if (seeker == nullptr) seeker = GetComponentInChildren<sf::Seeker>(true);
    return seeker;
}

void RVOAgentMovement::SetTarget(Vector3 target_, bool isRecalculate) {
    target = target_;
    if (isRecalculate) RecalculatePath();
}

void RVOAgentMovement::RecalculatePath() {
    // Cleared before StartPath, so an answer delivered inside that call would still leave it true.
    canSearchAgain = false;
    // Spread the searches of a crowd over time.
    nextRepath = Time::time() + repathRate * (Random::value() + 0.5f);
    Seeker* s = GetSeeker();
    if (s == nullptr) {
        // With no seeker no answer will come to reopen searching, so it is reopened here and Move
        // tries again after the interval.
        canSearchAgain = true;
        return;
    }
    s->StartPath(transform().position(), target, [this](Path& p) { OnPathComplete(p); });
}

void RVOAgentMovement::OnPathComplete(Path& p) {
    canSearchAgain = true;
    ReleasePath();
    p.Claim(this);
    path_.value = &p;
    wp = 0;
    if (p.error) {
        vectorPath.clear();
        // The failed path stays claimed, but the empty waypoint list keeps Move from steering
        // along it.
        return;
    }
    vectorPath = p.vectorPath;
    if (vectorPath.empty() || moveNextDist <= 0) return;
    // Skip the waypoints passed while the search ran: replay the way walked since the request.
    CrowdAgent* body = Controller();
    auto flat = [body](Vector3 v) { return body != nullptr ? body->To2D(v) : Vector2{v.x, v.z}; };
    const Vector3 p2 = transform().position();
    Vector3 p1 = p.startPoint;
    // Levelled to the current height so that climbing does not count as way walked.
    p1.y = p2.y;
    const float walked = Vector3::Distance(p1, p2);
    const int last = static_cast<int>(vectorPath.size()) - 1;
    const float reachSq = moveNextDist * moveNextDist;
    // Samples lie closer together than the reach radius, so the replay does not jump over
    // waypoints: with moveNextDist 1 and 2 units walked they fall at 0, 0.6, 1.2 and 1.8.
    for (float t = 0; t <= walked; t += moveNextDist * 0.6f) {
        const Vector3 q = walked > 0 ? p1 + (p2 - p1) * (t / walked) : p1;
        // Cancels the first increment of the inner loop, so the current waypoint is tested again
        // at each sample and wp never moves back.
        --wp;
        do {
            ++wp;
        } while (flat(q - vectorPath[static_cast<size_t>(wp)]).sqrMagnitude() < reachSq && wp != last);
    }
}

void RVOAgentMovement::OnDisable() {
    canSearchAgain = true;
    // A parked soldier would otherwise hold its last answer for as long as it waits in the pool.
    ReleasePath();
    vectorPath.clear();
    wp = 0;
}

void RVOAgentMovement::ClearVectorPath() {
    vectorPath.clear();
}

void RVOAgentMovement::Move(Vector3 pos) {
    if (!canMove) return;
    if (Time::time() >= nextRepath && canSearchAgain) RecalculatePath();
    CrowdAgent* body = Controller();
    if (body == nullptr) return;
    if (vectorPath.size() >= 2) {
        const Steering steering = SteerAlongPath(pos);
        body->SetTarget(steering.target, steering.desiredSpeed, maxSpeed);
    } else {
        // Fewer than two waypoints make no segment to follow, so the body is given its own place
        // as target.
        body->SetTarget(pos, maxSpeed, maxSpeed);
    }
    const float dt = Time::deltaTime();
    const Vector3 delta = body->CalculateMovementDelta(dt);
    Vector3 next = pos + delta;

    if (enableRotation && dt > 0 && delta.magnitude() / dt > 0.01f) {
        const Vector3 up = body->To3D(Vector2::zero(), 1);
        Quaternion facing = Quaternion::LookRotation(delta, up);
        if (body->movementPlane == MovementPlane::XY) facing = facing * Quaternion::Euler(-90, 180, 0);
        // rotationSpeed is a blend rate, not degrees per second: at 10 and a dt of 0.02 the turn
        // covers 0.2 of what is left, and at 360 it completes within any frame of 1/360 second or
        // longer.
        transform().SetRotation(
            Quaternion::Slerp(transform().rotation(), facing, std::min(1.0f, dt * rotationSpeed)));
    }
    if (body->movementPlane == MovementPlane::XZ) {
        RaycastHit hit;
        // The ray runs from 1 above the new place to 1 below it; with no ground in that span the
        // height stays as the crowd body left it.
        if (Physics::Raycast(next + Vector3::up(), Vector3::down(), hit, 2, groundMask)) next.y = hit.point.y;
    }
    transform().SetPosition(next);
}

RVOAgentMovement::Steering RVOAgentMovement::SteerAlongPath(Vector3 pos) {
    CrowdAgent* body = Controller();
    auto flat = [body](Vector3 v) { return body != nullptr ? body->To2D(v) : Vector2{v.x, v.z}; };
    const int last = static_cast<int>(vectorPath.size()) - 1;
    auto at = [this](int i) { return vectorPath[static_cast<size_t>(i)]; };
    const float reachSq = moveNextDist * moveNextDist;
    // The segment steered along runs from wp - 1 to wp, so wp must end up between 1 and last. That
    // is why index 0 is stepped over even when it is not reached, and why two waypoints are
    // required.
    wp = std::clamp(wp, 0, last);
    while ((wp != last && flat(pos - at(wp)).sqrMagnitude() < reachSq) || wp == 0) ++wp;

    const Vector3 p1 = at(wp - 1);
    const Vector3 p2 = at(wp);
    const float t = Mathf::Clamp01(LineCircleIntersectionFactor(flat(pos), flat(p1), flat(p2), moveNextDist));
    const Vector3 w = Vector3::Lerp(p1, p2, t);

    float remaining = flat(w - pos).magnitude() + flat(p2 - w).magnitude();
    for (int i = wp; i < last; ++i) remaining += flat(at(i + 1) - at(i)).magnitude();

    const float slow = slowdownDistance > 0 ? std::min(1.0f, remaining / slowdownDistance) : 1.0f;
    // The target lies in the direction of w but as far off as the whole way left, so the body does
    // not take each waypoint for the end. With slowdownDistance 1 and 0.5 left, the desired speed
    // is half of maxSpeed.
    return {pos + (w - pos).normalized() * remaining, slow * maxSpeed};
}

void RVOAgentMovement::ReleasePath() {
    if (path_.value != nullptr) path_.value->Release(this);
    path_.value = nullptr;
}

void RVOAgentMovement::OnDestroy() {
    ReleasePath();
}

void RVOAgentMovement::RemapReferences(const CloneMap& map) {
    controller = map.Map(controller);
    seeker = map.Map(seeker);
}

}  // namespace sf

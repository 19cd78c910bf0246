/*
 * Measures angles between 3D vectors and turns one towards another along the arc. RotateTowards
 * and Slerp split each input into a length and a unit direction, turn the direction with a
 * quaternion about the axis perpendicular to both, and change the length separately. Inputs
 * without a usable direction, or directions almost alike, take a straight-line path instead, since
 * no axis can be derived from them.
 */
#include "platform/math/Vector3.h"

#include <cmath>
#include <limits>

#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"

namespace sf {

namespace {

float MoveLength(float current, float target, float maxDelta) {
    return Mathf::MoveTowards(current, target, maxDelta);
}

// Any unit vector perpendicular to v (v unit).
Vector3 AnyPerpendicular(Vector3 v) {
    // Crossing with a nearly parallel vector would give almost zero, so up replaces right once v
    // lies mostly along x.
    Vector3 other = std::fabs(v.x) < 0.9f ? Vector3::right() : Vector3::up();
    return Vector3::Cross(v, other).normalized();
}

}  // namespace

float Vector3::Angle(Vector3 from, Vector3 to) {
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    return Mathf::Acos(Dot(from, to) / denominator) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    // The cross product supplies only the side: forward to right gives (0, 1, 0), which is
    // positive against up.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    float currentLength = current.magnitude();
    float targetLength = target.magnitude();
    if (currentLength <= kNormalizeMin || targetLength <= kNormalizeMin) {
        return MoveTowards(current, target, maxMagnitudeDelta);
    }
    Vector3 from = current / currentLength;
    Vector3 to = target / targetLength;
    float dot = Dot(from, to);
    if (dot > 1.0f - 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
    float angle = Mathf::Acos(dot);
    // Exactly opposite: every perpendicular axis is as short, pick one.
    Vector3 axis = dot < -1.0f + 1e-6f ? AnyPerpendicular(from) : Cross(from, to).normalized();
    // Capping at the full angle stops the turn at the target. AngleAxis takes degrees, hence the
    // conversion from radians.
    Quaternion turn = Quaternion::AngleAxis(Mathf::Min(maxRadiansDelta, angle) * Mathf::Rad2Deg, axis);
    return (turn * from) * MoveLength(currentLength, targetLength, maxMagnitudeDelta);
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    float aLength = a.magnitude();
    float bLength = b.magnitude();
    if (aLength <= kNormalizeMin || bLength <= kNormalizeMin) return LerpUnclamped(a, b, t);
    Vector3 from = a / aLength;
    Vector3 to = b / bLength;
    // Length changes linearly while the direction turns: lengths 2 and 4 at t = 0.5 give 3.
    float length = aLength + (bLength - aLength) * t;
    float dot = Dot(from, to);
    if (dot > 1.0f - 1e-6f) return LerpUnclamped(from, to, t).normalized() * length;
    Vector3 axis = dot < -1.0f + 1e-6f ? AnyPerpendicular(from) : Cross(from, to).normalized();
    Quaternion turn = Quaternion::AngleAxis(Mathf::Acos(dot) * t * Mathf::Rad2Deg, axis);
    return (turn * from) * length;
}

}  // namespace sf

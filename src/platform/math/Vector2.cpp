/*
 * Length, interpolation, stepping and comparison for 2D vectors. Distance and normalising both go
 * through the magnitude, clamping a length goes through normalising, and the clamped lerp limits t
 * before handing over to the unclamped one. No state is kept between calls.
 */
#include "platform/math/Vector2.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace sf {

namespace {
// Shorter vectors have no reliable direction.
constexpr float kNormalizeMin = 1e-5f;
}  // namespace

float Vector2::magnitude() const {
    return std::sqrt(sqrMagnitude());
}

Vector2 Vector2::normalized() const {
    float length = magnitude();
    return length > kNormalizeMin ? *this / length : zero();
}

float Vector2::Distance(Vector2 a, Vector2 b) {
    return (a - b).magnitude();
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
    Vector2 delta = target - current;
    float sqrDistance = delta.sqrMagnitude();
    // From (0, 0) to (3, 4) with maxDelta 2, 25 is above 4, so the step below is (0.6, 0.8) * 2 =
    // (1.2, 1.6).
    if (sqrDistance == 0.0f || (maxDelta >= 0.0f && sqrDistance <= maxDelta * maxDelta)) return target;
    return current + delta / std::sqrt(sqrDistance) * maxDelta;
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
    if (v.sqrMagnitude() > maxLength * maxLength) return v.normalized() * maxLength;
    return v;
}

bool Vector2::Approximately(Vector2 a, Vector2 b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

}  // namespace sf

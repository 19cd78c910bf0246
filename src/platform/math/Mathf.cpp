/*
 * Scalar helpers for rounding, wrapping, angles and smoothing, plus thin wrappers over the
 * standard maths functions. The angle functions build on each other: Repeat wraps a difference,
 * DeltaAngle makes it the shortest signed turn, and LerpAngle and MoveTowardsAngle apply part of
 * it. No state is kept here; SmoothDamp's velocity belongs to the caller.
 */
#include "platform/math/Mathf.h"

#include <cmath>

namespace sf {

namespace {

// Float to int without undefined behaviour: NaN gives 0, out-of-range values saturate.
int SaturateToInt(float v) {
    if (std::isnan(v)) return 0;
    // The limit is 2^31 because the largest int has no exact float and would round up to it.
    if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

bool Mathf::Approximately(float a, float b) {
    // 1000 and 1000.0005 match, as the tolerance there is about 0.001. Near zero the fixed floor
    // takes over.
    float scale = Max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < Max(1e-6f * scale, Epsilon * 8.0f);
}

float Mathf::Round(float v) {
    // Explicit rather than rint/nearbyint so the global rounding mode cannot change the result.
    if (!std::isfinite(v)) return v;
    float lower = std::floor(v);
    float fraction = v - lower;  // exact for floats
    if (fraction < 0.5f) return lower;
    if (fraction > 0.5f) return lower + 1.0f;
    // An exact half goes to the even neighbour: -2.5 has lower -3, which is odd, so the result is
    // -2.
    return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

int Mathf::RoundToInt(float v) {
    return SaturateToInt(Round(v));
}

int Mathf::FloorToInt(float v) {
    return SaturateToInt(std::floor(v));
}

int Mathf::CeilToInt(float v) {
    return SaturateToInt(std::ceil(v));
}

float Mathf::Repeat(float t, float length) {
    // A zero or negative length has no period; 0 instead of NaN keeps callers' state finite.
    if (!(length > 0.0f)) return 0.0f;
    // Flooring wraps negatives upwards: -30 with length 360 gives 330. The clamp absorbs rounding
    // error at the ends.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // With length 3, t = 4 gives 3 - |4 - 3| = 2, on the way back down.
    return length - std::fabs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped difference is 340, which becomes -20. An exact half turn stays
    // +180.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::LerpAngle(float a, float b, float t) {
    // The result is not wrapped: halfway from 350 to 10 is 360.
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    // Within reach, target is returned as given, not as the equivalent angle next to current.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // A paused frame moves nothing; dividing by its zero step would turn the velocity into NaN.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) without calling the library.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // Limits the distance the spring acts on, and so its speed. The working target moves to match,
    // while originalTarget is kept for the overshoot test.
    float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((originalTarget - current > 0.0f) == (result > originalTarget)) {
        result = originalTarget;
        currentVelocity = 0.0f;
    }
    return result;
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // Flat at both ends: t = 0.25 becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Mathf::Pow(float v, float p) {
    return std::pow(v, p);
}

float Mathf::Exp(float v) {
    return std::exp(v);
}

float Mathf::Log(float v) {
    return std::log(v);
}

float Mathf::Sin(float radians) {
    return std::sin(radians);
}

float Mathf::Cos(float radians) {
    return std::cos(radians);
}

float Mathf::Tan(float radians) {
    return std::tan(radians);
}

float Mathf::Atan(float v) {
    return std::atan(v);
}

float Mathf::Atan2(float y, float x) {
    return std::atan2(y, x);
}

float Mathf::Asin(float v) {
    return std::asin(Clamp(v, -1.0f, 1.0f));
}

float Mathf::Acos(float v) {
    return std::acos(Clamp(v, -1.0f, 1.0f));
}

}  // namespace sf

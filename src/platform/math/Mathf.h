#pragma once

#include <cmath>
#include <limits>

namespace sf {

// Scalar helpers on the engine's conventions; angles are degrees unless a name says otherwise.
// The small ones are inline; those calling the maths library stay in Mathf.cpp, so a call with
// constant arguments is not folded by the compiler to a value the library would round otherwise.
struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // Smallest positive (denormal) float.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static float Clamp(float v, float min, float max) {
        if (v < min) return min;
        if (v > max) return max;
        return v;
    }
    static int Clamp(int v, int min, int max) {
        if (v < min) return min;
        if (v > max) return max;
        return v;
    }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    // t is clamped to 0..1.
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where v lies between a and b, clamped to 0..1; 0 when a == b.
    static float InverseLerp(float a, float b, float v) {
        if (a == b) return 0.0f;
        return Clamp01((v - a) / (b - a));
    }
    static float MoveTowards(float current, float target, float maxDelta) {
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    // Equal within a tolerance scaled to the larger magnitude.
    static bool Approximately(float a, float b);

    // Halves round to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2.
    static float Round(float v);
    static int RoundToInt(float v);
    static int FloorToInt(float v);
    static int CeilToInt(float v);
    static float Floor(float v) { return std::floor(v); }
    static float Ceil(float v) { return std::ceil(v); }

    // 1 for zero and positive, -1 for negative.
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
    static float Abs(float v) { return std::fabs(v); }
    static int Abs(int v) { return v < 0 ? -v : v; }
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int Min(int a, int b) { return a < b ? a : b; }
    static int Max(int a, int b) { return a > b ? a : b; }

    // Wraps t into 0..length (never negative).
    static float Repeat(float t, float length);
    // Bounces t between 0 and length.
    static float PingPong(float t, float length);
    // Shortest difference from current to target, -180..180.
    static float DeltaAngle(float current, float target);
    static float LerpAngle(float a, float b, float t);
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    // Critically damped spring towards target; currentVelocity carries over between calls.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    static float SmoothStep(float from, float to, float t);

    static float Sqrt(float v) { return std::sqrt(v); }
    static float Pow(float v, float p);
    static float Exp(float v);
    static float Log(float v);
    // Trigonometry in radians, as in the standard library.
    static float Sin(float radians);
    static float Cos(float radians);
    static float Tan(float radians);
    static float Atan(float v);
    static float Atan2(float y, float x);
    // Arguments outside -1..1 are clamped rather than giving NaN.
    static float Asin(float v);
    static float Acos(float v);
};

}  // namespace sf

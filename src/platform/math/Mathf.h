#pragma once

#include <limits>

namespace sf {

// Scalar helpers on the engine's conventions; angles are degrees unless a name says otherwise.
struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // Smallest positive (denormal) float.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static float Clamp(float v, float min, float max);
    static int Clamp(int v, int min, int max);
    static float Clamp01(float v);
    // t is clamped to 0..1.
    static float Lerp(float a, float b, float t);
    static float LerpUnclamped(float a, float b, float t);
    // Where v lies between a and b, clamped to 0..1; 0 when a == b.
    static float InverseLerp(float a, float b, float v);
    static float MoveTowards(float current, float target, float maxDelta);
    // Equal within a tolerance scaled to the larger magnitude.
    static bool Approximately(float a, float b);

    // Halves round to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2.
    static float Round(float v);
    static int RoundToInt(float v);
    static int FloorToInt(float v);
    static int CeilToInt(float v);
    static float Floor(float v);
    static float Ceil(float v);

    // 1 for zero and positive, -1 for negative.
    static float Sign(float v);
    static float Abs(float v);
    static int Abs(int v);
    static float Min(float a, float b);
    static float Max(float a, float b);
    static int Min(int a, int b);
    static int Max(int a, int b);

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

    static float Sqrt(float v);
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

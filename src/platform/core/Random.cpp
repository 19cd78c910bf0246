#include "platform/core/Random.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace sf {

namespace {
// PCG32 (O'Neill): 64-bit LCG state, xorshift-rotate output. The stream is fixed so a seed alone
// fixes the sequence.
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kStream = 54;
constexpr float kTwoPi = 2.0f * Mathf::PI;
}  // namespace

RandomSource::RandomSource(uint64_t seed) {
    Seed(seed);
}

void RandomSource::Seed(uint64_t seed) {
    state_ = 0;
    increment_ = (kStream << 1u) | 1u;
    NextUInt();
    state_ += seed;
    NextUInt();
}

uint32_t RandomSource::NextUInt() {
    uint64_t old = state_;
    state_ = old * kMultiplier + increment_;
    auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rotation = static_cast<uint32_t>(old >> 59u);
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

uint32_t RandomSource::NextBelow(uint32_t bound) {
    if (bound == 0) return 0;
    // Reject the low values that would make the modulo favour small results.
    uint32_t threshold = (0u - bound) % bound;
    for (;;) {
        uint32_t r = NextUInt();
        if (r >= threshold) return r % bound;
    }
}

double RandomSource::NextDouble() {
    uint64_t high = NextUInt() >> 5;  // 27 bits
    uint64_t low = NextUInt() >> 6;   // 26 bits
    return static_cast<double>((high << 26) | low) * (1.0 / 9007199254740992.0);
}

float RandomSource::Value() {
    // 24 bits fit a float exactly, so 0 and 1 are both reachable and every step is equal.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

int RandomSource::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + NextBelow(span));
}

float RandomSource::Range(float minInclusive, float maxInclusive) {
    float value = minInclusive + (maxInclusive - minInclusive) * Value();
    // Rounding may step a hair past an end; keep the promise of the bounds.
    float low = Mathf::Min(minInclusive, maxInclusive);
    float high = Mathf::Max(minInclusive, maxInclusive);
    return Mathf::Clamp(value, low, high);
}

Vector2 RandomSource::InsideUnitCircle() {
    // The square root spreads points evenly over the area rather than crowding the centre.
    float radius = std::sqrt(Value());
    float angle = Value() * kTwoPi;
    return Vector2(std::cos(angle), std::sin(angle)) * radius;
}

Vector3 RandomSource::InsideUnitSphere() {
    return OnUnitSphere() * std::cbrt(Value());
}

Vector3 RandomSource::OnUnitSphere() {
    // Uniform height on the axis gives uniform area on the sphere.
    float z = Range(-1.0f, 1.0f);
    float angle = Value() * kTwoPi;
    float ring = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
    return {ring * std::cos(angle), ring * std::sin(angle), z};
}

void Random::InitState(uint64_t seed) {
    Source().Seed(seed);
}

RandomSource& Random::Source() {
    static RandomSource source;
    return source;
}

float Random::value() {
    return Source().Value();
}

int Random::Range(int minInclusive, int maxExclusive) {
    return Source().Range(minInclusive, maxExclusive);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return Source().Range(minInclusive, maxInclusive);
}

Vector2 Random::insideUnitCircle() {
    return Source().InsideUnitCircle();
}

Vector3 Random::insideUnitSphere() {
    return Source().InsideUnitSphere();
}

Vector3 Random::onUnitSphere() {
    return Source().OnUnitSphere();
}

}  // namespace sf

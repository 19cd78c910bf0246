#pragma once

#include <cstdint>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace sf {

// A seeded generator (PCG32) of our own, so a seed gives the same numbers on every platform and
// library version. A value type: a copy continues the same sequence independently.
class RandomSource {
public:
    explicit RandomSource(uint64_t seed = 0x5eed);

    void Seed(uint64_t seed);
    uint32_t NextUInt();
    // Unbiased integer in 0..bound-1; 0 when bound is 0.
    uint32_t NextBelow(uint32_t bound);
    // 0 inclusive .. 1 exclusive, 53 random bits.
    double NextDouble();

    // 0..1, both ends included.
    float Value();
    // minInclusive..maxExclusive-1; minInclusive when maxExclusive <= minInclusive.
    int Range(int minInclusive, int maxExclusive);
    // Both ends included; order of the arguments does not matter.
    float Range(float minInclusive, float maxInclusive);
    Vector2 InsideUnitCircle();
    Vector3 InsideUnitSphere();
    Vector3 OnUnitSphere();

    bool operator==(const RandomSource&) const = default;

private:
    uint64_t state_ = 0;
    uint64_t increment_ = 0;
};

// The engine's one shared source; a run seeded with --seed S is reproducible.
class Random {
public:
    static void InitState(uint64_t seed);
    static RandomSource& Source();

    static float value();
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
};

}  // namespace sf

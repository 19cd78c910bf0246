#pragma once

#include "platform/math/Vector2.h"

namespace sf {

// A half-plane of velocities: those on the left of the line through point along direction
// (a unit vector) are allowed.
struct HalfPlane {
    Vector2 point;
    Vector2 direction;
};

// The small linear programs that pick a velocity inside a set of half-planes and a speed disc.
namespace HalfPlanes {

inline float Det(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

// The velocity within the disc of radius that satisfies lines[0..count) and is closest to
// preferred (or, with preferredIsDirection, furthest along that unit direction). Returns count on
// success, or the index of the first line that could not be met (result is then the best velocity
// for the lines before it).
int Solve(const HalfPlane* lines, int count, float radius, Vector2 preferred, bool preferredIsDirection,
          Vector2& result);

// For when Solve fails at line failed: keeps lines[0..hardCount) and moves the rest outward as
// little as needed, the same for all, to make room; result starts as Solve's answer.
void Relax(const HalfPlane* lines, int count, int hardCount, int failed, float radius, Vector2& result);

}  // namespace HalfPlanes

}  // namespace sf

/*
 * Finds a velocity inside a speed disc and a set of half-planes by adding the lines one at a time.
 * Solve keeps its answer while a new line is met and otherwise searches along that line with
 * SolveOnLine. When no velocity meets them all, Relax starts from Solve's answer and the failed
 * index and calls Solve again on lines derived from pairs of soft ones.
 */
#include "platform/navigation/HalfPlanes.h"

#include <algorithm>
#include <cmath>

#include "platform/navigation/LocalAvoidance.h"
#include "platform/navigation/ScratchArray.h"

namespace sf::HalfPlanes {

namespace {

// For unit directions the determinant is the sine of the angle between them; below this the lines
// count as parallel, which keeps the divisions by it bounded.
constexpr float kParallel = 1e-5f;

// Best point on line lineNo that keeps lines[0..lineNo) and the disc.
bool SolveOnLine(const HalfPlane* lines, int lineNo, float radius, Vector2 preferred, bool preferredIsDirection,
                 Vector2& result) {
    const HalfPlane& line = lines[lineNo];
    const float along = Vector2::Dot(line.point, line.direction);
    // The disc cuts the line at t = -along ± root: with point (0,3), direction (1,0) and radius 5
    // this is 25 - 9 = 16, so t runs from -4 to 4.
    const float discriminant = along * along + radius * radius - line.point.sqrMagnitude();
    if (discriminant < 0) return false;  // the line misses the disc
    const float root = std::sqrt(discriminant);
    float tLeft = -along - root;
    float tRight = -along + root;
    for (int i = 0; i < lineNo; ++i) {
        const float denominator = Det(line.direction, lines[i].direction);
        const float numerator = Det(lines[i].direction, line.point - lines[i].point);
        if (std::fabs(denominator) <= kParallel) {
            if (numerator < 0) return false;  // parallel and wholly outside line i
            continue;
        }
        const float t = numerator / denominator;
        // The sign tells which end line i cuts: if it passes through (2,0) along (0,1), the line
        // above has denominator 1 and numerator 2, so tRight drops from 4 to 2.
        if (denominator >= 0) {
            tRight = std::min(tRight, t);
        } else {
            tLeft = std::max(tLeft, t);
        }
        if (tLeft > tRight) return false;
    }
    float t = 0;
    if (preferredIsDirection) {
        t = Vector2::Dot(preferred, line.direction) > 0 ? tRight : tLeft;
    } else {
        t = std::clamp(Vector2::Dot(line.direction, preferred - line.point), tLeft, tRight);
    }
    result = line.point + line.direction * t;
    return true;
}

}  // namespace

int Solve(const HalfPlane* lines, int count, float radius, Vector2 preferred, bool preferredIsDirection,
          Vector2& result) {
    if (preferredIsDirection) {
        result = preferred * radius;
    } else if (preferred.sqrMagnitude() > radius * radius) {
        result = preferred * (radius / std::sqrt(preferred.sqrMagnitude()));
    } else {
        result = preferred;
    }
    for (int i = 0; i < count; ++i) {
        if (Det(lines[i].direction, lines[i].point - result) <= 0) continue;  // already met
        const Vector2 before = result;
        if (!SolveOnLine(lines, i, radius, preferred, preferredIsDirection, result)) {
            result = before;
            return i;
        }
    }
    return count;
}

void Relax(const HalfPlane* lines, int count, int hardCount, int failed, float radius, Vector2& result) {
    ScratchArray<HalfPlane, LocalAvoidance::kMaxLines> room;
    HalfPlane* projected = room.data();
    // The hard lines lead every projected set unchanged: copied once.
    for (int h = 0; h < hardCount; ++h) projected[h] = lines[h];
    float distance = 0;  // how far the worst soft line is broken so far
    for (int i = failed; i < count; ++i) {
        // Directions are unit vectors, so this is how far result lies on the forbidden side; lines
        // broken no worse than the worst so far need no work.
        if (Det(lines[i].direction, lines[i].point - result) <= distance) continue;
        int n = hardCount;
        for (int j = hardCount; j < i; ++j) {
            HalfPlane line;
            const float determinant = Det(lines[i].direction, lines[j].direction);
            if (std::fabs(determinant) <= kParallel) {
                if (Vector2::Dot(lines[i].direction, lines[j].direction) > 0) continue;  // same way
                // Opposite lines are broken equally halfway: for y >= 2 against y <= 0 that is y =
                // 1, each off by 1.
                line.point = (lines[i].point + lines[j].point) * 0.5f;
            } else {
                line.point = lines[i].point +
                             lines[i].direction *
                                 (Det(lines[j].direction, lines[i].point - lines[j].point) / determinant);
            }
            // Left of this direction, line j is broken no more than line i, so pushing toward line
            // i cannot make an earlier soft line the worst.
            const Vector2 d = lines[j].direction - lines[i].direction;
            const float len = std::sqrt(d.sqrMagnitude());
            if (len <= kParallel) continue;
            line.direction = d / len;
            projected[n++] = line;
        }
        const Vector2 before = result;
        const Vector2 outward{-lines[i].direction.y, lines[i].direction.x};
        // Failing here can only come from rounding: keep the last answer.
        if (Solve(projected, n, radius, outward, true, result) < n) result = before;
        distance = Det(lines[i].direction, lines[i].point - result);
    }
}

}  // namespace sf::HalfPlanes

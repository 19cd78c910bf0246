/*
 * Chooses each body's next velocity from half-planes set by nearby walls and bodies. Begin builds
 * the neighbour grid and, given a pool, starts the job on it; Finish waits for the pool or runs
 * the whole job itself, so newVelocity is complete only after Finish. For each body, NewVelocity
 * collects wall lines, then body lines, solves for the velocity nearest the preferred one and
 * limits the change. The job holds pointers to the bodies and walls, so both must stay alive and
 * their inputs unchanged between the two calls.
 */
#include "platform/navigation/LocalAvoidance.h"

#include <algorithm>
#include <cmath>

#include "platform/navigation/ScratchArray.h"
#include "platform/system/WorkerPool.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sf {

namespace {

constexpr int kChunk = 16;  // bodies per job piece: enough work to pay for the hand-off
constexpr float kLookMargin = 0.06f;  // how much further than last step's farthest neighbour to look first

float Length(Vector2 v) {
    return std::sqrt(v.sqrMagnitude());
}

Vector2 ClosestOnSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float lengthSq = ab.sqrMagnitude();
    // A segment of no length would divide by zero below; either end is the answer.
    if (lengthSq <= 0) return a;
    // The clamp keeps the point between the ends: for a = (0,0), b = (4,0) and p = (6,3), 24 / 16
    // = 1.5 becomes 1, which gives b.
    const float t = std::clamp(Vector2::Dot(p - a, ab) / lengthSq, 0.f, 1.f);
    return a + ab * t;
}

// The half-plane that keeps the relative velocity out of the velocity obstacle of a disc at
// relative position rel, with `share` of the change taken by this body.
HalfPlane BodyLine(Vector2 rel, Vector2 relVelocity, float combinedRadius, Vector2 ownVelocity, float share,
                   float invHorizon, float invStep) {
    const float distSq = rel.sqrMagnitude();
    const float radiusSq = combinedRadius * combinedRadius;
    HalfPlane line;
    Vector2 u;
    if (distSq > radiusSq) {
        const Vector2 w = relVelocity - rel * invHorizon;  // from the cut-off circle's centre
        const float wLengthSq = w.sqrMagnitude();
        const float along = Vector2::Dot(w, rel);
        // True when w points back toward this body steeply enough that the round end of the
        // obstacle is nearer than its sides. The strict along < 0 also rules out a zero w, so the
        // division by wLength is sound.
        if (along < 0 && along * along > radiusSq * wLengthSq) {
            // Nearest the cut-off circle.
            const float wLength = std::sqrt(wLengthSq);
            const Vector2 unitW = w / wLength;
            line.direction = {unitW.y, -unitW.x};
            // Positive when the velocity must change, negative when there is room to spare. With
            // rel (4,0), radius 1, invHorizon 0.5 and relative velocity (1,0), w is (-1,0) and u
            // is (0.5,0): the closing speed may still grow to 1.5.
            u = unitW * (combinedRadius * invHorizon - wLength);
        } else {
            // Nearest one of the cone's legs.
            const float leg = std::sqrt(distSq - radiusSq);
            // The side of rel on which w lies picks the leg. For rel (5,0) and radius 3, leg is 4
            // and the directions are (0.8,0.6) on the left and (-0.8,0.6) on the right; the right
            // one is reversed so that the allowed side is on the left of both.
            if (HalfPlanes::Det(rel, w) > 0) {
                line.direction = Vector2{rel.x * leg - rel.y * combinedRadius, rel.x * combinedRadius + rel.y * leg} /
                                 distSq;
            } else {
                line.direction = -Vector2{rel.x * leg + rel.y * combinedRadius, -rel.x * combinedRadius + rel.y * leg} /
                                 distSq;
            }
            // The legs pass through zero relative velocity, so projecting onto the direction gives
            // the nearest point on the leg.
            u = line.direction * Vector2::Dot(relVelocity, line.direction) - relVelocity;
        }
    } else {
        // Already overlapping: part within this step.
        const Vector2 w = relVelocity - rel * invStep;
        const float wLength = Length(w);
        // With no usable direction a fixed one is taken, which avoids dividing by zero.
        const Vector2 unitW = wLength > 1e-6f ? w / wLength : Vector2{0, -1};
        line.direction = {unitW.y, -unitW.x};
        // For rel (1,0), radius 2, invStep 10 and no relative velocity, u is (-10,0): over a step
        // of 0.1 that is the 1 unit of overlap.
        u = unitW * (combinedRadius * invStep - wLength);
    }
    line.point = ownVelocity + u * share;
    return line;
}

#if defined(__SSE2__)
// BodyLine for four neighbours j[0..4) of a body at p moving at own: every lane works all three
// cases with the scalar code's operations in its order and keeps its own, so the lines are the
// same bits. Values go in and out through registers: a line is four floats, a transposed lane.
void BodyLinesX4(const CrowdBodies& bodies, const int* j, Vector2 p, Vector2 own, float ownRadius, float invHorizon,
                 float invStep, HalfPlane* out) {
    // The stores at the end write each line as four packed floats, which holds only for this
    // layout.
    static_assert(sizeof(HalfPlane) == 4 * sizeof(float) && sizeof(Vector2) == 2 * sizeof(float));
    auto pair = [](Vector2 low, Vector2 high) {
        return _mm_setr_ps(low.x, low.y, high.x, high.y);
    };
    auto at = [j](const auto& v, int lane) { return v[static_cast<std::size_t>(j[lane])]; };
    // A row per neighbour, (rel.x, rel.y, relVelocity.x, relVelocity.y), turned into a value per lane.
    __m128 rx = _mm_sub_ps(pair(at(bodies.position, 0), own), pair(p, at(bodies.velocity, 0)));
    __m128 ry = _mm_sub_ps(pair(at(bodies.position, 1), own), pair(p, at(bodies.velocity, 1)));
    __m128 vx = _mm_sub_ps(pair(at(bodies.position, 2), own), pair(p, at(bodies.velocity, 2)));
    __m128 vy = _mm_sub_ps(pair(at(bodies.position, 3), own), pair(p, at(bodies.velocity, 3)));
    // Up to here each of the four names holds one neighbour's row; from here rx, ry, vx and vy
    // hold what they say, one neighbour per lane.
    _MM_TRANSPOSE4_PS(rx, ry, vx, vy);
    const __m128 cr = _mm_add_ps(_mm_set1_ps(ownRadius), _mm_setr_ps(at(bodies.radius, 0), at(bodies.radius, 1),
                                                                      at(bodies.radius, 2), at(bodies.radius, 3)));
    auto shareOf = [&](int lane) { return at(bodies.held, lane) ? 1.f : 0.5f; };
    const __m128 share = _mm_setr_ps(shareOf(0), shareOf(1), shareOf(2), shareOf(3));
    const __m128 invH = _mm_set1_ps(invHorizon), invS = _mm_set1_ps(invStep);
    const __m128 zero = _mm_setzero_ps();
    const __m128 sign = _mm_set1_ps(-0.f);
    // Flipping the sign bit matches the scalar minus for zeros too, where 0 - v would turn +0 into
    // +0 instead of -0.
    auto negate = [sign](__m128 v) { return _mm_xor_ps(v, sign); };
    // Masks are all ones or all zeros per lane, so this takes a where the mask is set and b
    // elsewhere, bit for bit.
    auto pick = [](__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); };

    const __m128 distSq = _mm_add_ps(_mm_mul_ps(rx, rx), _mm_mul_ps(ry, ry));
    const __m128 radiusSq = _mm_mul_ps(cr, cr);
    const __m128 outside = _mm_cmpgt_ps(distSq, radiusSq);

    // Outside: w from the cut-off circle's centre.
    const __m128 wx = _mm_sub_ps(vx, _mm_mul_ps(rx, invH)), wy = _mm_sub_ps(vy, _mm_mul_ps(ry, invH));
    const __m128 wLengthSq = _mm_add_ps(_mm_mul_ps(wx, wx), _mm_mul_ps(wy, wy));
    const __m128 along = _mm_add_ps(_mm_mul_ps(wx, rx), _mm_mul_ps(wy, ry));
    const __m128 nearCircle = _mm_and_ps(
        _mm_cmplt_ps(along, zero), _mm_cmpgt_ps(_mm_mul_ps(along, along), _mm_mul_ps(radiusSq, wLengthSq)));
    // ... nearest the cut-off circle.
    const __m128 wLength = _mm_sqrt_ps(wLengthSq);
    // A lane with zero w gives NaN here, and an overlapping one can give NaN in leg below. Neither
    // reaches the result: zero w fails the along < 0 test, and overlapping lanes are dropped by
    // the outside mask.
    const __m128 cux = _mm_div_ps(wx, wLength), cuy = _mm_div_ps(wy, wLength);
    const __m128 cScale = _mm_sub_ps(_mm_mul_ps(cr, invH), wLength);
    // ... nearest a leg.
    const __m128 leg = _mm_sqrt_ps(_mm_sub_ps(distSq, radiusSq));
    const __m128 left = _mm_cmpgt_ps(_mm_sub_ps(_mm_mul_ps(rx, wy), _mm_mul_ps(ry, wx)), zero);
    const __m128 leftX = _mm_div_ps(_mm_sub_ps(_mm_mul_ps(rx, leg), _mm_mul_ps(ry, cr)), distSq);
    const __m128 leftY = _mm_div_ps(_mm_add_ps(_mm_mul_ps(rx, cr), _mm_mul_ps(ry, leg)), distSq);
    const __m128 rightX = _mm_div_ps(negate(_mm_add_ps(_mm_mul_ps(rx, leg), _mm_mul_ps(ry, cr))), distSq);
    const __m128 rightY = _mm_div_ps(negate(_mm_add_ps(_mm_mul_ps(negate(rx), cr), _mm_mul_ps(ry, leg))), distSq);
    const __m128 legX = pick(left, leftX, rightX), legY = pick(left, leftY, rightY);
    const __m128 legDot = _mm_add_ps(_mm_mul_ps(vx, legX), _mm_mul_ps(vy, legY));
    const __m128 legUX = _mm_sub_ps(_mm_mul_ps(legX, legDot), vx), legUY = _mm_sub_ps(_mm_mul_ps(legY, legDot), vy);
    // Overlapping: part within this step.
    const __m128 ox = _mm_sub_ps(vx, _mm_mul_ps(rx, invS)), oy = _mm_sub_ps(vy, _mm_mul_ps(ry, invS));
    const __m128 oLength = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(ox, ox), _mm_mul_ps(oy, oy)));
    const __m128 moving = _mm_cmpgt_ps(oLength, _mm_set1_ps(1e-6f));
    const __m128 oux = pick(moving, _mm_div_ps(ox, oLength), zero);
    // Together with the zero above this is the scalar code's fallback direction (0,-1).
    const __m128 ouy = pick(moving, _mm_div_ps(oy, oLength), _mm_set1_ps(-1.f));
    const __m128 oScale = _mm_sub_ps(_mm_mul_ps(cr, invS), oLength);

    // In both circle cases the unit vector gives the direction and the change.
    const __m128 ux = pick(outside, cux, oux), uy = pick(outside, cuy, ouy);
    const __m128 scale = pick(outside, cScale, oScale);
    // andnot inverts its first operand: outside, but not nearest the circle.
    const __m128 useLeg = _mm_andnot_ps(nearCircle, outside);
    __m128 dirX = pick(useLeg, legX, uy), dirY = pick(useLeg, legY, negate(ux));
    const __m128 changeX = pick(useLeg, legUX, _mm_mul_ps(ux, scale));
    const __m128 changeY = pick(useLeg, legUY, _mm_mul_ps(uy, scale));
    __m128 pointX = _mm_add_ps(_mm_set1_ps(own.x), _mm_mul_ps(changeX, share));
    __m128 pointY = _mm_add_ps(_mm_set1_ps(own.y), _mm_mul_ps(changeY, share));

    // Turns the lanes back into rows of point.x, point.y, direction.x, direction.y, so each
    // register is now one whole HalfPlane and out needs room for four.
    _MM_TRANSPOSE4_PS(pointX, pointY, dirX, dirY);
    float* line = reinterpret_cast<float*>(out);
    _mm_storeu_ps(line, pointX);
    _mm_storeu_ps(line + 4, pointY);
    _mm_storeu_ps(line + 8, dirX);
    _mm_storeu_ps(line + 12, dirY);
}
#endif

}  // namespace

void LocalAvoidance::Begin(CrowdBodies& bodies, const WallGrid& walls, float dt, WorkerPool* pool) {
    // Cells of half the range: few rows per search, and each row's points are scanned in one run.
    float cell = 0.25f;
    // The widest range sets the cell for the whole crowd: a largest range of 2 gives cells of 1,
    // and small ranges stop at 0.25.
    for (float r : bodies.range) cell = std::max(cell, r * 0.5f);
    grid_.Build(bodies.position, cell);
    // Old entries stay as hints from the last step, and new slots get 0, which means search the
    // full range. A hint left by another body in the slot costs time but does not change the
    // result.
    lookFirst_.resize(bodies.position.size(), 0.f);
    job_ = Job{this, &bodies, &walls, dt, pool};
    // Comes last because the pieces read the grid, the hints and job_ as soon as they run.
    if (pool != nullptr) pool->Start(bodies.size(), kChunk, job_);
}

void LocalAvoidance::Finish() {
    // Nothing was begun, or it was already finished.
    if (job_.bodies == nullptr) return;
    if (job_.pool != nullptr) {
        job_.pool->Finish();
    } else {
        job_(0, job_.bodies->size());
    }
    // Drops the pointers to the caller's data and makes a second Finish do nothing.
    job_ = {};
}

void LocalAvoidance::Job::operator()(int begin, int end) const {
    for (int i = begin; i < end; ++i) {
        const auto s = static_cast<std::size_t>(i);
        // Each index writes only its own newVelocity and hint and reads the old velocities, so the
        // pieces can run in any order or at once with the same outcome.
        bodies->newVelocity[s] =
            avoidance->NewVelocity(i, *bodies, avoidance->grid_, *walls, dt, &avoidance->lookFirst_[s]);
    }
}

Vector2 LocalAvoidance::NewVelocity(int i, const CrowdBodies& bodies, const AgentGrid& grid, const WallGrid& walls,
                                    float dt, float* lookFirst) const {
    const auto s = static_cast<std::size_t>(i);
    const float maxSpeed = bodies.maxSpeed[s];
    const Vector2 current = bodies.velocity[s];
    // A body that may not move stops at once, without the acceleration limit below.
    if (maxSpeed <= 0) return {};
    ScratchArray<HalfPlane, kMaxLines> room;
    HalfPlane* lines = room.data();
    // Walls go first because Relax holds the first wallCount lines fixed and gives way only on the
    // body lines after them.
    const int wallCount = WallLines(bodies.position[s], maxSpeed, walls, lines);
    const int count = wallCount + BodyLines(i, bodies, grid, dt, lines + wallCount, lookFirst);
    Vector2 chosen;
    const int failed = HalfPlanes::Solve(lines, count, maxSpeed, bodies.preferred[s], false, chosen);
    if (failed < count) HalfPlanes::Relax(lines, count, wallCount, failed, maxSpeed, chosen);

    // Turning is limited by the body's acceleration.
    const float maxChange = bodies.maxAcceleration[s] * dt;
    const Vector2 change = chosen - current;
    const float changeSq = change.sqrMagnitude();
    // Shortens the change but keeps its direction: with an acceleration of 60 and dt 0.02 the
    // limit is 1.2, so a change of length 3 is scaled by 0.4.
    if (changeSq > maxChange * maxChange) chosen = current + change * (maxChange / std::sqrt(changeSq));
    return chosen;
}

int LocalAvoidance::WallLines(Vector2 p, float maxSpeed, const WallGrid& walls, HalfPlane* lines) const {
    // A wall beyond this distance would allow an approach faster than maxSpeed, so its line could
    // not matter. With maxSpeed 4, horizon 0.5 and margin 0.1 the reach is 2.1.
    const float reach = maxSpeed * wallHorizon + wallMargin;
    const float invHorizon = 1 / wallHorizon;
    struct Near {
        float distance;
        HalfPlane line;
    };
    ScratchArray<Near, kMaxWalls> found;
    int n = 0;
    walls.ForEachNear(p, reach, [&](const WallSegment& w) {
        const Vector2 away = p - ClosestOnSegment(p, w.a, w.b);
        const float distance = Length(away);
        if (distance > reach) return;
        // On the wall itself there is no direction away from it, so the segment's own inward one
        // is used.
        const Vector2 normal = distance > 1e-5f ? away / distance : w.inward;
        // Approach the wall no faster than reaches the margin by the horizon; never into it.
        const float limit = -std::max(0.f, distance - wallMargin) * invHorizon;
        // The allowed side, left of the direction, is the one the normal points to. At distance
        // 0.5, with margin 0.1 and horizon 0.5, limit is -0.8: the body may close in at 0.8 at
        // most.
        Near near{distance, {normal * limit, {normal.y, -normal.x}}};
        if (n < kMaxWalls) {
            found[n++] = near;
            return;
        }
        int worst = 0;  // keep the nearest walls
        for (int k = 1; k < n; ++k) {
            if (found[k].distance > found[worst].distance) worst = k;
        }
        // Once full, a wall gets in only by being strictly nearer than the farthest one kept, so
        // of equals the one visited first stays.
        if (near.distance < found[worst].distance) found[worst] = near;
    });
    for (int k = 0; k < n; ++k) lines[k] = found[k].line;
    return n;
}

int LocalAvoidance::BodyLines(int i, const CrowdBodies& bodies, const AgentGrid& grid, float dt, HalfPlane* lines,
                              float* lookFirst) const {
    const auto s = static_cast<std::size_t>(i);
    const Vector2 p = bodies.position[s];
    // The upper bound keeps the answers within the fixed array below.
    const int wanted = std::clamp(static_cast<int>(bodies.neighbours[s]), 0, kMaxNeighbours);
    if (wanted == 0) return 0;
    AgentGrid::Near nearest[kMaxNeighbours];
    const int n = grid.Nearest(p, bodies.range[s], i, wanted, nearest, lookFirst ? *lookFirst : 0.f);
    // A full answer suggests where to look next time: a farthest distSq of 2.25 gives 1.5 + 0.06 =
    // 1.56. With fewer found, 0 asks for the full range again. wanted is at least 1 here, so n - 1
    // is valid whenever n == wanted.
    if (lookFirst) *lookFirst = n == wanted ? std::sqrt(nearest[n - 1].distSq) + kLookMargin : 0.f;
    const Vector2 own = bodies.velocity[s];
    const float invHorizon = 1 / timeHorizon;
    // Without a positive step, overlaps are resolved over the normal horizon instead of dividing
    // by zero.
    const float invStep = dt > 0 ? 1 / dt : invHorizon;
    int k = 0;
#if defined(__SSE2__)
    // Ten neighbours make two batches, and the loop below does the last two. With fourAtOnce off
    // it does them all, and the lines stay nearest first either way.
    for (; fourAtOnce && k + 4 <= n; k += 4) {
        const int j[4] = {nearest[k].index, nearest[k + 1].index, nearest[k + 2].index, nearest[k + 3].index};
        BodyLinesX4(bodies, j, p, own, bodies.radius[s], invHorizon, invStep, lines + k);
    }
#endif
    for (; k < n; ++k) {
        const auto j = static_cast<std::size_t>(nearest[k].index);
        // A held neighbour will not give way, so this body takes the whole change; otherwise each
        // takes half.
        const float share = bodies.held[j] ? 1.f : 0.5f;
        lines[k] = BodyLine(bodies.position[j] - p, own - bodies.velocity[j], bodies.radius[s] + bodies.radius[j], own,
                            share, invHorizon, invStep);
    }
    return n;
}

}  // namespace sf

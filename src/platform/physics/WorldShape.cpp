/*
 * Answers ray, closest-point, containment, exit and overlap queries for an oriented box or a
 * sphere. Box queries turn the world point or ray into the box's own axes, where each axis can be
 * handled separately, and turn the result back. Sphere queries work from the offset to the centre
 * in world space.
 */
#include "platform/physics/WorldShape.h"

#include <cmath>
#include <initializer_list>

#include "platform/math/Mathf.h"

namespace sf {

namespace {

// Subtracting the centre before the inverse rotation puts the box's centre at the origin, so its
// faces lie at plus and minus halfExtents.
Vector3 ToLocal(const WorldShape& s, Vector3 p) {
    return Quaternion::Inverse(s.rotation) * (p - s.center);
}
Vector3 ToWorldDirection(const WorldShape& s, Vector3 d) {
    return s.rotation * d;
}

// Each pair of opposite faces bounds a stretch of the ray, and the ray is inside where the three
// stretches overlap. For an unrotated box at the origin with half extents 1, a ray from (-3, 0, 0)
// along +x gets 2 and 4 from the x faces and no limit from y and z, so the distance is 2 and the
// normal (-1, 0, 0).
bool RaycastBox(const WorldShape& s, Vector3 origin, Vector3 direction, float maxDistance, float& distance,
                Vector3& normal) {
    Quaternion inverse = Quaternion::Inverse(s.rotation);
    Vector3 o = inverse * (origin - s.center);
    Vector3 d = inverse * direction;
    float enter = Mathf::NegativeInfinity;
    float exit = Mathf::Infinity;
    int enterAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        float h = s.halfExtents[axis];
        // Nearly parallel to this pair of faces, where dividing could give infinities or NaN: the
        // ray misses if it starts outside the pair, and otherwise the pair sets no limit.
        if (std::fabs(d[axis]) < 1e-8f) {
            if (o[axis] < -h || o[axis] > h) return false;
            continue;
        }
        float t1 = (-h - o[axis]) / d[axis];
        float t2 = (h - o[axis]) / d[axis];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) {
            enter = t1;
            enterAxis = axis;
        }
        exit = std::fmin(exit, t2);
    }
    // enterAxis < 0 only for a zero direction, which the callers never pass.
    if (enterAxis < 0 || enter > exit || enter < 0 || enter > maxDistance) return false;
    Vector3 local;
    // The face entered looks against the ray, so its normal has the opposite sign to the direction
    // on that axis.
    local[enterAxis] = d[enterAxis] > 0 ? -1.f : 1.f;
    distance = enter;
    normal = ToWorldDirection(s, local);
    return true;
}

// Takes the nearer root of the ray-sphere quadratic in a form that holds only for a unit
// direction. From (0, 0, -5) along +z to a sphere of radius 2 at the origin: b = -5, c = 21, disc
// = 4, so t = 5 - 2 = 3.
bool RaycastSphere(const WorldShape& s, Vector3 origin, Vector3 direction, float maxDistance, float& distance,
                   Vector3& normal) {
    if (s.radius <= 0) return false;
    Vector3 m = origin - s.center;
    float b = Vector3::Dot(m, direction);
    float c = Vector3::Dot(m, m) - s.radius * s.radius;
    if (c < 0) return false;  // origin inside
    if (b > 0) return false;  // outside and pointing away
    float disc = b * b - c;
    if (disc < 0) return false;
    float t = -b - std::sqrt(disc);
    if (t < 0 || t > maxDistance) return false;
    distance = t;
    normal = (origin + direction * t - s.center) / s.radius;
    return true;
}

}  // namespace

bool WorldShape::Raycast(Vector3 origin, Vector3 direction, float maxDistance, float& distance,
                         Vector3& normal) const {
    return kind == Kind::Box ? RaycastBox(*this, origin, direction, maxDistance, distance, normal)
                             : RaycastSphere(*this, origin, direction, maxDistance, distance, normal);
}

namespace {

// The box queries on a point already brought into the box's axes.
Vector3 BoxClosest(const WorldShape& s, Vector3 local) {
    for (int axis = 0; axis < 3; ++axis) {
        local[axis] = Mathf::Clamp(local[axis], -s.halfExtents[axis], s.halfExtents[axis]);
    }
    return s.center + s.rotation * local;
}
bool BoxContains(const WorldShape& s, Vector3 local) {
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(local[axis]) > s.halfExtents[axis]) return false;
    }
    return true;
}
void BoxExit(const WorldShape& s, Vector3 local, Vector3& normal, float& depth) {
    int bestAxis = 1;
    float best = Mathf::Infinity;
    // y first so that a point level with a face's edge prefers leaving through the top.
    for (int axis : {1, 0, 2}) {
        // With half extents (2, 1, 1) and local (1.5, 0.2, 0) the distances are 0.8 for y, 0.5 for
        // x and 1 for z, so the exit is through +x at depth 0.5.
        float toFace = s.halfExtents[axis] - std::fabs(local[axis]);
        if (toFace < best) {
            best = toFace;
            bestAxis = axis;
        }
    }
    Vector3 n;
    n[bestAxis] = local[bestAxis] < 0 ? -1.f : 1.f;
    normal = ToWorldDirection(s, n);
    depth = best;
}

}  // namespace

Vector3 WorldShape::ClosestPoint(Vector3 p) const {
    if (kind == Kind::Sphere) {
        Vector3 offset = p - center;
        float length = offset.magnitude();
        if (length <= radius) return p;
        // The length exceeds a radius that is never negative, so it cannot be zero here.
        return center + offset * (radius / length);
    }
    return BoxClosest(*this, ToLocal(*this, p));
}

bool WorldShape::Contains(Vector3 p) const {
    if (kind == Kind::Sphere) return (p - center).sqrMagnitude() <= radius * radius;
    return BoxContains(*this, ToLocal(*this, p));
}

void WorldShape::NearestExit(Vector3 p, Vector3& normal, float& depth) const {
    if (kind == Kind::Sphere) {
        Vector3 offset = p - center;
        float length = offset.magnitude();
        // At the centre no direction leads outwards more than another, so up stands in for it.
        normal = length > 1e-6f ? offset / length : Vector3::up();
        depth = radius - length;
        return;
    }
    BoxExit(*this, ToLocal(*this, p), normal, depth);
}

// Writes `normal` and `depth` only when it returns true and `closest` only when false, so callers
// must check the result before reading them.
bool WorldShape::PointQuery(Vector3 p, Vector3& closest, Vector3& normal, float& depth) const {
    if (kind == Kind::Sphere) {
        if (Contains(p)) {
            NearestExit(p, normal, depth);
            return true;
        }
        closest = ClosestPoint(p);
        return false;
    }
    const Vector3 local = ToLocal(*this, p);
    if (BoxContains(*this, local)) {
        BoxExit(*this, local, normal, depth);
        return true;
    }
    closest = BoxClosest(*this, local);
    return false;
}

bool WorldShape::OverlapsSphere(Vector3 sphereCenter, float sphereRadius) const {
    if (sphereRadius < 0) return false;
    if (kind == Kind::Sphere) {
        float reach = radius + sphereRadius;
        return (sphereCenter - center).sqrMagnitude() <= reach * reach;
    }
    // A centre inside the box is its own closest point, so the distance is about zero and the
    // shapes overlap.
    return (ClosestPoint(sphereCenter) - sphereCenter).sqrMagnitude() <= sphereRadius * sphereRadius;
}

float WorldShape::BoundingRadius() const {
    return kind == Kind::Sphere ? radius : halfExtents.magnitude();
}

void WorldShape::Corners(Vector3 (&out)[8]) const {
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the side on x, y and z: i = 5 gives (+x, -y, +z).
        Vector3 local{(i & 1) ? halfExtents.x : -halfExtents.x, (i & 2) ? halfExtents.y : -halfExtents.y,
                      (i & 4) ? halfExtents.z : -halfExtents.z};
        out[i] = center + rotation * local;
    }
}

}  // namespace sf

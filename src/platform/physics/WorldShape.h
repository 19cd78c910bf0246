#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace sf {

// A collider's shape in world space: an oriented box or a sphere. Colliders produce one from their
// transform on demand; queries and contacts work only on these.
struct WorldShape {
    enum class Kind { Box, Sphere };

    Kind kind = Kind::Box;
    Vector3 center;       // world centre
    Quaternion rotation;  // box axes (unused for spheres)
    Vector3 halfExtents;  // box half sizes along its own axes, never negative
    float radius = 0;     // sphere radius, never negative

    // Distance along `direction` (unit) at which a ray from `origin` enters the shape, with the
    // outward normal there. False when it misses, when the entry lies beyond maxDistance, or when
    // the origin is inside the shape (a ray only meets surfaces it enters).
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, float& distance,
                 Vector3& normal) const;
    // Nearest point of the solid shape to p (p itself when inside).
    Vector3 ClosestPoint(Vector3 p) const;
    bool Contains(Vector3 p) const;
    // For a point inside: the outward normal of the nearest face and the distance to it.
    void NearestExit(Vector3 p, Vector3& normal, float& depth) const;
    // Contains, then NearestExit (true) or ClosestPoint (false), with the same results; a box
    // brings the point into its axes once for all three.
    bool PointQuery(Vector3 p, Vector3& closest, Vector3& normal, float& depth) const;
    bool OverlapsSphere(Vector3 sphereCenter, float sphereRadius) const;
    // Radius of a sphere around `center` that holds the whole shape (cheap rejection).
    float BoundingRadius() const;
    // The eight box corners (spheres: unused).
    void Corners(Vector3 (&out)[8]) const;
};

}  // namespace sf

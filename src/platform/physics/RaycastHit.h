#pragma once

#include "platform/math/Vector3.h"

namespace sf {

class Collider;
class Transform;

// What a ray cast met first.
struct RaycastHit {
    Vector3 point;       // where the ray enters the collider, world space
    Vector3 normal;      // unit surface normal there, pointing back out of the collider
    float distance = 0;  // from the ray's origin to `point`
    Collider* collider = nullptr;
    // The attached rigid body's transform when there is one, else the collider's own.
    Transform* transform = nullptr;
};

}  // namespace sf

#pragma once

#include <vector>

#include "platform/math/Mathf.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/math/Ray.h"
#include "platform/physics/RaycastHit.h"

namespace sf {

// Scene queries over the colliders that are active and enabled. Triggers are included: they are
// found by ray casts and overlaps like any other collider. Queries read transforms as they are now,
// so a collider moved during the frame is found at its new place at once.
class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr int AllLayers = ~0;
    // Everything except the ignore-raycast layer.
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);

    // The nearest collider on `layerMask` that the ray enters within maxDistance. A ray never
    // reports a collider it starts inside. False (hit untouched) for a zero or non-finite
    // direction, a non-finite origin or a negative distance.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers);
    // Whether anything is hit, when the hit itself does not matter.
    static bool Raycast(const Ray& ray, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers);

    // Colliders on `layerMask` that touch or overlap the sphere, in registration order. Empty for
    // a negative or non-finite radius.
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = AllLayers);

    // The live world's gravity, or the default (0, -9.81, 0) when there is no world.
    static Vector3 gravity();
    static constexpr Vector3 kDefaultGravity{0, -9.81f, 0};
};

}  // namespace sf

/*
 * Answers ray and sphere queries by testing the world shape of each registered collider on the
 * mask's layers. The registry supplies the colliders by layer, and its registration order settles
 * ties and sorts overlaps, so results don't depend on the order of the layer lists.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsRegistry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sf {

namespace {

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Calls visit(collider) for every registered collider on a layer of the mask.
template <class Visit>
void ForEachInMask(int layerMask, Visit visit) {
    // Each mask bit stands for one layer, so the bit count must equal the layer count. The loop
    // clears the lowest set bit each turn: mask 10 (binary 1010) visits layer 1, then layer 3.
    static_assert(LayerMask::kLayerCount == 32);
    // Set bits only, lowest layer first.
    for (auto bits = static_cast<std::uint32_t>(layerMask); bits != 0; bits &= bits - 1) {
        for (Collider* c : PhysicsRegistry::OnLayer(std::countr_zero(bits))) visit(c);
    }
}

}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    // An infinite maxDistance is accepted, unlike an infinite origin or direction; a rejected ray
    // leaves hit untouched, as a miss does.
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || maxDistance < 0) return false;
    Vector3 dir = direction.normalized();
    if (dir == Vector3::zero()) return false;

    Collider* nearest = nullptr;
    // Doubles as the ray's length for the shapes still to be tested, so it shrinks with each
    // nearer hit.
    float nearestDistance = maxDistance;
    Vector3 nearestNormal;
    ForEachInMask(layerMask, [&](Collider* c) {
        float distance = 0;
        Vector3 normal;
        if (!c->worldShape().Raycast(origin, dir, nearestDistance, distance, normal)) return;
        // Ties keep the earlier registered collider, so results do not depend on the filing order.
        if (nearest && (distance > nearestDistance ||
                        (distance == nearestDistance &&
                         PhysicsRegistry::OrderOf(*c) > PhysicsRegistry::OrderOf(*nearest))))
            return;
        nearest = c;
        nearestDistance = distance;
        nearestNormal = normal;
    });
    if (!nearest) return false;
    // Works with the normalized dir, so the distance doesn't depend on the length of direction:
    // (0,0,5) with a hit at distance 3 gives origin + (0,0,3).
    hit.point = origin + dir * nearestDistance;
    hit.normal = nearestNormal;
    hit.distance = nearestDistance;
    hit.collider = nearest;
    Rigidbody* body = nearest->attachedRigidbody();
    // A collider on a child of a rigid body reports the body's transform; hit.collider still names
    // the part that was struck.
    hit.transform = body ? &body->transform() : &nearest->transform();
    return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    RaycastHit ignored;
    return Raycast(ray.origin, ray.direction, ignored, maxDistance, layerMask);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask) {
    std::vector<Collider*> found;
    // A radius of 0 is allowed and tests a single point.
    if (!Finite(center) || !std::isfinite(radius) || radius < 0) return found;
    ForEachInMask(layerMask, [&](Collider* c) {
        if (c->worldShape().OverlapsSphere(center, radius)) found.push_back(c);
    });
    // Registration order, as callers that act on each hit in turn have always seen it.
    std::sort(found.begin(), found.end(), [](const Collider* a, const Collider* b) {
        return PhysicsRegistry::OrderOf(*a) < PhysicsRegistry::OrderOf(*b);
    });
    return found;
}

Vector3 Physics::gravity() {
    // Without a current world, callers still get the default gravity.
    PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->gravity : kDefaultGravity;
}

}  // namespace sf

#pragma once

#include <cstdint>

#include "platform/engine/ComponentOf.h"
#include "platform/engine/FreshOnCopy.h"
#include "platform/physics/ShapeMemo.h"
#include "platform/physics/WorldShape.h"

namespace sf {

class Rigidbody;

// Base of the box and sphere colliders. A collider takes part in queries and contacts while it is
// active and enabled; its world shape follows the transform (position, rotation, lossy scale).
// Triggers are found by ray casts and overlaps but never push bodies.
class Collider : public Behaviour {
public:
    bool isTrigger = false;
    // How much of the approach speed a contact gives back (0 = dead stop, 1 = full bounce). A
    // contact uses the average of its two colliders.
    float bounciness = 0;
    // Coulomb friction coefficient; a contact uses the average of its two colliders.
    float friction = 0.6f;

    // The rigid body on this object or the nearest parent, or nullptr for a static collider.
    Rigidbody* attachedRigidbody() const;
    virtual WorldShape worldShape() const = 0;
    // Nearest point of the collider to `position` (the point itself when inside).
    Vector3 ClosestPoint(Vector3 position) const { return worldShape().ClosestPoint(position); }

    ~Collider() override;
    Collider* AsCollider() override { return this; }

protected:
    Collider() = default;
    Collider(const Collider& other) = default;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsRegistry;
    friend struct ColliderFiling;
    // The physics step that found it on a moving body (0: none yet); steps are numbered for the
    // whole run, so an old mark never matches.
    std::uint64_t movingStep_ = 0;
    // Where the registry filed it; a copy starts unregistered, whatever its original was.
    struct Filing {
        int registryIndex = -1;  // slot among the registered colliders, -1 when not registered
        int filedLayer = -1;     // the layer list it is filed in, -1 for none (out-of-range layer)
        int layerSlot = -1;      // slot in that list
    };
    FreshOnCopy<Filing> filing_;
    // attachedRigidbody as last looked up, and the stamp it was looked up at (0: never).
    struct BodyLookup {
        std::uint64_t stamp = 0;
        Rigidbody* body = nullptr;
    };
    mutable FreshOnCopy<BodyLookup> bodyLookup_;
};

// A box of `size` around `center`, both in the object's local space.
class BoxCollider : public ComponentOf<BoxCollider, Collider> {
public:
    Vector3 center;
    Vector3 size{1, 1, 1};

    WorldShape worldShape() const override;

private:
    // Boxes are the ground, cells and obstacles, which rest; the spheres of soldiers move every
    // frame, so only boxes keep their shape.
    mutable FreshOnCopy<ShapeMemo> memo_;
};

// A sphere of `radius` around `center` (local); the radius scales with the largest axis of the
// lossy scale.
class SphereCollider : public ComponentOf<SphereCollider, Collider> {
public:
    Vector3 center;
    float radius = 0.5f;

    WorldShape worldShape() const override;
};

}  // namespace sf

#pragma once

#include "platform/engine/ComponentOf.h"
#include "platform/math/Vector3.h"
#include "platform/physics/WorldShape.h"

namespace sf {

// How AddForce / AddRelativeTorque read their vector.
enum class ForceMode {
    Force,          // newtons (or newton-metres): spread over the next fixed step, scaled by mass
    Impulse,        // momentum change, applied at once: velocity changes by J / mass
    VelocityChange  // velocity change applied at once, whatever the mass
};

// A body moved by the fixed step: gravity, forces, drag and contacts with static colliders. A
// kinematic body is left alone by the step (code moves its transform) and acts as an obstacle.
// Deactivating the object (recycling it to the pool) forgets its motion, so a reused body starts
// at rest.
class Rigidbody : public ComponentOf<Rigidbody, Behaviour> {
public:
    float mass = 1;  // kilograms; values below 1e-7 count as 1e-7
    bool useGravity = true;
    bool isKinematic = false;
    Vector3 velocity;         // world units per second
    Vector3 angularVelocity;  // world axes, radians per second
    float drag = 0;           // linear damping per second
    float angularDrag = 0.05f;
    // Spin is clamped to this many radians per second, so a strong torque on a light body stays
    // a visible spin instead of a blur.
    float maxAngularVelocity = 7;

    // Ignored by kinematic bodies.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // `torque` in the body's own axes.
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // Teleports the body (and its object) to a world position.
    void MovePosition(Vector3 position);

    Vector3 position() const;

    // Body-frame principal moments of inertia, from the first non-trigger collider of the body
    // (a box or a sphere), or a sphere of radius 0.5 without one.
    Vector3 inertiaTensor() const;
    float inverseMass() const;
    // Inverse world inertia applied to a world vector (torque or angular impulse).
    Vector3 InverseInertiaTimes(Vector3 worldVector) const;

    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsRegistry;
    friend class PhysicsWorld;

    // inertiaTensor for the shape of its first collider (nullptr: none); the step has that shape.
    Vector3 InertiaOf(const WorldShape* shape) const;

    Vector3 force_;   // Force-mode forces gathered for the next fixed step, world axes
    Vector3 torque_;  // likewise for torques
    int registryIndex_ = -1;
};

}  // namespace sf

/*
 * Keeps a body's registration, its motion and its mass properties. Force-mode input only gathers
 * in force_ and torque_ for the fixed step, while the other modes change the velocities at once.
 * Enabling registers the body with PhysicsRegistry; disabling and destruction remove it. Inertia
 * is worked out afresh on each call from the body's first usable collider, so angular impulses
 * follow changes of mass and shape.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsRegistry.h"

namespace sf {

namespace {

// Keeps inverseMass finite: a mass of 0 gives 1e7 rather than a division by zero.
constexpr float kMinMass = 1e-7f;

// An axis whose moment is 1e-12 or less gets inverse 0, so a torque adds no spin about it instead
// of an infinite one.
Vector3 SafeInverse(Vector3 v) {
    auto inv = [](float f) { return f > 1e-12f ? 1.f / f : 0.f; };
    return {inv(v.x), inv(v.y), inv(v.z)};
}

}  // namespace

// A copy keeps the settings and drops any motion and registration.
Rigidbody::Rigidbody(const Rigidbody& other)
    : ComponentOf(other),
      mass(other.mass),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      drag(other.drag),
      angularDrag(other.angularDrag),
      maxAngularVelocity(other.maxAngularVelocity) {}

// Also reached by a body that was never enabled, so Remove has to accept one that is not
// registered.
Rigidbody::~Rigidbody() {
    PhysicsRegistry::Remove(*this);
}

void Rigidbody::OnEnable() {
    PhysicsRegistry::Add(*this);
}

void Rigidbody::OnDisable() {
    PhysicsRegistry::Remove(*this);
    velocity = angularVelocity = force_ = torque_ = Vector3::zero();
}

float Rigidbody::inverseMass() const {
    return 1.f / std::max(mass, kMinMass);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            force_ += force;
            break;
        case ForceMode::Impulse:
            velocity += force * inverseMass();
            break;
        case ForceMode::VelocityChange:
            velocity += force;
            break;
    }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            torque_ += torque;
            break;
        case ForceMode::Impulse:
            angularVelocity += InverseInertiaTimes(torque);
            break;
        case ForceMode::VelocityChange:
            angularVelocity += torque;
            break;
    }
    // Limits the length of the vector, not each axis: with the default 7, a spin of (6, 8, 0) has
    // length 10 and becomes (4.2, 5.6, 0).
    angularVelocity = Vector3::ClampMagnitude(angularVelocity, maxAngularVelocity);
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
    AddTorque(transform().TransformDirection(torque), mode);
}

void Rigidbody::MovePosition(Vector3 position) {
    transform().SetPosition(position);
}

Vector3 Rigidbody::position() const {
    return transform().position();
}

Vector3 Rigidbody::inertiaTensor() const {
    thread_local std::vector<Collider*> colliders;
    PhysicsRegistry::CollidersUnder(gameObject(), colliders);
    for (Collider* c : colliders) {
        // The last test leaves out colliders below this object that belong to another, nested
        // body.
        if (c->isTrigger || !c->enabled() || c->attachedRigidbody() != this) continue;
        const WorldShape s = c->worldShape();
        return InertiaOf(&s);
    }
    return InertiaOf(nullptr);
}

Vector3 Rigidbody::InertiaOf(const WorldShape* shape) const {
    float m = std::max(mass, kMinMass);
    if (shape && shape->kind == WorldShape::Kind::Sphere) {
        float i = 0.4f * m * shape->radius * shape->radius;
        return {i, i, i};
    }
    if (shape) {
        Vector3 d = shape->halfExtents * 2.f;
        // Solid box: m / 12 times the squared full sizes across each axis. Mass 12 with half
        // extents (0.5, 1, 1.5) has sizes (1, 2, 3) and moments (13, 10, 5).
        return {m / 12 * (d.y * d.y + d.z * d.z), m / 12 * (d.x * d.x + d.z * d.z),
                m / 12 * (d.x * d.x + d.y * d.y)};
    }
    float i = 0.4f * m * 0.25f;
    return {i, i, i};
}

Vector3 Rigidbody::InverseInertiaTimes(Vector3 worldVector) const {
    Quaternion r = transform().rotation();
    // The moments hold only in the body's own axes, so the vector is turned into them, scaled per
    // axis and turned back.
    Vector3 local = Quaternion::Inverse(r) * worldVector;
    return r * Vector3::Scale(SafeInverse(inertiaTensor()), local);
}

}  // namespace sf

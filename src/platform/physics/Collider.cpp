#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsRegistry.h"
#include "platform/physics/Rigidbody.h"

namespace sf {

namespace {

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

}  // namespace

// A copy starts unregistered; it registers when it comes to life.
Collider::~Collider() {
    PhysicsRegistry::Remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return GetComponentInParent<Rigidbody>();
}

void Collider::OnEnable() {
    PhysicsRegistry::Add(*this);
}
void Collider::OnDisable() {
    PhysicsRegistry::Remove(*this);
}
void Collider::OnDestroy() {
    PhysicsRegistry::Remove(*this);
}

WorldShape BoxCollider::worldShape() const {
    const Transform& t = transform();
    WorldShape s;
    s.kind = WorldShape::Kind::Box;
    s.center = t.TransformPoint(center);
    s.rotation = t.rotation();
    s.halfExtents = Abs(Vector3::Scale(size, t.lossyScale())) * 0.5f;
    return s;
}

WorldShape SphereCollider::worldShape() const {
    const Transform& t = transform();
    Vector3 scale = Abs(t.lossyScale());
    WorldShape s;
    s.kind = WorldShape::Kind::Sphere;
    s.center = t.TransformPoint(center);
    s.rotation = t.rotation();
    s.radius = std::fabs(radius) * std::max({scale.x, scale.y, scale.z});
    return s;
}

}  // namespace sf

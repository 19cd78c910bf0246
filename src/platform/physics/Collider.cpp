#include "platform/physics/Collider.h"

#include "platform/engine/GameObject.h"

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

// The physics step asks this of every collider; the lookup is redone only when the object or one
// of its parents got a component or a new parent since.
Rigidbody* Collider::attachedRigidbody() const {
    BodyLookup& lookup = bodyLookup_.value;
    if (lookup.stamp != 0) {
        bool current = true;
        for (const Transform* t = &transform(); t != nullptr && current; t = t->parent()) {
            current = t->gameObject().structureStamp() < lookup.stamp;
        }
        if (current) return lookup.body;
    }
    lookup.stamp = GameObject::NewStamp();
    lookup.body = GetComponentInParent<Rigidbody>();
    return lookup.body;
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
    const ShapeMemo::OwnFields own = {center.x, center.y, center.z, size.x, size.y, size.z};
    WorldShape s;
    if (memo_.value.Recall(t, own, s)) return s;
    s.kind = WorldShape::Kind::Box;
    s.center = t.TransformPoint(center);
    s.rotation = t.rotation();
    s.halfExtents = Abs(Vector3::Scale(size, t.lossyScale())) * 0.5f;
    memo_.value.Remember(t, own, s);
    return s;
}

WorldShape SphereCollider::worldShape() const {
    const Transform& t = transform();
    Vector3 scale = Abs(t.lossyScale());
    WorldShape s;
    s.kind = WorldShape::Kind::Sphere;
    s.center = t.TransformPoint(center);  // a sphere has no axes: its rotation is never read
    s.radius = std::fabs(radius) * std::max({scale.x, scale.y, scale.z});
    return s;
}

}  // namespace sf

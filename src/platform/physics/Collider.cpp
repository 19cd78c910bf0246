#include "platform/physics/Collider.h"

#include "platform/engine/GameObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

bool Collider::Recall(const OwnFields& own, WorldShape& shape) const {
    const ShapeMemo& m = shapeMemo_.value;
    if (m.depth == 0 || std::memcmp(own, m.own, sizeof m.own) != 0) return false;
    const Transform* t = &transform();
    for (int i = 0; i < m.depth; ++i, t = t->parent()) {
        if (t != m.chain[i] || std::memcmp(&t->localPosition, &m.position[i], sizeof(Vector3)) != 0 ||
            std::memcmp(&t->localRotation, &m.rotation[i], sizeof(Quaternion)) != 0 ||
            std::memcmp(&t->localScale, &m.scale[i], sizeof(Vector3)) != 0)
            return false;
    }
    if (t != nullptr) return false;  // the chain grew a level
    shape = m.shape;
    return true;
}

void Collider::Remember(const OwnFields& own, const WorldShape& shape) const {
    ShapeMemo& m = shapeMemo_.value;
    m.depth = 0;
    int depth = 0;
    for (const Transform* t = &transform(); t != nullptr; t = t->parent(), ++depth) {
        if (depth == ShapeMemo::kMaxDepth) return;
        m.chain[depth] = t;
        m.position[depth] = t->localPosition;
        m.rotation[depth] = t->localRotation;
        m.scale[depth] = t->localScale;
    }
    std::memcpy(m.own, own, sizeof m.own);
    m.shape = shape;
    m.depth = depth;
}

WorldShape BoxCollider::worldShape() const {
    const OwnFields own = {center.x, center.y, center.z, size.x, size.y, size.z};
    WorldShape s;
    if (Recall(own, s)) return s;
    const Transform& t = transform();
    s.kind = WorldShape::Kind::Box;
    s.center = t.TransformPoint(center);
    s.rotation = t.rotation();
    s.halfExtents = Abs(Vector3::Scale(size, t.lossyScale())) * 0.5f;
    Remember(own, s);
    return s;
}

// Soldiers carry spheres and move every frame: checking a remembered shape would only add work.
WorldShape SphereCollider::worldShape() const {
    const Transform& t = transform();
    WorldShape s;
    Vector3 scale = Abs(t.lossyScale());
    s.kind = WorldShape::Kind::Sphere;
    s.center = t.TransformPoint(center);  // a sphere has no axes: its rotation is never read
    s.radius = std::fabs(radius) * std::max({scale.x, scale.y, scale.z});
    return s;
}

}  // namespace sf

#pragma once

#include <vector>

namespace sf {

class Collider;
class Rigidbody;

// The colliders and bodies that are active and enabled right now, kept by the components
// themselves (OnEnable / OnDisable). One set per process: only one Engine lives at a time, and
// keeping it outside PhysicsWorld means components never hold a pointer that can dangle.
// Internal to the physics folder.
class PhysicsRegistry {
public:
    static void Add(Collider& c);
    static void Remove(Collider& c);
    static void Add(Rigidbody& b);
    static void Remove(Rigidbody& b);

    // In registration order, except that a removal moves the last entry into the gap.
    static const std::vector<Collider*>& colliders();
    static const std::vector<Rigidbody*>& bodies();
};

}  // namespace sf

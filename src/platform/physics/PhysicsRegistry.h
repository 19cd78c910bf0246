#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"

namespace sf {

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
    // The registered colliders on one layer (0..31), in no set order; refiled first when any
    // object's layer changed since the last call. Queries walk only the layers of their mask.
    static const std::vector<Collider*>& OnLayer(int layer);
    // Slot of the collider in colliders(): ties between hits go to the earlier one.
    static int OrderOf(const Collider& c) { return c.filing_.value.registryIndex; }
    static const std::vector<Rigidbody*>& bodies();

    // The step's marks on the colliders of moving bodies, which are not statics in that step.
    static void MarkMoving(Collider& c, std::uint64_t step) { c.movingStep_ = step; }
    static bool MarkedMoving(const Collider& c, std::uint64_t step) { return c.movingStep_ == step; }

    // GetComponentsInChildren<Collider>() of `object` (active ones, in the same order) into `out`,
    // which is cleared first: the step asks it of every body and keeps the list.
    static void CollidersUnder(const GameObject& object, std::vector<Collider*>& out);
};

}  // namespace sf

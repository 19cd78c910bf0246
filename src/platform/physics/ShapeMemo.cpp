/*
 * Compares a collider's own fields and its transform chain, from the collider up to the root, with
 * a stored snapshot and hands back the stored shape when nothing differs. After a miss the caller
 * works out the shape and passes it to Remember.
 */
#include "platform/physics/ShapeMemo.h"

#include <cstring>

#include "platform/engine/Transform.h"

namespace sf {

bool ShapeMemo::Recall(const Transform& transform, const OwnFields& own, WorldShape& shape) const {
    if (depth_ == 0 || std::memcmp(own, own_, sizeof own_) != 0) return false;
    const Transform* t = &transform;
    for (int i = 0; i < depth_; ++i, t = t->parent()) {
        // A chain that has become shorter gives a null t, which differs from the stored pointer
        // before anything is read through it.
        if (t != chain_[i] || std::memcmp(&t->localPosition, &position_[i], sizeof(Vector3)) != 0 ||
            std::memcmp(&t->localRotation, &rotation_[i], sizeof(Quaternion)) != 0 ||
            std::memcmp(&t->localScale, &scale_[i], sizeof(Vector3)) != 0)
            return false;
    }
    if (t != nullptr) return false;  // the chain grew a level
    shape = shape_;
    return true;
}

void ShapeMemo::Remember(const Transform& transform, const OwnFields& own, const WorldShape& shape) {
    // Emptied first, so a chain that proves too deep leaves nothing held instead of a
    // half-overwritten snapshot.
    depth_ = 0;
    int depth = 0;
    for (const Transform* t = &transform; t != nullptr; t = t->parent(), ++depth) {
        if (depth == kMaxDepth) return;
        chain_[depth] = t;
        position_[depth] = t->localPosition;
        rotation_[depth] = t->localRotation;
        scale_[depth] = t->localScale;
    }
    std::memcpy(own_, own, sizeof own_);
    shape_ = shape;
    depth_ = depth;
}

}  // namespace sf

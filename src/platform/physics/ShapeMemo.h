#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/WorldShape.h"

namespace sf {

class Transform;

// A collider's world shape as last worked out, given back while the collider's own fields and
// every level of its transform chain read bit for bit as they did then: the same inputs give the
// same shape. Queries ask for the shapes of resting colliders many times a frame. Not for
// concurrent use.
class ShapeMemo {
public:
    using OwnFields = float[6];

    bool Recall(const Transform& transform, const OwnFields& own, WorldShape& shape) const;
    void Remember(const Transform& transform, const OwnFields& own, const WorldShape& shape);

private:
    static constexpr int kMaxDepth = 8;  // deeper chains are worked out every time
    int depth_ = 0;                      // levels held; 0 when nothing is held
    const Transform* chain_[kMaxDepth] = {};
    Vector3 position_[kMaxDepth];
    Quaternion rotation_[kMaxDepth];
    Vector3 scale_[kMaxDepth];
    float own_[6] = {};
    WorldShape shape_;
};

}  // namespace sf

#pragma once

#include <vector>

#include "platform/engine/ComponentOf.h"
#include "platform/math/Vector3.h"

namespace sf {

// An axis-aligned box that nobody may walk through while its object is active in the hierarchy
// (barriers, the tower, watch towers). The path graph reads the boxes when it scans or updates a
// region, so a change shows only after the next Scan or UpdateGraphs over it.
// The box follows the object's position and scale but not its rotation; on the single-floor field
// only its ground footprint (x and z) counts.
class NavObstacle : public ComponentOf<NavObstacle> {
public:
    Vector3 center;         // offset from the object's position, scaled with the object
    Vector3 size{1, 1, 1};  // full extents, scaled by the object's scale

    // World-space box.
    Vector3 WorldMin() const;
    Vector3 WorldMax() const;

    // Obstacles whose objects are active now, in the order they became active.
    static const std::vector<NavObstacle*>& Active();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace sf

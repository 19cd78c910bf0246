#pragma once

#include <vector>

#include "platform/math/Vector3.h"

namespace sf {

// Where the soldiers of a squad stand, relative to its centre, with spacing d. Only 1, 3, 5, 7 and 9
// soldiers have a formation; any other count gives none.
class Formation {
public:
    // Offsets in spawning order.
    static std::vector<Vector3> Spawn(int count, float d);
    // Offsets by child order after a level-up: the same places, in another order for 5 and 7.
    static std::vector<Vector3> LevelUp(int count, float d);
};

}  // namespace sf

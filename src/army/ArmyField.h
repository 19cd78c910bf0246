#pragma once

#include <vector>

namespace sf {

class Manager;

// The player's squads on the field following the arrangement after one of its rules changed it:
// squads whose card left the grid or the arrangement leave the field, squads whose card moved stand
// on its new cell, and cards on the grid without a squad get one. Cells and squads are linked again
// and the soldier count is recounted, as the battle set-up does.
class ArmyField {
public:
    // Returns the cells where a squad was spawned (where the put-down bursts belong). Does nothing
    // while the field is hidden: the next set-up spawns the arrangement as it then is.
    static std::vector<int> FollowArrangement(Manager& manager);
};

}  // namespace sf

/*
 * Empties one side's rosters together, without recycling the units.
 */
#include "battle/Legion.h"

#include "units/Character.h"

namespace sf {

void Legion::Clear() {
    // Must run before troop is cleared, while the units can still be reached.
    for (Character* unit : troop) unit->inRoster = false;
    troop.clear();
    grid.Invalidate();
    ranged.clear();
    melee.clear();
    rangedSpread.clear();
    meleeSpread.clear();
    spread.clear();
    priest.clear();
    meleeInfantry.clear();
    rangedInfantry.clear();
    meleeCavalry.clear();
    rangedCavalry.clear();
    defenseTroops.clear();
}

}  // namespace sf

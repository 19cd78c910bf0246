#include "battle/Legion.h"

namespace sf {

void Legion::Clear() {
    troop.clear();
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

#pragma once

#include <vector>

#include "units/UnitGrid.h"

namespace sf {

class Character;
class DefenseCharacter;

// One side's living units, filed by the units themselves (AddToList / RemoveFromList) into the
// lists that targeting reads. A side whose `troop` is empty has lost.
class Legion {
public:
    std::vector<Character*> troop;  // every living unit, tower defenders included
    std::vector<Character*> ranged;
    std::vector<Character*> melee;
    std::vector<Character*> rangedSpread;
    std::vector<Character*> meleeSpread;
    std::vector<Character*> spread;
    std::vector<Character*> priest;
    std::vector<Character*> meleeInfantry;
    std::vector<Character*> rangedInfantry;
    std::vector<Character*> meleeCavalry;
    std::vector<Character*> rangedCavalry;
    std::vector<DefenseCharacter*> defenseTroops;  // tower and watch-tower defenders, also in troop
    UnitGrid grid;  // `troop` by place, for the nearest-enemy query; told of every change to `troop`

    void Clear();
};

}  // namespace sf

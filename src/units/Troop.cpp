/*
 * Files a soldier in its legion's rosters and times its strike. AddToList and RemoveFromList both
 * work out the lists from the soldier's current data, so its side, role, range kind and blast
 * radius must not change while it is filed. To change one, remove the soldier first and add it
 * again afterwards, as a priest does when it converts a unit.
 */
#include "units/Troop.h"

#include <algorithm>

#include "battle/Legion.h"

namespace sf {

namespace {

// The sub-lists a soldier belongs in besides `troop`, in filing order.
int RosterLists(const CharacterInfo& info, Legion& legion, std::vector<Character*>* lists[4]) {
    int n = 0;
    const bool splash = info.BlastRadius() > 0;
    const bool melee = info.RangeAttack == RangeAttack::Melee;
    switch (info.Role) {
        case Role::Priest:
            lists[n++] = &legion.priest;
            lists[n++] = &legion.ranged;
            return n;
        case Role::Infantry:
            lists[n++] = melee ? &legion.meleeInfantry : &legion.rangedInfantry;
            break;
        case Role::Cavalry:
            lists[n++] = melee ? &legion.meleeCavalry : &legion.rangedCavalry;
            break;
        case Role::Machine:
            // Machines are filed in troop alone.
            return 0;
    }
    lists[n++] = melee ? &legion.melee : &legion.ranged;
    // Splash fills the array to its limit of four: a melee infantryman with a blast radius goes
    // into meleeInfantry, melee, meleeSpread and spread.
    if (splash) {
        lists[n++] = melee ? &legion.meleeSpread : &legion.rangedSpread;
        lists[n++] = &legion.spread;
    }
    return n;
}

void EraseFirst(std::vector<Character*>& list, Character* unit) {
    // A unit that is not in the list is ignored, so removing it twice does no harm.
    auto it = std::find(list.begin(), list.end(), unit);
    if (it != list.end()) list.erase(it);
}

}  // namespace

void Troop::AddToList() {
    Legion* own = OwnLegion();
    if (own == nullptr) return;
    Legion& legion = *own;
    legion.troop.push_back(this);
    legion.grid.Invalidate();
    inRoster = true;
    std::vector<Character*>* lists[4];
    const int n = RosterLists(*CharacterInfo(), legion, lists);
    for (int i = 0; i < n; ++i) lists[i]->push_back(this);
}

void Troop::RemoveFromList() {
    Legion* own = OwnLegion();
    if (own == nullptr) return;
    Legion& legion = *own;
    EraseFirst(legion.troop, this);
    legion.grid.Invalidate();
    inRoster = false;
    std::vector<Character*>* lists[4];
    const int n = RosterLists(*CharacterInfo(), legion, lists);
    for (int i = 0; i < n; ++i) EraseFirst(*lists[i], this);
}

void Troop::RunAttack() {
    SetState(StateCharacter::Attack, true);
    // The blow lands timeAttack after the strike starts, and the target may die in between, so
    // Attack checks again.
    Invoke("Attack", timeAttack);
}

}  // namespace sf

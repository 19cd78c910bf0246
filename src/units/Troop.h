#pragma once

#include "units/FightCharacter.h"

namespace sf {

// Base of the soldier kinds: roster filing and the strike; each kind delivers its own blow.
class Troop : public FightCharacter {
public:
    // Files the soldier into its side's roster by Role, RangeAttack and BlastRadius.
    void AddToList() override;
    // Takes it out of exactly the same lists.
    void RemoveFromList() override;
    void RunAttack() override;

protected:
    Troop() = default;
    Troop(const Troop&) = default;
};

}  // namespace sf

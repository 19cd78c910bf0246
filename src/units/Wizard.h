#pragma once

#include "units/Troop.h"

namespace sf {

// Summons a weapon onto its target; weapons that need a start point of their own set it.
class Wizard : public ComponentOf<Wizard, Troop> {
public:
    void Attack() override;

    GameObject* prefabWeapon = nullptr;
};

}  // namespace sf

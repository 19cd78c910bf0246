#pragma once

#include <vector>

#include "units/Troop.h"

namespace sf {

// Converts an enemy soldier to its own side instead of hurting it.
class Priest : public ComponentOf<Priest, Troop> {
public:
    void Attack() override;
    // Tower defenders never change sides, so a priest passes them by.
    bool CanTarget(Character& unit) const override;
    Priest* AsPriest() override { return this; }

    std::vector<GameObject*> effectConversations;  // by side: 0 for Player1, 1 for Player2
};

}  // namespace sf

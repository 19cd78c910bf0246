#pragma once

#include "units/CharacterInfo.h"

namespace sf {

// The stats component of soldiers (as opposed to tower defenders).
class TroopInfo : public ComponentOf<TroopInfo, CharacterInfo> {
public:
    TroopInfo() { TypeCharacter = sf::TypeCharacter::Troop; }
};

}  // namespace sf

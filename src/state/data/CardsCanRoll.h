#pragma once

#include <vector>

namespace sf {

// Rollable soldier kinds by rarity, built at run time; each kind at most once.
struct CardsCanRoll {
    std::vector<int> green;
    std::vector<int> blue;
    std::vector<int> violet;
    std::vector<int> yellow;
};

}  // namespace sf

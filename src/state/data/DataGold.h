#pragma once

#include <vector>

namespace sf {

struct DataGold {
    std::vector<int> gold;
};

// Entry i is the price of the (i + 1)-th roll bought with gold; later rolls cost the offer's price.
struct ScriptableDataGoldRollCard {
    DataGold gold;
};

// Entry i is the gold paid for winning campaign level i + 1.
struct ScriptableGoldWinLevel {
    DataGold gold;
};

}  // namespace sf

#pragma once

#include <map>
#include <vector>

namespace sf {

// Extra damage against one target kind, as a multiple of a normal blow.
struct Counter {
    int id = 0;            // target kind
    float counter = 0.0f;  // a blow on the target is multiplied by 1 + counter

    Counter() = default;
    // The value arrives as a whole number.
    Counter(int id_, int counter_) : id(id_), counter(static_cast<float>(counter_)) {}
};

// Counter row of one attacking kind.
struct DataCounter {
    int id = 0;                          // attacking kind as written in the text; rows apply by position
    std::map<int, Counter> dataCounter;  // target kind -> counter
};

struct BonusCounter {
    std::vector<DataCounter> bonusCounter;  // row K applies to attacking kind K
};

}  // namespace sf

#pragma once

#include <vector>

namespace sf {

// One roll offer: its price and the chance in percent of each rarity.
struct ProbabilityRollCard {
    int gold = 0;
    float common = 0.0f;  // Green
    float rare = 0.0f;    // Blue
    float epic = 0.0f;    // Violet
    float legend = 0.0f;  // Yellow

    ProbabilityRollCard() = default;
    ProbabilityRollCard(float common_, float rare_, float epic_, float legend_, int gold_)
        : gold(gold_), common(common_), rare(rare_), epic(epic_), legend(legend_) {}
};

// Design asset: the roll offers, offer 0 first.
struct ScriptableDataProbabilityRollCard {
    std::vector<ProbabilityRollCard> probabilityRollCards;
};

}  // namespace sf

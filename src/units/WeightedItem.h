#pragma once

#include <optional>
#include <vector>

#include "platform/core/Random.h"

namespace sf {

// An item with a weight for a weighted random choice. The weights need not sum to anything.
template <class T>
struct WeightedItem {
    T value{};
    float weight = 0;
    float cumulativeSum = 0;  // rewritten by every choice

    // Where the draws come from; nullptr means the engine's seeded source, so a seeded run
    // chooses the same way every time.
    static inline RandomSource* rndInst = nullptr;

    WeightedItem() = default;
    WeightedItem(T value_, float weight_) : value(value_), weight(weight_) {}

    // First item whose running sum reaches u x total; nothing for an empty list.
    static std::optional<T> Choose(std::vector<WeightedItem<T>>& items) {
        float sum = 0;
        for (auto& item : items) {
            sum += item.weight;
            item.cumulativeSum = sum;
        }
        RandomSource& source = rndInst ? *rndInst : Random::Source();
        const double spot = source.NextDouble() * static_cast<double>(sum);
        for (const auto& item : items) {
            if (static_cast<double>(item.cumulativeSum) >= spot) return item.value;
        }
        return std::nullopt;
    }
};

}  // namespace sf

/*
 * Builds the sine table that SineOfTurns interpolates.
 */
#include "platform/audio/synth/Oscillator.h"

#include <cmath>

namespace sf::synth::detail {

namespace {

// One entry beyond the full turn, so interpolating from the last index, 4095, can read its
// right-hand neighbour.
std::array<float, kSineTableSize + 1> MakeSineTable() {
    std::array<float, kSineTableSize + 1> table{};
    for (int i = 0; i <= kSineTableSize; ++i) {
        table[static_cast<size_t>(i)] =
            static_cast<float>(std::sin(2 * std::numbers::pi * i / kSineTableSize));
    }
    return table;
}

}  // namespace

const std::array<float, kSineTableSize + 1> kSineTable = MakeSineTable();

}  // namespace sf::synth::detail

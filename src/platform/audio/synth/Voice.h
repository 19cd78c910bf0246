#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/synth/Recipe.h"

namespace sf::synth {

// Renders one layer for one note: `notePitch` Hz (0 for the layer's own), the gate held `gate`
// seconds. The result runs until the envelope has ended; the same arguments give the same samples.
std::vector<float> RenderLayer(const LayerRecipe& layer, double notePitch, double gate, double sampleRate,
                               std::uint32_t seed);

// Adds `source` x `gain` into `target` from frame `offset`, channel `channel` of `channels`. Frames past
// the end wrap to the start when `wrap` (loops), and are dropped otherwise.
void AddInto(std::vector<float>& target, int channels, int channel, const std::vector<float>& source,
             long long offset, float gain, bool wrap);

}  // namespace sf::synth

#pragma once

#include <vector>

#include "platform/audio/synth/Recipe.h"

namespace sf::synth {

// Echo and a small room reverb over a whole interleaved buffer. For a loop the effects first hear
// the buffer's end, so the tails that ring into the start join the loop seamlessly.
void ApplySpace(const SpaceRecipe& space, std::vector<float>& samples, int channels, double sampleRate,
                bool loop);

}  // namespace sf::synth

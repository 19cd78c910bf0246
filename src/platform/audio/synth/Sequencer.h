#pragma once

#include <cstddef>
#include <vector>

#include "platform/audio/synth/Recipe.h"

namespace sf::synth {

// Plays a music recipe's sections in order into an interleaved stereo buffer of `frames` frames.
// Each distinct note of a track is rendered once and reused, which keeps long loops cheap.
std::vector<float> RenderMusic(const MusicRecipe& music, size_t frames, double sampleRate);

}  // namespace sf::synth

#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/synth/Recipe.h"

namespace sf::synth {

constexpr int kSampleRate = 44100;

// Renders a recipe into exactly round(length x rate) frames: effects mono, music stereo, peaking at
// the recipe's `peak` after a gentle soft clip. The same recipe always gives the same samples.
AudioSamples Render(const ClipRecipe& recipe);

// Renders many recipes on `threads` worker threads (0: one per core), longest first; results in
// the order given.
std::vector<std::shared_ptr<const AudioSamples>> RenderAll(const std::vector<const ClipRecipe*>& recipes,
                                                           unsigned threads = 0);

}  // namespace sf::synth

#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/synth/Recipe.h"

namespace sf {
class ClipCache;
}

namespace sf::synth {

constexpr int kSampleRate = 44100;

// Renders a recipe into exactly round(length x rate) frames: effects mono, music stereo, peaking at
// the recipe's `peak` after a gentle soft clip. The same recipe always gives the same samples.
AudioSamples Render(const ClipRecipe& recipe);

struct RenderAllReport {
    int fromCache = 0;  // clips read back from the cache rather than rendered
};

// Set to give up: clips not begun yet are left empty (null).
using StopFlag = std::atomic<bool>;

// Renders many recipes on `threads` worker threads (0: one per core), longest first; results in
// the order given. With a cache, a clip kept there is read instead, and a rendered one is kept;
// `cacheOnly` leaves the clips the cache lacks empty (null) instead of rendering them.
std::vector<std::shared_ptr<const AudioSamples>> RenderAll(const std::vector<const ClipRecipe*>& recipes,
                                                           unsigned threads = 0, ClipCache* cache = nullptr,
                                                           RenderAllReport* report = nullptr,
                                                           const StopFlag* stop = nullptr, bool cacheOnly = false);

}  // namespace sf::synth

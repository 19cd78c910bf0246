#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sf {

// Sound data of a clip: interleaved samples in [-1, 1].
struct AudioSamples {
    int frequency = 44100;    // samples per second and channel
    int channels = 1;         // 1 mono, 2 stereo
    std::vector<float> data;  // frames x channels values
};

// A named piece of sound. Cheap to copy: copies share the sample data, so a source or a manager
// may hold clips by value.
struct AudioClip {
    AudioClip() = default;
    AudioClip(std::string clipName, float clipLength) : name(std::move(clipName)), length(clipLength) {}

    std::string name;
    float length = 0;  // seconds; how long a play of it sounds
    // Filled by the synthesiser when the game has a sound device; null in headless runs.
    std::shared_ptr<const AudioSamples> samples;
};

}  // namespace sf

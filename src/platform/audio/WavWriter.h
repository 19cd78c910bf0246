#pragma once

#include <filesystem>

#include "platform/audio/AudioClip.h"

namespace sf {

// Writes samples as a 16-bit PCM WAV file, for listening to synthesised clips outside the game.
// False when the file cannot be written.
bool WriteWav(const std::filesystem::path& file, const AudioSamples& samples);

}  // namespace sf

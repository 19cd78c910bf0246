/*
 * Writes a 44-byte header followed by the samples, interleaved as they are stored.
 */
#include "platform/audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace sf {

namespace {

// Lowest byte first, as WAV requires, whatever the machine's byte order: 44100 (0xAC44) in two
// bytes is 44 AC.
void Put(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

bool WriteWav(const std::filesystem::path& file, const AudioSamples& samples) {
    std::ofstream out(file, std::ios::binary);
    if (!out || samples.channels < 1 || samples.frequency < 1) return false;
    const auto channels = static_cast<std::uint32_t>(samples.channels);
    const auto rate = static_cast<std::uint32_t>(samples.frequency);
    const auto bytes = static_cast<std::uint32_t>(samples.data.size() * 2);
    out.write("RIFF", 4);
    // The size that follows "RIFF" leaves out the first 8 bytes, hence 36 of the 44 header bytes
    // plus the data.
    Put(out, 36 + bytes, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, channels, 2);
    Put(out, rate, 4);
    Put(out, rate * channels * 2, 4);
    Put(out, channels * 2, 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, bytes, 4);
    for (float sample : samples.data) {
        // NaN and infinities become silence, as clamp would let NaN through to lround. Full scale
        // is ±32767, and 0.5 gives 16384.
        const float clamped = std::isfinite(sample) ? std::clamp(sample, -1.f, 1.f) : 0.f;
        Put(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clamped * 32767))), 2);
    }
    return static_cast<bool>(out);
}

}  // namespace sf

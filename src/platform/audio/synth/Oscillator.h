#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <numbers>

#include "platform/audio/synth/Recipe.h"

namespace sf::synth {

// Everything here runs for every sample of every voice, so it is inline.

namespace detail {

constexpr int kSineTableSize = 4096;
// Filled during static initialisation; nothing renders sound before main.
extern const std::array<float, kSineTableSize + 1> kSineTable;

// Into 0 … 1; a truncating cast is much cheaper than floor on the base instruction set.
inline double Wrap(double phase) {
    const double fraction = phase - static_cast<double>(static_cast<long long>(phase));
    return fraction < 0 ? fraction + 1 : fraction;
}

// Smooths the step of a discontinuity that falls within one sample of `t` (phase in 0 … 1).
inline double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

}  // namespace detail

// sin(2 pi x) from a table: exact enough for sound and many times cheaper than std::sin.
inline float SineOfTurns(double turns) {
    const double position = detail::Wrap(turns) * detail::kSineTableSize;
    const auto index = static_cast<int>(position);
    const auto fraction = static_cast<float>(position - index);
    const float* table = detail::kSineTable.data();
    return table[index] + fraction * (table[index + 1] - table[index]);
}

// Deterministic white noise: the same seed gives the same sound on every run and machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ * (2.0 / 4294967295.0) - 1.0);
    }

private:
    std::uint32_t state_;
};

// A phase-accumulating oscillator. Square and saw are band-limited at their edges, so high notes do
// not fold back into harsh tones.
class Oscillator {
public:
    Oscillator(Waveform wave, double pulse, std::uint32_t seed)
        : wave_(wave), pulse_(std::clamp(pulse, 0.05, 0.95)), noise_(seed) {}

    // One sample advancing `increment` cycles (frequency / sample rate), its phase shifted by
    // `phaseOffset` radians (FM).
    float Next(double increment, double phaseOffset = 0) {
        if (wave_ == Waveform::Noise) return noise_.Next();
        increment = std::clamp(increment, 1e-9, 0.5);
        const double phase =
            phaseOffset == 0 ? phase_ : detail::Wrap(phase_ + phaseOffset * (0.5 / std::numbers::pi));
        const float value = Shape(phase, increment);
        phase_ += increment;
        if (phase_ >= 1) phase_ -= 1;
        return value;
    }

private:
    float Shape(double phase, double increment) const {
        switch (wave_) {
            case Waveform::Sine:
                return SineOfTurns(phase);
            case Waveform::Saw:
                return static_cast<float>(2 * phase - 1 - detail::PolyBlep(phase, increment));
            case Waveform::Square: {
                double value = phase < pulse_ ? 1.0 : -1.0;
                value += detail::PolyBlep(phase, increment);
                value -= detail::PolyBlep(detail::Wrap(phase - pulse_ + 1), increment);
                // Keep a narrow pulse centred on zero so it does not push the mix to one side.
                return static_cast<float>(value - (2 * pulse_ - 1));
            }
            case Waveform::Triangle:
                return static_cast<float>(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
            case Waveform::Noise:
                break;
        }
        return 0;
    }

    Waveform wave_;
    double pulse_;
    double phase_ = 0;  // 0 … 1
    Noise noise_;
};

}  // namespace sf::synth

/*
 * Derives the coefficients Process uses from a cut-off and q, leaving the filter's memory
 * untouched.
 */
#include "platform/audio/synth/Filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sf::synth {

void StateVariableFilter::SetCutoff(double hz, double q) {
    // The tangent grows without bound towards half the sample rate; at 44100 Hz the limit is 19845
    // Hz.
    const double cutoff = std::clamp(hz, 10.0, sampleRate_ * 0.45);
    const double g = std::tan(std::numbers::pi * cutoff / sampleRate_);
    k_ = 1 / std::max(q, 0.1);
    a1_ = 1 / (1 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

}  // namespace sf::synth

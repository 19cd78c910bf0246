#include "platform/audio/synth/Envelope.h"

#include <algorithm>

namespace sf::synth {

namespace {

// A short minimum keeps onsets and ends from clicking.
constexpr double kMinimumRamp = 0.001;

}  // namespace

Envelope::Envelope(const Adsr& adsr, double gate) : adsr_(adsr), gate_(std::max(gate, 0.0)) {
    adsr_.attack = std::max(adsr_.attack, kMinimumRamp);
    adsr_.decay = std::max(adsr_.decay, kMinimumRamp);
    adsr_.release = std::max(adsr_.release, kMinimumRamp);
    adsr_.sustain = std::clamp(adsr_.sustain, 0.0, 1.0);
    // Without sustain the sound is a pure strike: it rings for attack + decay however long the gate.
    percussive_ = adsr_.sustain <= 0;
    end_ = percussive_ ? adsr_.attack + adsr_.decay : gate_ + adsr_.release;
    // Inverses, since the level is asked for every sample.
    perAttack_ = 1 / adsr_.attack;
    perDecay_ = 1 / adsr_.decay;
    perRelease_ = 1 / adsr_.release;
}

}  // namespace sf::synth

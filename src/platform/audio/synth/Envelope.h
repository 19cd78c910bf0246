#pragma once

#include "platform/audio/synth/Recipe.h"

namespace sf::synth {

// ADSR level as a function of time (inline: it is asked every sample), so a note can be rendered at any
// offset without state.
class Envelope {
public:
    // `gate` is how long the note is held before its release.
    Envelope(const Adsr& adsr, double gate);

    double Level(double time) const {
        if (time <= 0 || time >= end_) return 0;
        if (percussive_ || time < gate_) return Held(time);
        const double x = (time - gate_) * perRelease_;
        return Held(gate_) * (1 - x) * (1 - x);
    }
    // When the level has fallen to zero for good.
    double End() const { return end_; }

private:
    double Held(double time) const {
        if (time < adsr_.attack) return time * perAttack_;
        const double x = (time - adsr_.attack) * perDecay_;
        if (x >= 1) return adsr_.sustain;
        return adsr_.sustain + (1 - adsr_.sustain) * (1 - x) * (1 - x);
    }

    Adsr adsr_;
    double gate_;
    double end_;
    bool percussive_;
    double perAttack_, perDecay_, perRelease_;
};

}  // namespace sf::synth

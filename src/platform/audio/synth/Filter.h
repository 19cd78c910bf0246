/*
 * Filters a signal one sample at a time. Both classes carry state between Process calls, so each
 * signal needs its own instance and its samples in order.
 */
#pragma once

namespace sf::synth {

// State-variable filter (trapezoidal form): stable while its cut-off moves, which the sweeps need.
class StateVariableFilter {
public:
    enum class Mode { LowPass, HighPass, BandPass };

    StateVariableFilter(Mode mode, double sampleRate) : mode_(mode), sampleRate_(sampleRate) {}

    void SetCutoff(double hz, double q);
    float Process(float input) {
        const double v3 = input - ic2_;
        // v1 is the band-pass and v2 the low-pass output; the high-pass is what remains of the
        // input without them.
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        switch (mode_) {
            case Mode::LowPass:
                return static_cast<float>(v2);
            case Mode::HighPass:
                return static_cast<float>(input - k_ * v1 - v2);
            case Mode::BandPass:
                return static_cast<float>(v1);
        }
        return 0;
    }

private:
    Mode mode_;
    double sampleRate_;
    // Until SetCutoff is called, these values make low-pass and band-pass silent and high-pass
    // return its input.
    double k_ = 1.4, a1_ = 1, a2_ = 0, a3_ = 0;
    double ic1_ = 0, ic2_ = 0;
};

// One-pole low-pass: a cheap tone control for echoes and reverb.
class OnePole {
public:
    void SetCoefficient(double damping) { damping_ = damping; }
    float Process(float input) {
        // Moves part of the way to the input: with damping 0.75, a step from 0 to 1 gives 0.25,
        // then 0.4375. Damping 0 passes the input through.
        state_ += (1 - damping_) * (input - state_);
        return static_cast<float>(state_);
    }

private:
    double damping_ = 0;
    double state_ = 0;
};

}  // namespace sf::synth

/*
 * Adds echo and then reverb, in place, to an interleaved buffer. ApplySpace picks the effects;
 * each one builds a separate effect object per channel, and Run feeds that channel's samples
 * through it in time order. Comb, Allpass and Echo are all built on DelayLine and differ in what
 * they write back into it. Channels share the sample vector but touch different interleaved slots,
 * so they can run in parallel without locks.
 */
#include "platform/audio/synth/Space.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/audio/synth/Filter.h"
#include "platform/audio/synth/Parallel.h"

namespace sf::synth {

namespace {

// How much of a loop's end the effects hear before its start; longer than any tail they make.
constexpr double kWarmUpSeconds = 3.0;

// Ring in which Read returns the sample written a full length ago. Each step must Read before it
// Writes, because Write replaces that slot and moves on. A new line holds zeros, so its first
// reads are silent.
class DelayLine {
public:
    // A length that truncated to 0 becomes 1, so index_ 0 is valid from the start.
    explicit DelayLine(size_t length) : buffer_(std::max<size_t>(length, 1)) {}
    float Read() const { return buffer_[index_]; }
    void Write(float value) {
        buffer_[index_] = value;
        if (++index_ == buffer_.size()) index_ = 0;
    }

private:
    std::vector<float> buffer_;
    size_t index_ = 0;
};

// Damped feedback comb: the body of the reverb.
class Comb {
public:
    Comb(size_t length, double feedback, double damping) : line_(length), feedback_(feedback) {
        damp_.SetCoefficient(damping);
    }
    float Process(float input) {
        const float out = line_.Read();
        line_.Write(input + static_cast<float>(feedback_) * damp_.Process(out));
        return out;
    }

private:
    DelayLine line_;
    OnePole damp_;
    double feedback_;
};

// Diffuses the combs' echoes into a smooth tail.
class Allpass {
public:
    explicit Allpass(size_t length) : line_(length) {}
    float Process(float input) {
        const float delayed = line_.Read();
        line_.Write(input + delayed * 0.5f);
        return delayed - input;
    }

private:
    DelayLine line_;
};

class Reverb {
public:
    Reverb(double room, double sampleRate, int spread) {
        // The tunings are sample counts at 44100 Hz, so scaling keeps their times the same: at
        // 48000 Hz, 1116 becomes 1214.
        const double scale = sampleRate / 44100.0;
        // Clamping the room holds the feedback between 0.7 and 0.97, below 1 even for out-of-range
        // recipes; a room of 0.5 gives 0.835.
        const double feedback = 0.7 + 0.27 * std::clamp(room, 0.0, 1.0);
        for (size_t i = 0; i < kCombs.size(); ++i) {
            combs_.emplace_back(static_cast<size_t>((kCombs[i] + spread) * scale), feedback, 0.25);
        }
        for (int length : kAllpasses) allpasses_.emplace_back(static_cast<size_t>((length + spread) * scale));
    }
    float Process(float input) {
        float sum = 0;
        // The combs all hear the same scaled input and are summed; the allpasses then run in
        // series on that sum.
        for (Comb& comb : combs_) sum += comb.Process(input * kInputGain);
        for (Allpass& allpass : allpasses_) sum = allpass.Process(sum);
        return sum;
    }

private:
    static constexpr std::array<int, 4> kCombs = {1116, 1277, 1422, 1557};
    static constexpr std::array<int, 2> kAllpasses = {556, 341};
    static constexpr float kInputGain = 0.06f;

    std::vector<Comb> combs_;
    std::vector<Allpass> allpasses_;
};

class Echo {
public:
    // The delay is truncated to whole samples: 0.5 s at 44100 Hz with a stretch of 1.07 gives
    // 23593.
    Echo(const EchoRecipe& echo, double sampleRate, double stretch)
        : line_(static_cast<size_t>(echo.delay * stretch * sampleRate)), feedback_(echo.feedback) {
        tone_.SetCoefficient(0.3);
    }
    // The delayed signal only.
    float Process(float input) {
        const float out = line_.Read();
        line_.Write(input + static_cast<float>(feedback_) * tone_.Process(out));
        return out;
    }

private:
    DelayLine line_;
    OnePole tone_;
    double feedback_;
};

// Runs `process(input) -> output` over one channel; a loop first hears its end.
template <typename Process>
void Run(std::vector<float>& samples, int channels, int channel, double sampleRate, bool loop,
         Process&& process) {
    const auto stride = static_cast<size_t>(channels);
    const size_t frames = samples.size() / stride;
    float* data = samples.data() + channel;
    if (loop) {
        // A loop shorter than the warm-up is heard once in full.
        const size_t warm = std::min(frames, static_cast<size_t>(kWarmUpSeconds * sampleRate));
        // The outputs are dropped, as only the state left in the effect matters. This has to
        // precede the loop below, which overwrites the samples.
        for (size_t f = frames - warm; f < frames; ++f) process(data[f * stride]);
    }
    for (size_t f = 0; f < frames; ++f) data[f * stride] = process(data[f * stride]);
}

// The channels are independent, so they run side by side.
void ApplyEcho(const EchoRecipe& recipe, std::vector<float>& samples, int channels, double sampleRate,
               bool loop) {
    const auto mix = static_cast<float>(recipe.mix);
    ParallelFor(static_cast<size_t>(channels), [&](size_t c) {
        // The right side repeats a little later, which widens stereo music.
        Echo echo(recipe, sampleRate, c == 0 ? 1.0 : 1.07);
        Run(samples, channels, static_cast<int>(c), sampleRate, loop,
            [&](float in) { return in + mix * echo.Process(in); });
    });
}

void ApplyReverb(const SpaceRecipe& space, std::vector<float>& samples, int channels, double sampleRate,
                 bool loop) {
    const auto wet = static_cast<float>(std::clamp(space.reverb, 0.0, 1.0));
    ParallelFor(static_cast<size_t>(channels), [&](size_t c) {
        // Channel 1 gets delays 23 samples longer before scaling, so its tail differs from channel
        // 0's.
        Reverb reverb(space.room, sampleRate, static_cast<int>(c) * 23);
        Run(samples, channels, static_cast<int>(c), sampleRate, loop,
            [&](float in) { return in * (1 - wet * 0.5f) + wet * reverb.Process(in); });
    });
}

}  // namespace

void ApplySpace(const SpaceRecipe& space, std::vector<float>& samples, int channels, double sampleRate,
                bool loop) {
    if (channels < 1 || samples.empty()) return;
    // Echo goes first, so the reverb also hears the repeats.
    if (space.echo.delay > 0 && space.echo.mix > 0)
        ApplyEcho(space.echo, samples, channels, sampleRate, loop);
    if (space.reverb > 0) ApplyReverb(space, samples, channels, sampleRate, loop);
}

}  // namespace sf::synth

/*
 * Renders one layer of sound for one note, and mixes such mono renders into interleaved buffers.
 * RenderLayer builds a LayerRenderer for a single use; its Render steps frame by frame, with pitch
 * and modulation driving one or two oscillators, then the filters, and finally envelope, tremolo
 * and gain. Glides and the FM phase and fade carry state from one sample to the next, so frames
 * must be made in order. AddInto uses none of that state and only mixes.
 */
#include "platform/audio/synth/Voice.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "platform/audio/synth/Envelope.h"
#include "platform/audio/synth/Filter.h"
#include "platform/audio/synth/Oscillator.h"

namespace sf::synth {

namespace {

// Cut-off sweeps recompute the filter this often; finer steps are inaudible.
constexpr int kFilterBlock = 16;

double Semitones(double semitones) {
    return std::exp2(semitones / 12);
}

// An exponential glide from `from` to `to` over `time` seconds, then held; stepped per sample so the
// sweep costs a multiply instead of a power.
class Glide {
public:
    Glide() = default;
    // If the ends are equal, or an end or the time is not positive, there are no steps and the
    // glide stays at `from`, without reaching `to`.
    Glide(double from, double to, double time, double sampleRate)
        : value_(from),
          end_(to),
          left_(from == to || from <= 0 || to <= 0 || time <= 0 ? 0 : static_cast<long>(time * sampleRate)) {
        // The time can truncate to zero steps, so this guard also avoids a division by zero. The
        // factor is the left_-th root of the whole ratio: 100 to 400 in two steps doubles each
        // time.
        if (left_ > 0) factor_ = std::pow(to / from, 1.0 / static_cast<double>(left_));
    }
    double value() const { return value_; }
    bool moving() const { return left_ > 0; }
    void Advance() {
        if (left_ <= 0) return;
        // The last step assigns end_ itself, which removes the rounding error built up by the
        // multiplications.
        value_ = --left_ == 0 ? end_ : value_ * factor_;
    }

private:
    double value_ = 0;
    double end_ = 0;
    long left_ = 0;
    double factor_ = 1;
};

// 2^(semitones / 12) near zero by its series: vibrato needs it every sample.
double SmallSemitones(double semitones) {
    // The series stops at the cubic term. At one semitone y is about 0.058 and the first term left
    // out about 5e-7; larger intervals take the exact path.
    if (std::abs(semitones) > 1) return Semitones(semitones);
    const double y = semitones * (std::numbers::ln2 / 12);
    return 1 + y * (1 + y * (0.5 + y / 6));
}

class LayerRenderer {
public:
    LayerRenderer(const LayerRecipe& layer, double notePitch, double gate, double sampleRate,
                  std::uint32_t seed)
        : layer_(layer),
          rate_(sampleRate),
          envelope_(layer.envelope, gate),
          low_(StateVariableFilter::Mode::LowPass, sampleRate),
          high_(StateVariableFilter::Mode::HighPass, sampleRate),
          first_(layer.wave, layer.pulse, seed),
          second_(layer.wave, layer.pulse, seed * 2654435761u + 1) {
        // The layer's own pitch wins over the note, and transpose applies to whichever is chosen:
        // a 220 Hz note transposed by 12 starts at 440 Hz.
        const double base = (layer.pitch     ? *layer.pitch
                             : notePitch > 0 ? notePitch
                                             : 440.0) *
                            Semitones(layer.transpose);
        // pitchTo is a final frequency that transpose does not shift, while bend is relative to
        // the transposed base.
        const double target = layer.pitchTo ? *layer.pitchTo : base * Semitones(layer.bend);
        // Without its own sweep time, the glide lasts as long as the gate, but at least a
        // millisecond. Pitch and cut-off share this time.
        const double sweep = layer.sweep > 0 ? layer.sweep : std::max(gate, 0.001);
        pitch_ = Glide(base, target, sweep, sampleRate);
        cutoff_ =
            Glide(layer.lowpass, layer.lowpassTo > 0 ? layer.lowpassTo : layer.lowpass, sweep, sampleRate);
        if (layer.lowpass > 0) low_.SetCutoff(layer.lowpass, layer.resonance);
        if (layer.highpass > 0) high_.SetCutoff(layer.highpass, layer.resonance);
        // Multiplying by this every sample brings the FM index down to 1/e of its start after
        // fmDecay seconds.
        if (layer.fmDecay > 0) fmFade_ = std::exp(-1 / (layer.fmDecay * sampleRate));
        // Half the detune in cents, as a ratio. One oscillator is divided by it and the other
        // multiplied, so they lie the full detune apart, centred on the pitch.
        spread_ = layer.detune > 0 ? std::exp2(layer.detune / 2400) : 1;
    }

    std::vector<float> Render() {
        // The length comes from the envelope's end and not the gate, so the result can outlast the
        // gate.
        const auto frames = static_cast<size_t>(std::ceil(envelope_.End() * rate_));
        std::vector<float> out(frames);
        const double perSample = 1 / rate_;
        for (size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) * perSample;
            // A layer without a low-pass has a cut-off glide starting at 0 or below, which never
            // moves, so no such cut-off is set here.
            if (cutoff_.moving() && i % kFilterBlock == 0) low_.SetCutoff(cutoff_.value(), layer_.resonance);
            out[i] = static_cast<float>(Sample(t) * Level(t) * layer_.gain);
            pitch_.Advance();
            cutoff_.Advance();
        }
        return out;
    }

private:
    double Frequency(double t) const {
        double frequency = pitch_.value();
        if (layer_.vibratoDepth > 0) {
            frequency *= SmallSemitones(layer_.vibratoDepth * SineOfTurns(layer_.vibratoRate * t));
        }
        return frequency;
    }

    double Modulation(double frequency) {
        if (layer_.fmRatio <= 0 || layer_.fmIndex == 0) return 0;
        // The phase is summed step by step instead of computed from the time, so a gliding pitch
        // does not make it jump. Keeping only the fraction of a turn stops it growing and losing
        // precision.
        modPhase_ += layer_.fmRatio * frequency * perSample_;
        modPhase_ -= std::floor(modPhase_);
        const double index = layer_.fmIndex * fmLevel_;
        fmLevel_ *= fmFade_;
        return index * SineOfTurns(modPhase_);
    }

    float Sample(double t) {
        const double frequency = Frequency(t);
        const double modulation = Modulation(frequency);
        const double increment = frequency * perSample_;
        float value = first_.Next(increment / spread_, modulation);
        // Halving the sum keeps two oscillators at the level of one. With no detune the second is
        // never run.
        if (spread_ != 1) value = 0.5f * (value + second_.Next(increment * spread_, modulation));
        if (layer_.lowpass > 0) value = low_.Process(value);
        if (layer_.highpass > 0) value = high_.Process(value);
        return value;
    }

    double Level(double t) const {
        double level = envelope_.Level(t);
        if (layer_.tremoloDepth > 0) {
            // The quarter turn starts the tremolo at full level; a depth of 0.4 then swings
            // between 1 and 0.6.
            level *= 1 - layer_.tremoloDepth * 0.5 * (1 - SineOfTurns(layer_.tremoloRate * t + 0.25));
        }
        return level;
    }

    // Held by reference, so the recipe must outlive the renderer; RenderLayer uses it up within
    // one expression.
    const LayerRecipe& layer_;
    double rate_;
    Envelope envelope_;
    StateVariableFilter low_;
    StateVariableFilter high_;
    Oscillator first_;
    Oscillator second_;
    Glide pitch_;
    Glide cutoff_;
    double spread_ = 1;
    // Members are initialised in declaration order, so this must stay below rate_.
    double perSample_ = 1 / rate_;
    double modPhase_ = 0;
    double fmLevel_ = 1;  // share of the FM index left
    double fmFade_ = 1;   // per sample
};

}  // namespace

std::vector<float> RenderLayer(const LayerRecipe& layer, double notePitch, double gate, double sampleRate,
                               std::uint32_t seed) {
    return LayerRenderer(layer, notePitch, gate, sampleRate, seed).Render();
}

void AddInto(std::vector<float>& target, int channels, int channel, const std::vector<float>& source,
             long long offset, float gain, bool wrap) {
    const auto stride = static_cast<size_t>(channels);
    const auto frames = static_cast<long long>(target.size() / stride);
    // Zero frames would also make the modulo below divide by zero.
    if (frames == 0 || source.empty()) return;
    // In contiguous runs, so the inner loop has no branch: first the part up to the end, then for a
    // loop whatever wraps round to the start, as often as it does.
    long long from = 0;  // index into source
    long long at = offset;
    // A negative offset skips the start of the source, even for a loop: -3 puts source[3] on frame
    // 0.
    if (at < 0) {
        from = -at;
        at = 0;
    }
    const auto length = static_cast<long long>(source.size());
    while (from < length) {
        if (at >= frames) {
            if (!wrap) return;
            // The modulo copes with offsets several loops past the end: frame 250 of a 100-frame
            // loop lands on 50.
            at %= frames;
        }
        // With 100 frames, an offset of 90 and a source of 150, a loop is filled in runs of 10,
        // 100 and 40.
        const long long run = std::min(length - from, frames - at);
        float* out = target.data() + static_cast<size_t>(at) * stride + static_cast<size_t>(channel);
        const float* in = source.data() + from;
        for (long long i = 0; i < run; ++i) out[static_cast<size_t>(i) * stride] += in[i] * gain;
        from += run;
        at += run;
    }
}

}  // namespace sf::synth

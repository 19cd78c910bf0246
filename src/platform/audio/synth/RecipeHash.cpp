/*
 * Turns a whole clip recipe into one 64-bit number by feeding its values, field by field, into a
 * running hash state. RecipeHash starts with the version, length and peak, then visits the sound,
 * and the Add overloads for the recipe types walk down to the plain values that Hasher takes in.
 * The result depends on the order of these calls, so moving a line here can change the hash of an
 * unchanged recipe.
 */
#include "platform/audio/synth/RecipeHash.h"

#include <cstring>
#include <string>
#include <vector>

namespace sf::synth {

namespace {

// FNV-1a over the bytes of each value, with a tag before every list so that [a][b] and [a, b]
// differ.
class Hasher {
public:
    std::uint64_t value() const { return hash_; }

    void Bytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            // The bytes must be unsigned: a signed one above 127 would be sign-extended and flip
            // the upper bits of the state as well.
            hash_ ^= bytes[i];
            hash_ *= 0x100000001b3ull;
        }
    }
    void Add(double value) {
        // One zero for both signs, so -0 and 0 give one entry.
        if (value == 0) value = 0;
        Bytes(&value, sizeof value);
    }
    // Whole numbers and flags all end up here at 64 bits, so a value hashes alike whether it came
    // as an int or a size_t.
    void Add(std::int64_t value) { Bytes(&value, sizeof value); }
    void Add(int value) { Add(static_cast<std::int64_t>(value)); }
    void Add(std::size_t value) { Add(static_cast<std::int64_t>(value)); }
    void Add(bool value) { Add(static_cast<std::int64_t>(value ? 1 : 0)); }
    void Add(const std::string& text) {
        // Without the length in front, "ab" then "c" would feed the same bytes as "a" then "bc".
        Add(text.size());
        Bytes(text.data(), text.size());
    }
    void Add(const std::optional<double>& value) {
        // The flag keeps a missing value apart from one that is present and 0.
        Add(value.has_value());
        if (value) Add(*value);
    }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

void Add(Hasher& h, const Adsr& e) {
    h.Add(e.attack);
    h.Add(e.decay);
    h.Add(e.sustain);
    h.Add(e.release);
}

void Add(Hasher& h, const LayerRecipe& l) {
    // This is the position in the enum, so reordering Waveform changes the hashes too.
    h.Add(static_cast<int>(l.wave));
    h.Add(l.pitch);
    h.Add(l.transpose);
    h.Add(l.pitchTo);
    for (double v : {l.bend, l.sweep, l.pulse, l.vibratoRate, l.vibratoDepth, l.tremoloRate, l.tremoloDepth,
                     l.fmRatio, l.fmIndex, l.fmDecay, l.detune})
        h.Add(v);
    Add(h, l.envelope);
    for (double v : {l.gain, l.lowpass, l.lowpassTo, l.highpass, l.resonance, l.at, l.duration}) h.Add(v);
    h.Add(l.notes.size());
    for (const std::optional<double>& note : l.notes) h.Add(note);
    h.Add(l.step);
    h.Add(l.gainTo);
}

void Add(Hasher& h, const std::vector<LayerRecipe>& layers) {
    h.Add(layers.size());
    for (const LayerRecipe& layer : layers) Add(h, layer);
}

void Add(Hasher& h, const SpaceRecipe& s) {
    h.Add(s.reverb);
    h.Add(s.room);
    h.Add(s.echo.delay);
    h.Add(s.echo.feedback);
    h.Add(s.echo.mix);
}

void Add(Hasher& h, const EffectRecipe& effect) {
    // Marks the kind of sound: an effect starts with 0 and music with 1.
    h.Add(0);
    Add(h, effect.layers);
    Add(h, effect.space);
}

void Add(Hasher& h, const MusicRecipe& music) {
    h.Add(1);
    h.Add(music.tempo);
    h.Add(music.beatsPerBar);
    h.Add(music.loop);
    h.Add(music.tracks.size());
    for (const TrackRecipe& track : music.tracks) {
        h.Add(track.name);
        Add(h, track.layers);
        for (double v : {track.step, track.gate, track.pan, track.gain}) h.Add(v);
    }
    h.Add(music.sections.size());
    for (const SectionRecipe& section : music.sections) {
        h.Add(section.name);
        h.Add(section.bars);
        h.Add(section.parts.size());
        for (const std::vector<NoteEvent>& part : section.parts) {
            // A silent track still adds its 0, so the same notes moved to the next track feed
            // different bytes.
            h.Add(part.size());
            for (const NoteEvent& note : part) {
                h.Add(note.startStep);
                h.Add(note.steps);
                h.Add(note.pitches.size());
                for (double pitch : note.pitches) h.Add(pitch);
                h.Add(note.velocity);
            }
        }
    }
    h.Add(music.order.size());
    for (int index : music.order) h.Add(index);
    Add(h, music.space);
}

}  // namespace

std::uint64_t RecipeHash(const ClipRecipe& recipe) {
    Hasher h;
    h.Add(static_cast<std::int64_t>(kSynthesiserVersion));
    h.Add(recipe.length);
    h.Add(recipe.peak);
    std::visit([&](const auto& sound) { Add(h, sound); }, recipe.sound);
    return h.value();
}

}  // namespace sf::synth

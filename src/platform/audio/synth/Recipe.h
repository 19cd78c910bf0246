#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sf::synth {

// Sound recipes as the designer writes them in the sound data file. Times are in seconds, pitches in
// Hz, gains linear.

enum class Waveform { Sine, Square, Saw, Triangle, Noise };

struct Adsr {
    double attack = 0.002;
    double decay = 0.1;
    double sustain = 1;  // level held until the gate closes; 0 makes the sound percussive
    double release = 0.05;
};

// One oscillator with its envelope, sweep, modulation and filters.
struct LayerRecipe {
    Waveform wave = Waveform::Sine;
    std::optional<double> pitch;    // fixed pitch; without one the note's pitch (music) or 440 Hz
    double transpose = 0;           // semitones added to the note's pitch
    std::optional<double> pitchTo;  // pitch reached at the end of the sweep
    double bend = 0;                // or: semitones glided over the sweep
    double sweep = 0;               // glide time; 0 means over the whole gate
    double pulse = 0.5;             // square duty cycle
    double vibratoRate = 0;         // Hz
    double vibratoDepth = 0;        // semitones
    double tremoloRate = 0;         // Hz
    double tremoloDepth = 0;        // 0 … 1 of the level
    double fmRatio = 0;             // modulator frequency / carrier; 0 is no FM
    double fmIndex = 0;             // modulation depth in radians
    double fmDecay = 0;             // time constant of the index; 0 keeps it constant
    double detune = 0;              // cents; above 0 a second copy sounds detuned against the first
    Adsr envelope;
    double gain = 1;
    double lowpass = 0;    // cut-off; 0 leaves it open
    double lowpassTo = 0;  // cut-off reached at the end of the sweep; 0 keeps it
    double highpass = 0;
    double resonance = 0.7;  // filter Q
    // Effects only: when the gate opens and how long it stays open. `notes` repeats the layer every
    // `step` seconds at those pitches (nullopt keeps the layer's own), its gain going linearly to `gainTo`.
    double at = 0;
    double duration = 0.1;
    std::vector<std::optional<double>> notes;
    double step = 0.1;
    std::optional<double> gainTo;
};

struct EchoRecipe {
    double delay = 0;  // 0 is no echo
    double feedback = 0.3;
    double mix = 0.3;
};

struct SpaceRecipe {
    double reverb = 0;  // wet share, 0 … 1
    double room = 0.6;  // 0 small … 1 large
    EchoRecipe echo;
};

struct EffectRecipe {
    std::vector<LayerRecipe> layers;
    SpaceRecipe space;
};

// One note or hit on a track's grid.
struct NoteEvent {
    int startStep = 0;
    int steps = 1;                // grid steps held
    std::vector<double> pitches;  // a chord; empty for a hit that uses the layers' own pitch
    double velocity = 0.8;
};

struct TrackRecipe {
    std::string name;
    std::vector<LayerRecipe> layers;  // the instrument
    double step = 0.5;                // beats per grid step
    double gate = 0.9;                // share of the held steps the gate stays open
    double pan = 0;                   // -1 left … 1 right
    double gain = 1;
};

struct SectionRecipe {
    std::string name;
    int bars = 1;
    std::vector<std::vector<NoteEvent>> parts;  // per track (by index); empty for a silent track
};

struct MusicRecipe {
    double tempo = 120;  // beats per minute
    int beatsPerBar = 4;
    bool loop = true;  // a loop's length is its bars exactly and its tails wrap to the start
    std::vector<TrackRecipe> tracks;
    std::vector<SectionRecipe> sections;
    std::vector<int> order;  // section indexes in playing order
    SpaceRecipe space;

    double BarSeconds() const { return beatsPerBar * 60.0 / tempo; }
    int Bars() const;
};

struct ClipRecipe {
    double length = 0;
    double peak = 0.9;  // loudness after normalising
    std::variant<EffectRecipe, MusicRecipe> sound;
};

inline int MusicRecipe::Bars() const {
    int bars = 0;
    for (int index : order) bars += sections[static_cast<size_t>(index)].bars;
    return bars;
}

}  // namespace sf::synth

/*
 * Renders a piece of music to stereo samples in three passes. The first walks the playing order
 * and renders each distinct note once into a cache; the second walks it again and mixes the cached
 * sounds into the output at their times, with track gain, velocity and pan; the last applies the
 * reverb and echo settings to the finished mix. The passes must run in this order, as placing a
 * note expects to find it in the cache.
 */
#include "platform/audio/synth/Sequencer.h"

#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

#include "platform/audio/synth/Parallel.h"
#include "platform/audio/synth/Space.h"
#include "platform/audio/synth/Voice.h"

namespace sf::synth {

namespace {

// A note of a track sounds the same wherever it falls: keyed by pitches and held steps.
using NoteKey = std::tuple<size_t, std::vector<double>, int>;

class Sequencer {
public:
    Sequencer(const MusicRecipe& music, size_t frames, double sampleRate)
        : music_(music), rate_(sampleRate), out_(frames * 2) {}

    std::vector<float> Render() {
        RenderNotes();
        ForEachNote([&](size_t track, const NoteEvent& note, double bar) { Place(track, note, bar); });
        ApplySpace(music_.space, out_, 2, rate_, music_.loop);
        // A member is not moved out on its own, so this avoids copying the whole buffer. It also
        // leaves the object empty, so Render is for one call.
        return std::move(out_);
    }

private:
    double BeatSeconds() const { return 60.0 / music_.tempo; }

    template <typename Visit>
    void ForEachNote(Visit&& visit) const {
        // Counts the bars already played, so a section that comes up twice gets a new start each
        // time.
        double bar = 0;
        for (int index : music_.order) {
            const SectionRecipe& section = music_.sections[static_cast<size_t>(index)];
            for (size_t t = 0; t < section.parts.size() && t < music_.tracks.size(); ++t) {
                for (const NoteEvent& note : section.parts[t]) visit(t, note, bar);
            }
            bar += section.bars;
        }
    }

    // Every distinct note once, each of its layers and chord notes on a core of its own: a long loop
    // has many, and a held chord is costly.
    void RenderNotes() {
        struct Part {
            std::vector<float>* note;
            size_t track;
            size_t layer;
            double pitch;
            double gate;
            float gain;
            std::vector<float> sound;
        };
        std::vector<Part> parts;
        ForEachNote([&](size_t track, const NoteEvent& note, double) {
            // Velocity is left out of the key and applied in Place, so a loud and a soft C4 share
            // one rendering. Map entries stay where they are while others are added, which keeps
            // the pointers stored in `parts` valid.
            auto [slot, added] = cache_.try_emplace(NoteKey{track, note.pitches, note.steps});
            if (!added) return;
            const TrackRecipe& recipe = music_.tracks[track];
            // At 120 beats a minute, 2 steps of 0.5 beats with a gate of 0.9 stay open for 0.45 s.
            const double gate = note.steps * recipe.step * BeatSeconds() * recipe.gate;
            // A hit has no pitches, and one entry of 0 makes the loop below still run once per
            // layer.
            const std::vector<double> hit{0.0};
            const std::vector<double>& pitches = note.pitches.empty() ? hit : note.pitches;
            // A chord is louder than one note, but not by its number of notes.
            const auto gain = static_cast<float>(1 / std::sqrt(static_cast<double>(pitches.size())));
            for (size_t l = 0; l < recipe.layers.size(); ++l) {
                for (double pitch : pitches)
                    parts.push_back(Part{&slot->second, track, l, pitch, gate, gain, {}});
            }
        });
        ParallelFor(parts.size(), [&](size_t i) {
            Part& part = parts[i];
            // The seed depends on track and layer alone, so neither the number of threads nor
            // their timing affects it.
            const auto seed = static_cast<std::uint32_t>(part.track * 7919 + part.layer * 104729 + 1);
            part.sound =
                RenderLayer(music_.tracks[part.track].layers[part.layer], part.pitch, part.gate, rate_, seed);
        });
        // Mixed on one thread after all are rendered, since several parts add into the same note.
        for (const Part& part : parts) {
            std::vector<float>& note = *part.note;
            if (part.sound.size() > note.size()) note.resize(part.sound.size());
            for (size_t i = 0; i < part.sound.size(); ++i) note[i] += part.sound[i] * part.gain;
        }
    }

    void Place(size_t track, const NoteEvent& note, double bar) {
        const TrackRecipe& recipe = music_.tracks[track];
        const double beats = bar * music_.beatsPerBar + note.startStep * recipe.step;
        // Each start is computed from the beginning of the piece and rounded once, so rounding
        // errors do not add up over a long loop.
        const auto start = static_cast<long long>(std::llround(beats * BeatSeconds() * rate_));
        // Equal-power pan keeps a centred track as loud as one to the side.
        const double angle = (recipe.pan + 1) * std::numbers::pi / 4;
        const double gain = recipe.gain * note.velocity;
        const std::vector<float>& sound = Note(track, note);
        // Pan -1 gives factors 1 and 0, the centre about 0.707 on both sides, and pan 1 gives 0
        // and 1.
        AddInto(out_, 2, 0, sound, start, static_cast<float>(gain * std::cos(angle)), music_.loop);
        AddInto(out_, 2, 1, sound, start, static_cast<float>(gain * std::sin(angle)), music_.loop);
    }

    const std::vector<float>& Note(size_t track, const NoteEvent& note) const {
        return cache_.at(NoteKey{track, note.pitches, note.steps});
    }

    const MusicRecipe& music_;
    double rate_;
    std::vector<float> out_;
    std::map<NoteKey, std::vector<float>> cache_;
};

}  // namespace

std::vector<float> RenderMusic(const MusicRecipe& music, size_t frames, double sampleRate) {
    return Sequencer(music, frames, sampleRate).Render();
}

}  // namespace sf::synth

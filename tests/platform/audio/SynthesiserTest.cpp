/*
 * Checks the path from a JSON recipe to finished samples: the reader turns text into a ClipRecipe
 * or names the field at fault, and Render turns the recipe into audio. Two recipes serve most
 * tests, a stereo music loop and a mono effect. Rendering must be repeatable down to the last bit,
 * also when several clips are rendered together, so samples are compared for equality rather than
 * closeness. Tests of broken input stop at the reader and render nothing.
 */
#include "platform/audio/synth/Synthesiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/synth/NoteName.h"
#include "platform/audio/synth/RecipeReader.h"

namespace sf::synth {
namespace {

// A refused recipe is reported with its field and problem, then replaced by an empty one so the
// test can continue. The text itself must parse, as the result is dereferenced unchecked.
ClipRecipe Read(const char* text, const Json& instruments = Json::object()) {
    RecipeReader reader(instruments);
    std::optional<ClipRecipe> recipe = reader.Read(*ParseJson(text));
    EXPECT_TRUE(recipe.has_value()) << reader.field() << ": " << reader.problem();
    return recipe.value_or(ClipRecipe{});
}

double Peak(const AudioSamples& samples) {
    float peak = 0;
    // std::max keeps its first argument when the second is NaN, so a NaN sample does not show up
    // here. Callers need a separate check that samples are finite.
    for (float s : samples.data) peak = std::max(peak, std::abs(s));
    return peak;
}

// A two-bar loop whose notes ring past its end, so a seam would show if tails did not wrap.
const char* kLoop = R"({"length": 2, "tempo": 240, "reverb": 0.3, "echo": {"delay": 0.25, "mix": 0.4},
    "tracks": {"pad": {"step": 1, "layers": [{"wave": "saw", "attack": 0.05, "release": 0.8, "lowpass": 2000}]},
               "kick": {"step": 1, "layers": [{"wave": "sine", "pitch": 150, "to": 45, "sweep": 0.1,
                                              "decay": 0.3, "sustain": 0}]}},
    "sections": {"A": {"bars": 1, "pad": "C4+E4+G4 - - A3+C4+E4", "kick": "X . x ."}},
    "order": "A A"})";

// The square layer stops at 0.22 s of 0.3 s and the noise decays to a sustain of 0, which leaves
// room for silence at the end.
const char* kZap = R"({"length": 0.3, "layers": [
    {"wave": "square", "pitch": 2200, "to": 180, "sweep": 0.22, "duration": 0.22, "vibrato": [40, 1]},
    {"wave": "noise", "highpass": 3000, "decay": 0.05, "sustain": 0}]})";

TEST(SynthesiserTest, NoteNamesFollowTheEqualTemperedScale) {
    EXPECT_DOUBLE_EQ(*NoteFrequency("A4"), 440.0);
    // Nine semitones below A4: 440 * 2^(-9/12) = 261.626. A0 lies four octaves down, 440 / 16 =
    // 27.5.
    EXPECT_NEAR(*NoteFrequency("C4"), 261.626, 0.001);
    EXPECT_NEAR(*NoteFrequency("A0"), 27.5, 1e-9);
    EXPECT_DOUBLE_EQ(*NoteFrequency("C#5"), *NoteFrequency("Db5"));
    // The octave is required and stops short of 10, letters are upper case, and a note takes at
    // most one accidental.
    for (const char* bad : {"", "H4", "C", "C10", "c4", "C#", "Cb#4"})
        EXPECT_FALSE(NoteFrequency(bad)) << bad;
}

TEST(SynthesiserTest, ClipsHaveExactlyTheirLengthPeakAtTheirLevelAndRepeatExactly) {
    struct Case {
        const char* name;
        const char* recipe;
        int channels;
    };
    for (const Case& c : {Case{"effect", kZap, 1}, Case{"music", kLoop, 2}}) {
        SCOPED_TRACE(c.name);
        const ClipRecipe recipe = Read(c.recipe);
        const AudioSamples samples = Render(recipe);
        EXPECT_EQ(samples.channels, c.channels);
        // The length is rounded to whole frames before it is multiplied by the channels, so a
        // stereo clip cannot end in half a frame.
        EXPECT_EQ(samples.data.size(), static_cast<size_t>(std::llround(recipe.length * kSampleRate)) *
                                           static_cast<size_t>(c.channels));
        EXPECT_NEAR(Peak(samples), recipe.peak, 1e-4);
        // Needed beside the peak check, because Peak skips over NaN.
        EXPECT_TRUE(
            std::all_of(samples.data.begin(), samples.data.end(), [](float s) { return std::isfinite(s); }));
        EXPECT_EQ(Render(recipe).data, samples.data) << "noise and everything else must be seeded";
    }
}

TEST(SynthesiserTest, ALoopJoinsWithoutAClickAndAOneOffEndsInSilence) {
    const AudioSamples loop = Render(Read(kLoop));
    const size_t frames = loop.data.size() / 2;
    std::vector<float> steps;
    // Jumps between neighbouring frames of the left channel, which sits at the even indices.
    for (size_t f = 1; f < frames; ++f) steps.push_back(std::abs(loop.data[f * 2] - loop.data[(f - 1) * 2]));
    std::sort(steps.begin(), steps.end());
    // The 99th percentile stands for an ordinary large step. Measured against the maximum, a seam
    // as rough as the sharpest jump in the clip would still pass.
    const float typical = steps[steps.size() * 99 / 100];
    for (int channel : {0, 1}) {
        // In playback the last frame is followed by the first, so their difference is the step
        // heard where the loop joins.
        const float seam =
            std::abs(loop.data[static_cast<size_t>(channel)] - loop.data[(frames - 1) * 2 + channel]);
        EXPECT_LE(seam, typical) << "channel " << channel;
    }
    // Without wrapping, the pad's last chord would still ring at the end and cut off at the seam.
    EXPECT_GT(std::abs(loop.data[(frames - 1) * 2]) + std::abs(loop.data[frames * 2 - 1]), 0.f);

    const AudioSamples zap = Render(Read(kZap));
    EXPECT_EQ(zap.data.back(), 0.f);
}

TEST(SynthesiserTest, RenderingInParallelGivesTheSameSamples) {
    const ClipRecipe loop = Read(kLoop), zap = Read(kZap);
    // The zap appears twice to show that each recipe gets its own slot in the result, in the given
    // order, even when recipes repeat.
    const std::vector<const ClipRecipe*> recipes{&zap, &loop, &zap};
    const auto parallel = RenderAll(recipes, 3);
    ASSERT_EQ(parallel.size(), 3u);
    EXPECT_EQ(parallel[0]->data, Render(zap).data);
    EXPECT_EQ(parallel[1]->data, Render(loop).data);
    EXPECT_EQ(parallel[2]->data, parallel[0]->data);
}

TEST(SynthesiserTest, ABrokenRecipeNamesItsField) {
    struct Case {
        const char* recipe;
        const char* field;
        const char* problem;  // start of it
    };
    // Fields are dotted paths with list positions counted from 0, as are steps. Several recipes
    // break more than one rule and so fix the order of the checks. Four steps of the default 0.5
    // beats make 2 beats, not the 4 of a bar, yet the bad "-" and "Q4" are reported first. The
    // layer with "at" is reported before the unknown section B in the order. The last two cases
    // differ in kind: a loop must last exactly its length, while with "loop" false the music only
    // must not be longer.
    const Case cases[] = {
        {R"({"length": 1, "layers": [{"wave": "sqare"}]})", "layers.0.wave", "must be sine"},
        {R"({"length": 1, "layers": [{"pitch": "H4"}]})", "layers.0.pitch", "must be a note name"},
        {R"({"length": 1, "layers": [{"gian": 1}]})", "layers.0.gian", "is not a recipe field"},
        {R"({"length": 1, "layers": []})", "layers", "must be a list of layers"},
        {R"({"length": 1, "instrument": "harp"})", "instrument", "names no instrument"},
        {R"({"length": 1, "layers": [{"fm": [0, 2]}]})", "layers.0.fm", "must be [ratio, index]"},
        {R"({"length": 1, "tempo": 240, "tracks": {"a": {"layers": [{}]}},
             "sections": {"A": {"bars": 1, "a": "C4 - E4"}}, "order": "A"})",
         "sections.A.a", "3 steps of 0.5 beats make 1.5 beats; the section has 4"},
        {R"({"length": 1, "tempo": 240, "tracks": {"a": {"layers": [{}]}},
             "sections": {"A": {"bars": 1, "a": ". - . ."}}, "order": "A"})",
         "sections.A.a", "\"-\" at step 1 holds no note"},
        {R"({"length": 1, "tempo": 240, "tracks": {"a": {"layers": [{}]}},
             "sections": {"A": {"bars": 1, "a": "C4 Q4 . ."}}, "order": "A"})",
         "sections.A.a", "\"Q4\" is not a note"},
        {R"({"length": 1, "tempo": 240, "tracks": {"a": {"layers": [{}]}},
             "sections": {"A": {"bars": 1, "b": "x x x x"}}, "order": "A"})",
         "sections.A.b", "names no track"},
        {R"({"length": 1, "tempo": 240, "tracks": {"a": {"layers": [{"at": 0.5}]}},
             "sections": {"A": {"bars": 1}}, "order": "A B"})",
         "tracks.a.layers.0", "a track's layer takes its timing from the notes"},
        {R"({"length": 1, "tempo": 240, "tracks": {"a": {"layers": [{}]}},
             "sections": {"A": {"bars": 1}}, "order": "A B"})",
         "order", "\"B\" names no section"},
        {R"({"length": 1.5, "tempo": 240, "tracks": {"a": {"layers": [{}]}},
             "sections": {"A": {"bars": 1}}, "order": "A"})",
         "order", "1 bars at 240 beats a minute last 1 s, a loop must last its length 1.5 s"},
        {R"({"length": 0.5, "tempo": 240, "loop": false, "tracks": {"a": {"layers": [{}]}},
             "sections": {"A": {"bars": 1}}, "order": "A"})",
         "order", "1 bars at 240 beats a minute last 1 s, longer than the length 0.5 s"},
    };
    for (const Case& c : cases) {
        RecipeReader reader(Json::object());
        EXPECT_FALSE(reader.Read(*ParseJson(c.recipe)).has_value()) << c.recipe;
        EXPECT_EQ(reader.field(), c.field) << c.recipe;
        // Compares just the start of the problem, so a case may leave out the rest of the message.
        EXPECT_EQ(reader.problem().rfind(c.problem, 0), 0u) << reader.problem();
    }
}

}  // namespace
}  // namespace sf::synth

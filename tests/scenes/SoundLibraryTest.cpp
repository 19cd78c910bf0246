/*
 * Checks the sound data from recipe to samples. Loading alone gives clips with a name and a
 * length; synthesis then fills in the samples, either in one blocking call or in the background
 * with a later Finish. The tests damage copies of the sound file to see the errors, measure each
 * synthesised clip for length, loudness and loop seams, and compare background output with that of
 * a single thread.
 */
#include "scenes/SoundLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "platform/audio/WavWriter.h"
#include "platform/core/Json.h"
#include "support/ScratchDir.h"

namespace sf {
namespace {

SoundLibrary Shipped() {
    std::vector<DataError> errors;
    std::optional<SoundLibrary> library = SoundLibrary::Load(SQUADFORGE_ASSET_DIR, errors);
    for (const DataError& error : errors) ADD_FAILURE() << error.ToString();
    return library.value_or(SoundLibrary{});
}

// Reads the answer from the sound file, not from the library. A clip loops if its entry has
// "tracks" and does not set "loop" to false; a name absent from "clips" falls back to an empty
// object and gives false.
bool Loops(const std::string& clip) {
    const Json sound = *ReadJsonFile(std::filesystem::path(SQUADFORGE_ASSET_DIR) / SoundLibrary::kFile);
    const Json& entry = sound["clips"].value(clip, Json::object());
    return entry.contains("tracks") && entry.value("loop", true);
}

TEST(SoundLibraryTest, EachBrokenRoleIsNamed) {
    struct Case {
        const char* name;
        void (*breakIt)(Json&);
        const char* expected;
    };
    // The reported place can differ from the edited one: changing only the tempo of campaignBG to
    // 119 is reported against its order, whose 16 bars are judged at that tempo. Entry numbers in
    // the messages count from 0.
    const Case cases[] = {
        {"missing role", [](Json& j) { j["clips"].erase("winGame"); }, "data/Sound.json: clips: winGame: "},
        {"zero length", [](Json& j) { j["clips"]["towerBreak"]["length"] = 0; },
         "data/Sound.json: clips: towerBreak: needs a length"},
        {"empty list", [](Json& j) { j["soliderUIAttack"] = Json::array(); },
         "data/Sound.json: soliderUIAttack: "},
        {"bad entry", [](Json& j) { j["soliderAttacks"][1] = "long"; },
         "data/Sound.json: entry 1: soliderAttacks: "},
        {"bad weapon hit", [](Json& j) { j["weaponHit"]["LineWeapon"]["layers"][0]["wave"] = "laser"; },
         "data/Sound.json: weaponHit: LineWeapon.layers.0.wave: must be sine"},
        {"bad music", [](Json& j) { j["clips"]["campaignBG"]["tempo"] = 119; },
         "data/Sound.json: clips: campaignBG.order: 16 bars at 119 beats a minute"},
        {"bad instrument", [](Json& j) { j["instruments"]["kick"][0]["pitch"] = "low"; },
         "data/Sound.json: instruments: kick.0.pitch: must be a note name"},
        {"bad list entry recipe", [](Json& j) { j["soliderUIAttack"][2]["reverb"] = 2; },
         "data/Sound.json: entry 2: soliderUIAttack.reverb: must be a number from 0 to 1"},
    };
    for (const Case& c : cases) {
        testing::ScratchDir assets;
        std::filesystem::create_directories(assets.path() / "data");
        Json sound = *ReadJsonFile(std::filesystem::path(SQUADFORGE_ASSET_DIR) / SoundLibrary::kFile);
        c.breakIt(sound);
        std::ofstream(assets.path() / SoundLibrary::kFile) << sound.dump();
        std::vector<DataError> errors;
        EXPECT_FALSE(SoundLibrary::Load(assets.path(), errors).has_value()) << c.name;
        // Further errors are tolerated here; only the first has to name the broken place.
        ASSERT_FALSE(errors.empty()) << c.name;
        EXPECT_EQ(errors[0].ToString().rfind(c.expected, 0), 0u) << c.name << ": " << errors[0].ToString();
    }
}

TEST(SoundLibraryTest, HeadlessClipsHaveLengthsButNoSamples) {
    const SoundLibrary library = Shipped();
    const std::vector<AudioClip> clips = library.AllClips();
    auto named = [&](const char* name) {
        return std::any_of(clips.begin(), clips.end(),
                           [&](const AudioClip& clip) { return clip.name == name; });
    };
    EXPECT_TRUE(named("homeBG") && named("soliderUIAttack3") && named("hitFallWeapon"));
    for (const AudioClip& clip : clips) {
        EXPECT_GT(clip.length, 0) << clip.name;
        EXPECT_EQ(clip.samples, nullptr) << clip.name << ": loading alone must not synthesise";
    }
    EXPECT_FLOAT_EQ(library.WeaponHit("WeaponExplosion").length, 0.7f);
    // An unknown weapon gives a clip with an empty name, so callers can look one up without
    // checking first.
    EXPECT_EQ(library.WeaponHit("NoSuchWeapon").name, "");
}

// Set SQUADFORGE_WAV_DIR to a folder to listen to every clip.
TEST(SoundLibraryTest, EveryClipSoundsForExactlyItsLengthWithinRangeAndLoopsJoin) {
    SoundLibrary library = Shipped();
    const SoundLibrary::SynthesisReport report = library.Synthesise();
    std::cout << "synthesised " << report.clips << " clips in " << report.seconds * 1000 << " ms\n";
    // Fetched after synthesis, because clips taken before it carry a null samples pointer.
    const std::vector<AudioClip> clips = library.AllClips();
    EXPECT_EQ(report.clips, static_cast<int>(clips.size()));
    const char* wavDir = std::getenv("SQUADFORGE_WAV_DIR");
    for (const AudioClip& clip : clips) {
        SCOPED_TRACE(clip.name);
        ASSERT_NE(clip.samples, nullptr);
        const AudioSamples& s = *clip.samples;
        // The channels are interleaved, so values divided by channels gives frames: 1400 stereo
        // values are 700 frames, which fits a length of 0.7 at a frequency of 1000. Rounding to
        // the nearest frame absorbs lengths a float cannot hold exactly.
        const size_t frames = s.data.size() / static_cast<size_t>(s.channels);
        EXPECT_EQ(frames, static_cast<size_t>(std::llround(clip.length * s.frequency)));
        double energy = 0;
        float peak = 0;
        for (float v : s.data) {
            peak = std::max(peak, std::abs(v));
            // Squares are summed in double to keep precision over long clips; the root of their
            // mean is the loudness tested below, which a few lone peaks cannot raise much.
            energy += static_cast<double>(v) * v;
        }
        EXPECT_LE(peak, 1.f);
        EXPECT_GT(std::sqrt(energy / static_cast<double>(s.data.size())), 0.02) << "audible";
        if (Loops(clip.name)) {
            for (int c = 0; c < s.channels; ++c) {
                // Compares the first frame with the last, channel by channel, since a large jump
                // there would click on each repeat. With 8 stereo values, index 0 is set against 6
                // and index 1 against 7.
                const float seam =
                    std::abs(s.data[static_cast<size_t>(c)] - s.data[s.data.size() - s.channels + c]);
                EXPECT_LT(seam, 0.05f) << "channel " << c;
            }
        }
        if (wavDir) WriteWav(std::filesystem::path(wavDir) / (clip.name + ".wav"), s);
    }
}

TEST(SoundLibraryTest, BackgroundSynthesisSurvivesAMoveAndMatchesASingleThread) {
    SoundLibrary started = Shipped(), single = Shipped();
    // The library may change address while this runs, so Finish is given the object that holds the
    // content at that point.
    SoundLibrary::Synthesis running = started.StartSynthesis();
    SoundLibrary moved = std::move(started);  // start-up moves the content into the runtime meanwhile
    const SoundLibrary::SynthesisReport report = running.Finish(moved);
    single.Synthesise(1);
    const std::vector<AudioClip> a = moved.AllClips(), b = single.AllClips();
    EXPECT_EQ(report.clips, static_cast<int>(a.size()));
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_NE(a[i].samples, nullptr) << a[i].name;
        // Exact equality, with no tolerance: how the work is split between threads must not change
        // a single sample.
        EXPECT_EQ(a[i].samples->data, b[i].samples->data) << a[i].name;
    }
    EXPECT_TRUE(moved.synthesised());
    EXPECT_NE(moved.WeaponHit("LineWeapon").samples, nullptr);
}

}  // namespace
}  // namespace sf

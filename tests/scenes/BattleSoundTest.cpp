/*
 * Fights level 1 through the whole game runtime with a recording audio backend in place, then
 * looks at which sounds were asked for. The fixture installs the recorder before any runtime
 * exists. Its helper builds a game, applies the music and sound settings, empties the recording,
 * fights, and returns the recorded lines, which the tests match by how they begin.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "scenes/BattleSim.h"
#include "scenes/GameRuntime.h"
#include "state/GameController.h"
#include "support/ScratchDir.h"

namespace sf {
namespace {

// A first-play battle on level 1 with the sound requests recorded.
class BattleSoundTest : public ::testing::Test {
protected:
    BattleSoundTest() { previous_ = AudioBackend::Install(&recorder); }
    // The runtime ends while the recorder is still installed, and the earlier backend is put back
    // before the recorder itself is destroyed.
    ~BattleSoundTest() override {
        runtime.reset();
        AudioBackend::Install(previous_);
    }

    // An empty army leaves `cards` unset, so the loader gets no army from the test. The checks are
    // EXPECTs because ASSERT cannot be used in a function that returns a value.
    std::vector<std::string> FightLevelOne(bool music, bool sound, const std::string& army = "") {
        GameRuntime::Options options;
        options.assetRoot = SQUADFORGE_ASSET_DIR;
        options.saveDir = save.path();
        options.seed = 5;
        options.systemLanguage = "en";
        std::vector<std::string> errors;
        runtime = GameRuntime::Create(options, errors);
        EXPECT_NE(runtime, nullptr) << (errors.empty() ? "" : errors.front());
        std::string error;
        std::optional<std::vector<std::shared_ptr<DisposeSolider>>> cards;
        if (!army.empty()) cards = BattleSim::ParseArmy(army, runtime->designData(), error);
        EXPECT_TRUE(BattleSim::LoadGame(*runtime, 1, cards, error)) << error;
        runtime->gameController().SetMusic(music);
        runtime->gameController().SetSoundFx(sound);
        // Cleared after loading and after the settings are applied, so the lines hold only what
        // the battle and its end screen ask for.
        recorder.Clear();
        EXPECT_EQ(BattleSim::RunBattle(*runtime, 120).result, "win");
        // At 60 frames a second, 70 frames are about 1.17 seconds, just past that delay.
        runtime->StepFrames(70);  // the home tune comes a second after the end screen opens
        return recorder.Lines();
    }

    static bool Has(const std::vector<std::string>& lines, const std::string& start) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    }

    RecordingAudioBackend recorder;
    testing::ScratchDir save;
    std::unique_ptr<GameRuntime> runtime;

private:
    AudioBackend* previous_ = nullptr;
};

TEST_F(BattleSoundTest, ABattleSoundsItsMomentsUnderTheSettings) {
    struct Case {
        bool music, sound;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        // The four fights share one save folder, so the last game is closed before the next one
        // opens it.
        runtime.reset();
        const std::vector<std::string> lines = FightLevelOne(c.music, c.sound);
        const std::string label =
            std::string("music ") + (c.music ? "on" : "off") + ", sound " + (c.sound ? "on" : "off");
        EXPECT_EQ(Has(lines, "play preBattle"), c.music) << label;
        EXPECT_EQ(Has(lines, "play homeBG"), c.music) << label;
        EXPECT_EQ(Has(lines, "play endGame"), c.sound) << label;
        EXPECT_EQ(Has(lines, "play winGame"), c.sound) << label;
        EXPECT_EQ(Has(lines, "oneshot soliderDie"), c.sound) << label;
        EXPECT_EQ(Has(lines, "oneshot soliderUIAttack"), c.sound) << label;  // blows sound on levels 1-10
    }
}

TEST_F(BattleSoundTest, LandingShotsPlayTheirWeaponsHit) {
    // Archers (arrows) and crossbowmen (line shots).
    const std::vector<std::string> lines = FightLevelOne(true, true, "1_1_5_24_0,2_4_5_23_0");
    EXPECT_TRUE(Has(lines, "oneshot hitWeaponTarget"));
    EXPECT_TRUE(Has(lines, "oneshot hitLineWeapon"));
}

}  // namespace
}  // namespace sf

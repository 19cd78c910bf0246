/*
 * Plays the whole game from a JSON step script and a preset save, then judges the run by its exit
 * status, its error text, its final state dump and the files its steps wrote. Status 0 means the
 * script ran through, 2 that it was refused before the game started, and 3 that a step failed
 * during play. The save folder and the steps' output share one scratch folder, so a second run in
 * the same test meets what the first one left there.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "support/PlayRun.h"

namespace sf {
namespace {

using testing::PlayRun;
using testing::SavePreset;

// Width and height from a PNG's header; 0 x 0 when it is not one.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::filesystem::path& file) {
    const std::string bytes = testing::ReadWholeFile(file);
    // A PNG opens with eight signature bytes, "PNG" being bytes 1 to 3, then the header chunk's
    // length and type, which puts width at 16 and height at 20. The size test comes first so that
    // neither the compare nor the reads go past the end.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto word = [&](size_t at) {
        std::uint32_t value = 0;
        // Big-endian: the bytes 0, 0, 2, 28 give 2 * 256 + 28 = 540. Without the cast, a signed
        // char of 128 or more would turn negative and set all the higher bits.
        for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    return {word(16), word(20)};
}

class HeadlessPlayTest : public ::testing::Test {
protected:
    std::string At(const char* file) const { return (scratch.path() / file).string(); }

    testing::ScratchDir scratch;
};

TEST_F(HeadlessPlayTest, ANewSaveReachesTheGameSceneInItsFirstPlayState) {
    const Json script = {
        {{"op", "waitFor"}, {"scene", "Game"}, {"seconds", 30}},
        {{"op", "wait"}, {"seconds", 0.5}},
        {{"op", "shot"}, {"out", At("overview.png")}, {"size", "540x960"}},
        {{"op", "shot"}, {"out", At("small.png")}, {"size", "270x480"}},
        {{"op", "dump"}, {"out", At("step.json")}},
    };
    PlayRun run = testing::RunPlay(script, SavePreset::NewSave(), scratch.path(), {"--seed", "4"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(PngSize(At("overview.png")), std::make_pair(540u, 960u));
    EXPECT_EQ(PngSize(At("small.png")), std::make_pair(270u, 480u));

    const Json& dump = run.dump;
    EXPECT_EQ(dump["scene"], "Game");
    EXPECT_EQ(dump["timeScale"], 1.0);
    EXPECT_EQ(dump["isFighting"], false);
    EXPECT_FALSE(dump.contains("counters"));
    const Json& prefs = dump["prefs"];
    EXPECT_EQ(prefs["DisposeSolider"], Json::array({"0_0_1_3_0"}));
    EXPECT_EQ(prefs["Gold"], 2400);
    EXPECT_EQ(prefs["IsFirstPlay"], 1);
    EXPECT_EQ(prefs["Language"], 0);
    EXPECT_EQ(prefs["Music"], 1);
    EXPECT_EQ(prefs["SoundFx"], 1);
    // The dump step wrote the same moment's state (a picture does not move the game on).
    std::optional<Json> step = ParseJson(testing::ReadWholeFile(At("step.json")));
    ASSERT_TRUE(step);
    EXPECT_EQ((*step)["prefs"], prefs);
    EXPECT_EQ((*step)["time"], dump["time"]);
}

TEST_F(HeadlessPlayTest, APresetSaveIsWhatTheGameReads) {
    PlayRun run = testing::RunPlay(Json::array({{{"op", "waitFor"}, {"scene", "Game"}, {"seconds", 30}}}),
                                   SavePreset::FirstPlay().Set("LevelPlay", 30).Set("Gold", 10),
                                   scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // LevelPlay and Gold come from the preset; DisposeSolider was not overridden and still holds
    // the first play's single card.
    EXPECT_EQ(run.dump["prefs"]["LevelPlay"], 30);
    EXPECT_EQ(run.dump["prefs"]["Gold"], 10);
    EXPECT_EQ(run.dump["prefs"]["DisposeSolider"], Json::array({"0_0_1_3_0"}));
}

TEST_F(HeadlessPlayTest, AMalformedScriptIsRefusedBeforeTheGameStarts) {
    // Step 0 is valid and step 1 is not, as a tap takes no "seconds". The refusal therefore shows
    // that the whole script is checked before its first step is played.
    PlayRun run = testing::RunPlay(
        Json::array({{{"op", "wait"}, {"seconds", 1}}, {{"op", "tap"}, {"on", "winPanel"}, {"seconds", 1}}}),
        SavePreset::NewSave(), scratch.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("step 1: unknown field \"seconds\""), std::string::npos) << run.err;
    EXPECT_TRUE(run.dump.is_null());
    // Nothing ran: not even a save was made.
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path() / "save"));

    const auto notJson = scratch.path() / "broken.json";
    std::ofstream(notJson) << "[{\"op\": ";
    // The binary is started directly here, because RunPlay takes a parsed Json value and so cannot
    // carry text that breaks off in the middle.
    testing::BinaryRun raw = testing::RunSquadforge(
        {"play", "--headless", "--save-dir", (scratch.path() / "save").string(), "--script", notJson.string()},
        SavePreset::kEnvironment, scratch.path());
    EXPECT_EQ(raw.status, 2);
    EXPECT_NE(raw.err.find(notJson.string()), std::string::npos) << raw.err;
}

TEST_F(HeadlessPlayTest, ATapOnANameNotShownFailsNamingItAndChangesNothing) {
    const Json script = {
        {{"op", "waitFor"}, {"scene", "Game"}, {"seconds", 30}},
        {{"op", "tap"}, {"on", "UIManager.NoSuchButton"}},
        {{"op", "dump"}, {"out", At("never.json")}},
    };
    PlayRun run = testing::RunPlay(script, SavePreset::NewSave(), scratch.path());
    // The script is well formed and only playing it shows that the name is missing, hence 3 and
    // not 2.
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("play: step 1 (tap): \"UIManager.NoSuchButton\" is not visible; visible: "),
              std::string::npos)
        << run.err;
    // The dump step comes after the failing tap, so a file here would mean the script went on past
    // a failure.
    EXPECT_FALSE(std::filesystem::exists(At("never.json")));
    // The run's own dump still shows where it stopped.
    EXPECT_EQ(run.dump["scene"], "Game");
    EXPECT_EQ(run.dump["prefs"]["Gold"], 2400);

    run = testing::RunPlay(Json::array({{{"op", "waitFor"}, {"visible", "winPanel"}, {"seconds", 2}}}),
                           SavePreset::NewSave(), scratch.path());
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("\"winPanel\" not visible within 2 s; visible: "), std::string::npos) << run.err;
}

}  // namespace
}  // namespace sf

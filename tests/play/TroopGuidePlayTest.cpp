/*
 * Plays one scripted tour of the troop guide through the real UI and checks what was on screen at
 * each stop. The script is a JSON list of steps that writes numbered-by-name dumps into the test's
 * scratch directory, and the expectations read those dumps back once the run has ended. Expected
 * health and amounts come from the soldier data file, so they follow its edits, while names,
 * labels and one damage figure are spelled out. The tour runs once in English and once in German,
 * with a prefix telling the output files apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/PlayRun.h"

namespace sf {
namespace {

using testing::PlayRun;
using testing::SavePreset;

const std::filesystem::path kAssets = SQUADFORGE_ASSET_DIR;

// Kind 0's record at a level, as the designers wrote it.
Json Levels() {
    // Read again on each call. An unparsable file gives a null value, whose size is 0, so the
    // level count check in the English test fails first.
    std::optional<Json> json = ParseJson(testing::ReadWholeFile(kAssets / "data/Soldiers.json"));
    return json ? (*json)["soldiers"][0]["levels"] : Json();
}

// Levels count from 1 and the array from 0, so level 2 is entry 1. The level is not range checked
// and must lie between 1 and the number of records.
Json Record(int level) {
    return Levels()[level - 1];
}

bool Shows(const Json& dump, const std::string& name) {
    const Json& visible = dump["visible"];
    return std::find(visible.begin(), visible.end(), name) != visible.end();
}

// The fallback text makes a missing label fail with a readable message, and it is never empty, so
// taking its last character is valid.
std::string TextOf(const Json& dump, const std::string& name) {
    const Json& texts = dump["texts"];
    return texts.contains(name) ? texts[name].get<std::string>() : "(not shown)";
}

Json Step(const char* op, const char* key, Json value) {
    return {{"op", op}, {key, std::move(value)}};
}

Json Wait(double seconds) {
    return {{"op", "wait"}, {"seconds", seconds}};
}

// Level 3 with every tutorial and the first two unlock notices done: nothing opens by itself.
SavePreset LevelThree(int language) {
    // Language 0 is the one the tests expect to read English, 2 the one they expect to read
    // German.
    return SavePreset::FirstPlay()
        .Set("LevelPlay", 3)
        .Set("Language", language)
        .Set("ActiveTutorial", Json::array({1, 1, 1}))
        .Set("ActiveUnlockSoldier", Json::array({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

class TroopGuidePlayTest : public ::testing::Test {
protected:
    // Sets both the number of next taps in the script and the last record compared, so it must
    // match the data.
    static constexpr int kLevels = 15;  // kind 0's records

    std::string At(const std::string& file) const { return (scratch.path() / file).string(); }
    Json Dump(const std::string& file) const {
        std::optional<Json> json = ParseJson(testing::ReadWholeFile(At(file)));
        return json ? *json : Json();
    }
    // Uses the same path mapping as Dump, so a name written by the script is the name to read
    // back.
    Json DumpStep(const std::string& file) const { return Step("dump", "out", At(file)); }
    Json Shot(const std::string& file) const {
        return {{"op", "shot"}, {"out", At(file)}, {"size", "540x960"}};
    }

    // Opens the guide, a kind's detail card, steps to level 2 and back, closes both.
    Json Script(const std::string& lang) const {
        Json script = Json::array({{{"op", "waitFor"}, {"scene", "Game"}, {"seconds", 30}}, Wait(0.3)});
        script.push_back(Step("tap", "on", "UIManager.PressTroopGuideBtn"));
        script.push_back(Wait(0.3));
        script.push_back(DumpStep(lang + "guide.json"));
        script.push_back(Shot(lang + "guide.png"));
        // A press that slides on to the next kind is no tap.
        script.push_back({{"op", "drag"}, {"from", {{"on", "kindFrame0"}}}, {"to", {{"on", "kindFrame1"}}},
                          {"seconds", 0.2}});
        script.push_back(Wait(0.3));
        script.push_back(DumpStep(lang + "slid.json"));
        script.push_back(Step("tap", "on", "kindFrame0"));
        script.push_back(Wait(0.4));
        script.push_back(DumpStep(lang + "level1.json"));
        script.push_back(Shot(lang + "detail.png"));
        script.push_back(Step("tap", "on", "TroopInfoUI.PressedNextBtn"));
        script.push_back(Wait(0.1));
        script.push_back(DumpStep(lang + "level2.json"));
        script.push_back(Step("tap", "on", "TroopInfoUI.PressedPrevBtn"));
        script.push_back(Step("tap", "on", "TroopInfoUI.PressedPrevBtn"));
        script.push_back(Wait(0.1));
        script.push_back(DumpStep(lang + "back1.json"));
        // One tap more than the kind has levels: next stops at the last.
        for (int i = 0; i < kLevels; ++i) script.push_back(Step("tap", "on", "TroopInfoUI.PressedNextBtn"));
        // From level 1, fourteen taps reach level 15 and the fifteenth must change nothing.
        script.push_back(DumpStep(lang + "last.json"));
        script.push_back(Step("tap", "on", "TroopInfoUI.PressedBackInfoSoldier"));
        script.push_back(Wait(0.4));
        script.push_back(DumpStep(lang + "closedDetail.json"));
        script.push_back(Step("tap", "on", "TroopInfoUI.PressedBackBtn"));
        // No dump step follows, as the state after closing the guide is checked in the run's own
        // final dump.
        script.push_back(Wait(0.1));
        return script;
    }

    testing::ScratchDir scratch;
};

TEST_F(TroopGuidePlayTest, GuideListsKindsAndTheDetailStepsThroughLevels) {
    ASSERT_EQ(static_cast<int>(Levels().size()), kLevels);
    PlayRun run = testing::RunPlay(Script("en_"), LevelThree(0), scratch.path());
    // Stops here on a failed run, since later dumps may then not exist.
    ASSERT_EQ(run.status, 0) << run.err;

    // Kinds 0 and 1 are open on level 3; kind 2 comes at level 5 and shows its lock.
    const Json guide = Dump("en_guide.json");
    EXPECT_TRUE(Shows(guide, "troopInfoPanel"));
    EXPECT_EQ(TextOf(guide, "nameSoldier0"), "Swordsman");
    for (const char* name : {"kind0", "kind1", "kind2", "lockObj2"}) EXPECT_TRUE(Shows(guide, name)) << name;
    for (const char* name : {"lockObj0", "lockObj1", "infoSoldier"}) EXPECT_FALSE(Shows(guide, name)) << name;

    EXPECT_FALSE(Shows(Dump("en_slid.json"), "infoSoldier"));

    const Json one = Dump("en_level1.json");
    EXPECT_TRUE(Shows(one, "infoSoldier"));
    EXPECT_EQ(TextOf(one, "nameTxt"), "Swordsman");
    EXPECT_EQ(TextOf(one, "infoUnlockTxt"), "Unlocks at level 1");
    EXPECT_EQ(TextOf(one, "hpTxt"), "HP: " + std::to_string(Record(1)["hp"].get<int>()));
    // Compares only the last character, which holds for amounts of 0 to 9: an amount of 3 expects
    // '3'.
    EXPECT_EQ(TextOf(one, "amountTxt").back(), '0' + Record(1)["amount"].get<int>());

    // Next shows level 2's numbers; previous twice stops at level 1.
    const Json two = Dump("en_level2.json");
    EXPECT_EQ(TextOf(two, "hpTxt"), "HP: " + std::to_string(Record(2)["hp"].get<int>()));
    // A literal, so changing level 2's damage in the data means changing this line too.
    EXPECT_EQ(TextOf(two, "atkDamageTxt"), "Damage: 10.4");
    EXPECT_EQ(TextOf(two, "amountTxt").back(), '0' + Record(2)["amount"].get<int>());
    EXPECT_EQ(TextOf(Dump("en_back1.json"), "hpTxt"), TextOf(one, "hpTxt"));
    EXPECT_EQ(TextOf(Dump("en_last.json"), "hpTxt"), "HP: " + std::to_string(Record(kLevels)["hp"].get<int>()));

    const Json closed = Dump("en_closedDetail.json");
    EXPECT_FALSE(Shows(closed, "infoSoldier"));
    EXPECT_TRUE(Shows(closed, "troopInfoPanel"));
    EXPECT_FALSE(Shows(run.dump, "troopInfoPanel"));
    // Checks only that each picture was written with more than 1000 bytes, not what it shows.
    for (const char* shot : {"en_guide.png", "en_detail.png"})
        EXPECT_GT(std::filesystem::file_size(At(shot)), 1000u) << shot;
}

// Repeats the whole tour but checks only wording, as the stepping and locks are covered by the
// English run.
TEST_F(TroopGuidePlayTest, GermanGuideReadsGerman) {
    PlayRun run = testing::RunPlay(Script("de_"), LevelThree(2), scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(TextOf(Dump("de_guide.json"), "troopToBeFound"), "Noch nicht gefunden");
    const Json two = Dump("de_level2.json");
    EXPECT_EQ(TextOf(two, "hpTxt"), "Leben: " + std::to_string(Record(2)["hp"].get<int>()));
    EXPECT_EQ(TextOf(two, "nextBtn"), "Weiter");
}

}  // namespace
}  // namespace sf

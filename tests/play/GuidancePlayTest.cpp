/*
 * Plays the game through its screens and checks the guidance a player sees: tutorials, the hint
 * hand, the settings popup and the rating request. Scripts tap buttons by name and use WaitFor
 * where a screen takes an unknown time to appear. The checks then read two parts of a dump: the
 * saved values under "prefs", through Ints, Int and CardKinds, and the names of elements on
 * screen, through Shows. States that later steps would overwrite are kept by dump steps, and the
 * end state comes from run.dump. Tests that loop over several cases give each its own scratch
 * directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/PlayRun.h"
#include "support/ScratchDir.h"

namespace sf {
namespace {

using testing::PlayRun;
using testing::SavePreset;

Json Wait(double seconds) {
    return {{"op", "wait"}, {"seconds", seconds}};
}

Json Tap(const std::string& name) {
    return {{"op", "tap"}, {"on", name}};
}

// The seconds are an upper limit for the element to become visible, unlike the fixed pause of
// Wait.
Json WaitFor(const std::string& name, double seconds) {
    return {{"op", "waitFor"}, {"visible", name}, {"seconds", seconds}};
}

bool Shows(const Json& dump, const std::string& name) {
    const Json& visible = dump["visible"];
    return std::find(visible.begin(), visible.end(), name) != visible.end();
}

// A missing key gives an empty vector, so compare the whole list or check its size before
// indexing.
std::vector<int> Ints(const Json& dump, const std::string& key) {
    return dump["prefs"].contains(key) ? dump["prefs"][key].get<std::vector<int>>() : std::vector<int>();
}

// The fallback is -999 because -1 is a real saved value here, for both Music and SoldierRollNext.
// A missing key thus cannot pass as one of them.
int Int(const Json& dump, const std::string& key) {
    return dump["prefs"].contains(key) ? dump["prefs"][key].get<int>() : -999;
}

// The kinds of the saved cards ("bag_kind_level_cell_lock").
std::vector<int> CardKinds(const Json& dump) {
    std::vector<int> kinds;
    for (const Json& card : dump["prefs"]["DisposeSolider"]) {
        const std::string text = card.get<std::string>();
        const size_t first = text.find('_');
        // For "2_1_1_4_0" the rest after the first underscore is "1_1_4_0", and stoi stops at the
        // next underscore, giving 1.
        kinds.push_back(std::stoi(text.substr(first + 1)));
    }
    // Sorted so that the expected list does not depend on the order of the saved cards.
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

// A new fixture, and with it a new scratch directory, is made for each test. Runs within one test
// that use this directory share a save, which the restart test relies on.
class GuidancePlayTest : public ::testing::Test {
protected:
    std::string At(const std::string& file) const { return (scratch.path() / file).string(); }
    Json Dump(const std::string& file) const {
        std::optional<Json> json = ParseJson(testing::ReadWholeFile(At(file)));
        // Unreadable Json turns into a null value here, so the checks that follow have nothing to
        // find.
        return json ? *json : Json();
    }
    Json DumpStep(const std::string& file) const { return {{"op", "dump"}, {"out", At(file)}}; }
    static Json Start() { return Json::array({{{"op", "waitFor"}, {"scene", "Game"}, {"seconds", 30}}, Wait(0.5)}); }

    testing::ScratchDir scratch;
};

// A new player is led from the first battle to the first merge by the screens alone.
TEST_F(GuidancePlayTest, FirstPlayIsLedThroughDropRollAndMerge) {
    // The steps depend on each other: each tap needs the screen opened by the one before. Dumps
    // are placed between them because the tutorial flags change along the way, from 1, 0, 0 after
    // the flag is placed to 1, 1, 0 after the roll and 1, 1, 1 at the end.
    Json script = Start();
    script.push_back(DumpStep("start.json"));
    script.push_back(Tap("UIManager.PressedFightBtn"));
    script.push_back(Wait(1));
    script.push_back(DumpStep("battle.json"));
    // A short tap on the ground places the reinforcement flag.
    script.push_back({{"op", "tap"}, {"at", Json::array({270, 330})}});
    script.push_back(Wait(0.2));
    script.push_back(DumpStep("flag.json"));
    // The battle is fought out in this step, hence the far longer limit than for the screens that
    // follow.
    script.push_back(WaitFor("WingameUI.OnNextPressed", 120));
    script.push_back(Wait(1));
    script.push_back(Tap("WingameUI.OnNextPressed"));
    script.push_back(WaitFor("UnlockSoldierUI.PressedBackBtn", 5));
    script.push_back(Wait(0.5));
    script.push_back(DumpStep("unlock.json"));
    script.push_back(Tap("UnlockSoldierUI.PressedBackBtn"));
    script.push_back(Wait(0.5));
    script.push_back(DumpStep("rollTutorial.json"));
    script.push_back(Tap("TutorialUI.PressedRollBtn"));
    script.push_back(WaitFor("RollCardUI.PressedOkBtn", 5));
    // Taken before OK is tapped, so the checks on it require the roll to be saved by the time its
    // result is on screen.
    script.push_back(DumpStep("rolled.json"));
    script.push_back(Tap("RollCardUI.PressedOkBtn"));
    script.push_back(WaitFor("tutMergeSoldier", 5));
    script.push_back(Wait(0.5));
    script.push_back(Tap("NoticeUI.PressedOkBtn"));
    script.push_back(Wait(1));
    PlayRun run = testing::RunPlay(script, SavePreset::NewSave(), scratch.path(), {"--seed", "3"});
    ASSERT_EQ(run.status, 0) << run.err;

    const Json start = Dump("start.json");
    EXPECT_TRUE(Shows(start, "hand"));
    EXPECT_FALSE(Shows(start, "tutDropSoldierObj"));
    const Json battle = Dump("battle.json");
    EXPECT_TRUE(Shows(battle, "tutDropSoldierObj"));
    EXPECT_TRUE(Shows(battle, "tutDropSoldier"));

    const Json flag = Dump("flag.json");
    EXPECT_EQ(Ints(flag, "ActiveTutorial"), (std::vector<int>{1, 0, 0}));
    EXPECT_FALSE(Shows(flag, "tutDropSoldierObj"));

    // The next level announces kind 1 and makes it the next roll.
    const Json unlock = Dump("unlock.json");
    // Ints returns an empty vector when the key is missing, and this stops the test before the
    // index below would read past its end.
    ASSERT_GT(Ints(unlock, "ActiveUnlockSoldier").size(), 1u);
    EXPECT_EQ(Ints(unlock, "ActiveUnlockSoldier")[1], 1);
    EXPECT_EQ(Int(unlock, "SoldierRollNext"), 1);

    // Under the unlock screen the roll tutorial waited, with its own roll button; the shell's is hidden.
    const Json rollTutorial = Dump("rollTutorial.json");
    EXPECT_TRUE(Shows(rollTutorial, "TutorialUI.PressedRollBtn"));
    EXPECT_FALSE(Shows(rollTutorial, "UIManager.RollCardBtn"));

    const Json rolled = Dump("rolled.json");
    EXPECT_EQ(Ints(rolled, "ActiveTutorial"), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(CardKinds(rolled), (std::vector<int>{0, 1}));
    // The announced kind 1 has been used up by the roll: the card is among the saved kinds and the
    // value is back at -1.
    EXPECT_EQ(Int(rolled, "SoldierRollNext"), -1);

    // The script drags nothing, so the third flag is set without a merge being carried out.
    EXPECT_EQ(Ints(run.dump, "ActiveTutorial"), (std::vector<int>{1, 1, 1}));
    EXPECT_FALSE(Shows(run.dump, "noticePanel"));
    EXPECT_TRUE(Shows(run.dump, "UIManager.RollCardBtn"));
}

// Language and music set in the popup hold after the game is started again.
TEST_F(GuidancePlayTest, LanguageAndMusicHoldAcrossRestart) {
    Json script = Start();
    script.push_back(Tap("UIManager.PressedSettingBtn"));
    script.push_back(WaitFor("SettingUI.PressedLanguageLeft", 5));
    script.push_back(Wait(0.5));
    script.push_back(Tap("SettingUI.PressedLanguageLeft"));
    script.push_back(Tap("SettingUI.PressedMusicBtn"));
    // The popup is left open on purpose for the final dump, since the language and music elements
    // checked below belong to it.
    script.push_back(Wait(1));
    PlayRun first = testing::RunPlay(script, SavePreset::NewSave(), scratch.path());
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(Int(first.dump, "Language"), 2);
    EXPECT_EQ(Int(first.dump, "Music"), -1);
    EXPECT_EQ(first.dump["texts"]["fight"], "Kampf!");
    EXPECT_TRUE(Shows(first.dump, "languageDe"));
    EXPECT_TRUE(Shows(first.dump, "inactiveMusic"));
    EXPECT_FALSE(Shows(first.dump, "activeMusic"));

    // The same directory as the first run and no settings in the preset, so the values must come
    // from the earlier save. Only the saved values and the fight text are compared, because this
    // script does not open the popup.
    PlayRun again = testing::RunPlay(Start(), SavePreset::NewSave(), scratch.path());
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Int(again.dump, "Language"), 2);
    EXPECT_EQ(Int(again.dump, "Music"), -1);
    EXPECT_EQ(again.dump["texts"]["fight"], "Kampf!");
}

// A battle of a hint's levels starts with the hand at the button it teaches; others without it.
TEST_F(GuidancePlayTest, BattleHintsShowOnTheirLevelsOnly) {
    // Level 8 is the counterexample: its battle must start without the hand, while 3, 6 and 20
    // must show it.
    const std::vector<std::pair<int, bool>> cases = {{3, true}, {6, true}, {8, false}, {20, true}};
    for (const auto& [level, hinted] : cases) {
        // One directory per case, so that no level starts from the save of the case before.
        testing::ScratchDir dir;
        Json script = Start();
        script.push_back(Tap("UIManager.PressedFightBtn"));
        script.push_back(Wait(0.5));
        // With every kind unlocked and the rating marked as done, neither the unlock screen nor
        // the rating request stands in front of the fight button.
        const SavePreset preset = SavePreset::FirstPlay()
                                      .Set("LevelPlay", level)
                                      .Set("HaveRate", 1)
                                      .Set("ActiveTutorial", Json::array({1, 1, 1}))
                                      .Set("ActiveUnlockSoldier", Json::array({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
        PlayRun run = testing::RunPlay(script, preset, dir.path());
        ASSERT_EQ(run.status, 0) << run.err;
        // Checked along with the hand because a missing hand on level 8 proves nothing unless the
        // battle has started. The level is printed to tell the cases apart.
        EXPECT_TRUE(Shows(run.dump, "ingamePanel")) << level;
        EXPECT_EQ(Shows(run.dump, "hand"), hinted) << level;
    }
}

// The hint's hand hangs over the row of battle buttons; a locked button's bubble must stay readable.
TEST_F(GuidancePlayTest, HintHandStepsAsideWhileALockedButtonSaysWhy) {
    Json script = Start();
    script.push_back(Tap("UIManager.PressedFightBtn"));
    script.push_back(Wait(0.5));
    script.push_back(Tap("UIManager.OnAutoPlay"));  // locked before level 5
    script.push_back(Wait(0.2));
    script.push_back(DumpStep("bubble.json"));
    // The first dump sees the bubble 0.2 seconds after the tap. By the end of this wait, about 2.7
    // seconds after it, the bubble must be gone.
    script.push_back(Wait(2.5));
    // An army that is still fighting when the bubble has gone.
    const SavePreset preset = SavePreset::FirstPlay()
                                  .Set("LevelPlay", 3)
                                  .Set("ActiveTutorial", Json::array({1, 1, 1}))
                                  .Set("ActiveUnlockSoldier", Json::array({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}))
                                  .Set("DisposeSolider", Json::array({"0_0_4_3_0", "1_1_3_2_0"}));
    PlayRun run = testing::RunPlay(script, preset, scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // The hand checked below is the battle's hint, so its return means something only while the
    // battle runs.
    EXPECT_TRUE(Shows(run.dump, "ingamePanel")) << "the battle still on";
    const Json bubble = Dump("bubble.json");
    EXPECT_TRUE(Shows(bubble, "noticeBtnObj"));
    EXPECT_FALSE(Shows(bubble, "hand"));
    EXPECT_FALSE(Shows(run.dump, "noticeBtnObj"));
    EXPECT_TRUE(Shows(run.dump, "hand")) << "back once the bubble is gone";
}

// The first level's hand points at fight, which the open barrack covers.
TEST_F(GuidancePlayTest, HintHandStepsAsideWhileTheBarrackIsOpen) {
    // Uses a new save, where the hand is already up before any tap. The dump catches the open
    // barrack, and the end state shows the hand after it is closed.
    Json script = Start();
    script.push_back(Tap("UIManager.PressedBarrackBtn"));
    script.push_back(Wait(0.5));
    script.push_back(DumpStep("open.json"));
    script.push_back(Tap("Barrack.PressedBackBtn"));
    script.push_back(Wait(0.5));
    PlayRun run = testing::RunPlay(script, SavePreset::NewSave(), scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(Shows(Dump("open.json"), "hand"));
    EXPECT_TRUE(Shows(run.dump, "hand"));
}

// The roll hint shows once the unlock screen is closed, and does not follow into the battle.
TEST_F(GuidancePlayTest, RollHintWaitsForTheUnlockScreenAndEndsAtFight) {
    Json script = Start();
    // Nothing is tapped before this dump, so the unlock screen has to come up by itself at the
    // start.
    script.push_back(DumpStep("unlock.json"));
    script.push_back(Tap("UnlockSoldierUI.PressedBackBtn"));
    script.push_back(Wait(0.5));
    script.push_back(DumpStep("arrange.json"));
    script.push_back(Tap("UIManager.PressedFightBtn"));
    script.push_back(Wait(0.5));
    // Level 9 with only the first three kinds unlocked brings up the unlock screen, in contrast to
    // the tests that unlock all of them. HaveRate is set to 1 to keep the rating request away.
    const SavePreset preset = SavePreset::FirstPlay()
                                  .Set("LevelPlay", 9)
                                  .Set("HaveRate", 1)
                                  .Set("ActiveTutorial", Json::array({1, 1, 1}))
                                  .Set("ActiveUnlockSoldier", Json::array({1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    PlayRun run = testing::RunPlay(script, preset, scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const Json unlock = Dump("unlock.json");
    EXPECT_TRUE(Shows(unlock, "unlockSoldierPanel"));
    EXPECT_FALSE(Shows(unlock, "hand"));
    EXPECT_TRUE(Shows(Dump("arrange.json"), "hand")) << "a roll is affordable";
    EXPECT_TRUE(Shows(run.dump, "ingamePanel"));
    EXPECT_FALSE(Shows(run.dump, "hand")) << "level 9 has no battle hint";
}

// Level 11 asks for a rating until one is given or dismissed.
TEST_F(GuidancePlayTest, RatingAtLevelElevenIsSavedOnOkAndOnClose) {
    struct Case {
        std::vector<Json> taps;
        const char* event;  // logged through the analytics gateway, or null
    };
    // Both ways out must save HaveRate as 1 and hide the panel. They differ in the log: two stars
    // and OK report an event, closing reports none.
    const std::vector<Case> cases = {
        {{Tap("starRate2"), Tap("RateUI.PressedOkBtn")}, "Analytics event: Rate_2_star"},
        {{Tap("RateUI.PressedCloseBtn")}, nullptr},
    };
    for (const Case& c : cases) {
        testing::ScratchDir dir;
        Json script = Start();
        // Waiting for the OK button serves both cases, as it shows that the panel is up even when
        // the close button is tapped next.
        script.push_back(WaitFor("RateUI.PressedOkBtn", 5));
        for (const Json& tap : c.taps) script.push_back(tap);
        script.push_back(Wait(0.5));
        // HaveRate is left unset here, which is what lets the request appear.
        const SavePreset preset = SavePreset::FirstPlay()
                                      .Set("LevelPlay", 11)
                                      .Set("ActiveTutorial", Json::array({1, 1, 1}))
                                      .Set("ActiveUnlockSoldier", Json::array({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
        PlayRun run = testing::RunPlay(script, preset, dir.path());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Int(run.dump, "HaveRate"), 1);
        EXPECT_FALSE(Shows(run.dump, "ratePanel"));
        // Both output streams are joined, so the check does not depend on which one carries the
        // event.
        const std::string log = run.out + run.err;
        if (c.event) {
            EXPECT_NE(log.find(c.event), std::string::npos) << log;
        } else {
            // Searches for the common start of the event name, so a rating with any number of
            // stars would fail the case.
            EXPECT_EQ(log.find("Rate_"), std::string::npos) << log;
        }
    }
}

}  // namespace
}  // namespace sf

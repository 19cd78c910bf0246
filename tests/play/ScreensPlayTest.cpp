/*
 * Plays the win, lose, pause and notice screens through the whole game and checks what they show
 * and what they pay. A test first builds its full script, with dump and picture steps placed at
 * the moments of interest, then runs it once and reads the files afterwards. The run's own dump
 * gives the state after the last step. Expected gold and texts are read from the game's data
 * files, so a change to that data does not by itself break the tests.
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

// Gives a null Json when the text does not parse.
Json ReadAsset(const char* file) {
    std::optional<Json> json = ParseJson(testing::ReadWholeFile(kAssets / file));
    return json ? *json : Json();
}

// Entries count from 0, so entry 0 is the gold for level 1 and entry 28 the gold for level 29.
int WinGold(int entry) {
    return ReadAsset("data/Economy.json")["goldWinLevel"][entry].get<int>();
}

// The interface texts of one language.
Json Texts(int language) {
    // The index is the same number the save keeps under "Language": 0 for the new save, 2 for
    // German.
    return ReadAsset("data/Language.json")["listLanguages"][language]["contentLanguages"];
}

bool Shows(const Json& dump, const std::string& name) {
    const Json& visible = dump["visible"];
    return std::find(visible.begin(), visible.end(), name) != visible.end();
}

std::string TextOf(const Json& dump, const std::string& name) {
    const Json& texts = dump["texts"];
    return texts.contains(name) ? texts[name].get<std::string>() : "(not shown)";
}

class ScreensPlayTest : public ::testing::Test {
protected:
    std::string At(const std::string& file) const { return (scratch.path() / file).string(); }
    // Useful only after RunPlay has returned, since the script's dump steps write these files.
    Json Dump(const std::string& file) const {
        std::optional<Json> json = ParseJson(testing::ReadWholeFile(At(file)));
        return json ? *json : Json();
    }
    // Pictures of this moment at the four window sizes.
    void Shots(Json& script, const std::string& screen) const {
        // Appends to the script and takes no picture itself, so the place of the call among the
        // other steps decides which moment is shown. ExpectShots builds the same file names from
        // its own list of sizes; the two lists must stay alike.
        for (const char* size : {"540x960", "1080x1920", "270x480", "1280x720"})
            script.push_back({{"op", "shot"}, {"out", At(screen + "_" + size + ".png")}, {"size", size}});
    }
    void ExpectShots(const std::string& screen) const {
        // A missing picture makes file_size throw, which fails the test as well. The 1000 byte
        // floor catches files that are empty or nearly so.
        for (const char* size : {"540x960", "1080x1920", "270x480", "1280x720"})
            EXPECT_GT(std::filesystem::file_size(At(screen + "_" + size + ".png")), 1000u)
                << screen << " " << size;
    }

    testing::ScratchDir scratch;
};

TEST_F(ScreensPlayTest, NewSaveWinsIsPaidAndGoesOnToLevelTwo) {
    Json script = Json::array({
        {{"op", "waitFor"}, {"scene", "Game"}, {"seconds", 30}},
        {{"op", "wait"}, {"seconds", 0.3}},
        {{"op", "tap"}, {"on", "UIManager.PressedFightBtn"}},
        {{"op", "wait"}, {"seconds", 0.3}},
        {{"op", "tap"}, {"on", "UIManager.OnSpeedPressed"}},
        {{"op", "dump"}, {"out", At("bubble.json")}},
        {{"op", "waitFor"}, {"visible", "winPanel"}, {"seconds", 120}},
        {{"op", "wait"}, {"seconds", 0.5}},
        {{"op", "dump"}, {"out", At("win.json")}},
    });
    // The pictures are added before the tap on Next, while the win screen is still open.
    Shots(script, "win");
    script.push_back({{"op", "tap"}, {"on", "WingameUI.OnNextPressed"}});
    script.push_back({{"op", "wait"}, {"seconds", 0.5}});
    PlayRun run = testing::RunPlay(script, SavePreset::NewSave(), scratch.path(), {"--seed", "4"});
    ASSERT_EQ(run.status, 0) << run.err;

    // Speed before level 20: the bubble says when it comes, and the battle stays at normal speed.
    const Json bubble = Dump("bubble.json");
    EXPECT_TRUE(Shows(bubble, "noticeBtnObj"));
    EXPECT_EQ(TextOf(bubble, "noticeBtnTxt"), Texts(0)["noticexSpeed"]);
    EXPECT_EQ(bubble["timeScale"], 1.0);

    // Paid when the screen opens.
    const Json win = Dump("win.json");
    EXPECT_EQ(win["prefs"]["LevelPlay"], 2);
    // The new save's 2400 plus level 1's reward, already there before Next is tapped.
    EXPECT_EQ(win["prefs"]["Gold"], 2400 + WinGold(0));
    EXPECT_EQ(TextOf(win, "WingameUI.goldTxt"), std::to_string(WinGold(0)));
    // The advert offer on this screen is three times the plain reward.
    EXPECT_EQ(TextOf(win, "WingameUI.goldAdsTxt"), std::to_string(3 * WinGold(0)));
    ExpectShots("win");

    const Json& next = run.dump;
    EXPECT_EQ(next["prefs"]["LevelPlay"], 2);
    // The same sum as in win.json, so tapping Next does not pay a second time.
    EXPECT_EQ(next["prefs"]["Gold"], 2400 + WinGold(0));
    EXPECT_FALSE(Shows(next, "winPanel"));
    EXPECT_FALSE(Shows(next, "ingamePanel"));
    EXPECT_TRUE(Shows(next, "UIManager.PressedFightBtn"));
    EXPECT_EQ(TextOf(next, "levelTxt"), "Level 2");
    EXPECT_EQ(TextOf(next, "lvTxt1"), "2");
    // The boxes count from 0, so level 2 belongs to glowObj1 and lvTxt1.
    EXPECT_TRUE(Shows(next, "glowObj1")) << "level 2 is the current box";
    EXPECT_FALSE(Shows(next, "glowObj0"));
}

TEST_F(ScreensPlayTest, LevelThirtyLostWithEveryBattleControl) {
    const int base = WinGold(28);  // the level before the lost one
    Json script = Json::array({
        {{"op", "waitFor"}, {"scene", "Game"}, {"seconds", 30}},
        {{"op", "wait"}, {"seconds", 0.3}},
    });
    Shots(script, "arrange");
    // Pushed one at a time, because push_back of the whole array would add it as a single nested
    // element.
    for (const Json& step : Json::array({
             {{"op", "tap"}, {"on", "UIManager.PressedFightBtn"}},
             {{"op", "wait"}, {"seconds", 0.3}},
             {{"op", "dump"}, {"out", At("start.json")}},
             {{"op", "tap"}, {"on", "UIManager.OnSpawnSoliderPressed"}},
             {{"op", "tap"}, {"on", "UIManager.OnSpawnSoliderPressed"}},
             {{"op", "dump"}, {"out", At("spawned.json")}},
             {{"op", "tap"}, {"on", "UIManager.OnSpeedPressed"}},
             {{"op", "dump"}, {"out", At("fast.json")}},
             {{"op", "tap"}, {"on", "UIManager.OnPausePressed"}},
             {{"op", "wait"}, {"seconds", 0.5}},
             // The pause screen takes the touch: the speed button under it does not toggle.
             {{"op", "tap"}, {"on", "UIManager.OnSpeedPressed"}},
             {{"op", "dump"}, {"out", At("paused.json")}},
         }))
        script.push_back(step);
    Shots(script, "pause");
    script.push_back({{"op", "tap"}, {"on", "PauseGameUI.OnResumePressed"}});
    // Dumped with no wait in between, so the speed is seen right after the resume.
    script.push_back({{"op", "dump"}, {"out", At("resumed.json")}});
    // The back key pauses a battle and resumes it.
    script.push_back({{"op", "key"}, {"name", "Escape"}});
    script.push_back({{"op", "dump"}, {"out", At("backPaused.json")}});
    script.push_back({{"op", "key"}, {"name", "Escape"}});
    script.push_back({{"op", "dump"}, {"out", At("backResumed.json")}});
    Shots(script, "battle");
    script.push_back({{"op", "waitFor"}, {"visible", "losePanel"}, {"seconds", 180}});
    script.push_back({{"op", "wait"}, {"seconds", 0.5}});
    script.push_back({{"op", "dump"}, {"out", At("lose.json")}});
    Shots(script, "lose");
    // No advert is ready: a notice says so and nothing is paid.
    script.push_back({{"op", "tap"}, {"on", "LoseGameUI.OnWatchAdsAddGold"}});
    script.push_back({{"op", "wait"}, {"seconds", 0.4}});
    script.push_back({{"op", "dump"}, {"out", At("noAdvert.json")}});
    Shots(script, "notice");
    script.push_back({{"op", "tap"}, {"on", "NoticeUI.PressedOkBtn"}});
    script.push_back({{"op", "wait"}, {"seconds", 0.4}});
    script.push_back({{"op", "tap"}, {"on", "LoseGameUI.OnNextPressed"}});
    script.push_back({{"op", "wait"}, {"seconds", 0.5}});

    // The saved level 30 is past the level 20 at which the speed button starts to work, and "--ads
    // empty" leaves the later advert tap with nothing to play.
    PlayRun run = testing::RunPlay(script, SavePreset::FirstPlay().Set("LevelPlay", 30), scratch.path(),
                                   {"--seed", "4", "--ads", "empty"});
    ASSERT_EQ(run.status, 0) << run.err;

    EXPECT_EQ(TextOf(Dump("start.json"), "countSoldierSpawnTxt"), "x2");
    const Json spawned = Dump("spawned.json");
    EXPECT_EQ(TextOf(spawned, "countSoldierSpawnTxt"), "x0");
    // Measured against the count in start.json, not a fixed number. Only the two spawn taps lie
    // between the dumps, so each must have added one soldier.
    EXPECT_EQ(spawned["counters"]["user"], Dump("start.json")["counters"]["user"].get<int>() + 2);
    const Json fast = Dump("fast.json");
    EXPECT_EQ(fast["timeScale"], 1.5);
    EXPECT_EQ(fast["prefs"]["xSpeed"], 1);
    const Json paused = Dump("paused.json");
    EXPECT_EQ(paused["timeScale"], 0.0);
    EXPECT_TRUE(Shows(paused, "pausePanel"));
    // Pausing sets the time scale to 0 but leaves the saved speed choice alone, and both ways of
    // resuming return to 1.5, not to 1. A changed xSpeed here would mean the tap had gone through
    // the pause screen.
    EXPECT_EQ(paused["prefs"]["xSpeed"], 1);
    EXPECT_EQ(Dump("resumed.json")["timeScale"], 1.5);
    EXPECT_FALSE(Shows(Dump("resumed.json"), "pausePanel"));
    EXPECT_EQ(Dump("backPaused.json")["timeScale"], 0.0);
    EXPECT_EQ(Dump("backResumed.json")["timeScale"], 1.5);

    const Json lose = Dump("lose.json");
    // The reward depends on how the battle went, so it is read from the screen and only its range
    // is fixed: from 0 to the full gold of level 29. If the text is not shown, stoi throws and the
    // test fails.
    const int reward = std::stoi(TextOf(lose, "LoseGameUI.goldRewardTxt"));
    EXPECT_GE(reward, 0);
    EXPECT_LE(reward, base);
    EXPECT_EQ(lose["prefs"]["Gold"], 2400 + reward) << "paid when the screen opens";
    EXPECT_EQ(lose["prefs"]["LevelPlay"], 30);
    // The advert offer is counted from the full base, not from the smaller reward just paid.
    EXPECT_EQ(TextOf(lose, "LoseGameUI.goldAdsTxt"), std::to_string(3 * base));
    EXPECT_FALSE(Shows(lose, "UIManager.PressedWatchAds")) << "the + N button waits for the arrangement screen";

    const Json noAdvert = Dump("noAdvert.json");
    EXPECT_TRUE(Shows(noAdvert, "noticePanel"));
    // Equal to the gold on the lose screen, which shows that the failed advert paid nothing.
    EXPECT_EQ(noAdvert["prefs"]["Gold"], 2400 + reward);

    const Json& back = run.dump;
    EXPECT_FALSE(Shows(back, "losePanel"));
    EXPECT_TRUE(Shows(back, "UIManager.PressedWatchAds")) << "the + N button stays on the arrangement screen";
    EXPECT_EQ(TextOf(back, "goldAdsAddTxt"), "+ " + std::to_string(3 * base));
    EXPECT_EQ(back["prefs"]["LevelPlay"], 30);
    EXPECT_EQ(TextOf(back, "levelTxt"), "Level 30");
    for (const char* screen : {"arrange", "pause", "battle", "lose", "notice"}) ExpectShots(screen);
}

TEST_F(ScreensPlayTest, GermanSaveIsGermanAtOnce) {
    const Json script = Json::array({
        {{"op", "waitFor"}, {"scene", "Game"}, {"seconds", 30}},
        {{"op", "wait"}, {"seconds", 0.2}},
    });
    PlayRun run = testing::RunPlay(script, SavePreset::FirstPlay().Set("Language", 2).Set("LevelPlay", 3),
                                   scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const Json german = Texts(2);
    const Json& dump = run.dump;
    // No step changes the language, so these texts must come from the saved setting alone. The
    // expected words are read from entry 2 of Language.json.
    EXPECT_EQ(TextOf(dump, "fight"), german["fight"]);
    EXPECT_EQ(TextOf(dump, "barrackBtn"), german["barrack"]);
    EXPECT_EQ(TextOf(dump, "rollCard"), german["rollCard"]);
    EXPECT_EQ(TextOf(dump, "troopGuideHome"), german["troopGuide"]);
    // The label joins the translated word and the saved level number with a space.
    EXPECT_EQ(TextOf(dump, "levelTxt"), german["level"].get<std::string>() + " 3");
}

}  // namespace
}  // namespace sf

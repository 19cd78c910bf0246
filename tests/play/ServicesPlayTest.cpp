#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "support/PlayRun.h"

namespace sf {
namespace {

using testing::PlayRun;
using testing::SavePreset;

bool Shows(const Json& dump, const std::string& name) {
    const Json& visible = dump["visible"];
    return std::find(visible.begin(), visible.end(), name) != visible.end();
}

// The first-play army at a campaign level; it loses every level from 2. Tutorials and unlock
// notices are done, so nothing opens over the arrangement by itself.
SavePreset AtLevel(int level) {
    return SavePreset::FirstPlay()
        .Set("LevelPlay", level)
        .Set("ActiveTutorial", Json::array({1, 1, 1}))
        .Set("ActiveUnlockSoldier", Json::array({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

class ServicesPlayTest : public ::testing::Test {
protected:
    std::string At(const std::string& file) const { return (scratch.path() / file).string(); }
    Json Dump(const std::string& file) const {
        std::optional<Json> json = ParseJson(testing::ReadWholeFile(At(file)));
        return json ? *json : Json();
    }
    static Json Step(const char* op, const char* key, Json value) { return {{"op", op}, {key, std::move(value)}}; }
    static Json WaitFor(const char* name, double seconds) {
        return {{"op", "waitFor"}, {"visible", name}, {"seconds", seconds}};
    }
    static Json WaitForGame() { return {{"op", "waitFor"}, {"scene", "Game"}, {"seconds", 30}}; }
    static Json Wait(double seconds) { return {{"op", "wait"}, {"seconds", seconds}}; }
    static Json Tap(const char* name) { return Step("tap", "on", name); }
    Json DumpTo(const std::string& file) const { return Step("dump", "out", At(file)); }

    // The events of the run's analytics, in order (the save's file also holds those of the run that
    // made the save).
    std::vector<std::string> Events() const {
        std::vector<std::string> events;
        std::istringstream text(testing::ReadWholeFile(scratch.path() / "save" / "analytics.jsonl"));
        for (std::string line; std::getline(text, line);) {
            std::optional<Json> json = ParseJson(line);
            events.push_back(json ? (*json)["event"].get<std::string>() : "not JSON: " + line);
            if (events.back() == "app_open") events.erase(events.begin(), events.end() - 1);
        }
        return events;
    }

    // On level 4 (above the built-in gate of 3), 46 s after start so the first interstitial is due:
    // fight shows it, closing it starts the battle; the lose screen's next, within the interval,
    // goes straight back.
    PlayRun FightAfterTheInterval(std::vector<std::string> args) {
        const Json script = Json::array({
            WaitForGame(),
            Wait(46),
            Tap("UIManager.PressedFightBtn"),
            WaitFor("interstitialPanel", 2),
            DumpTo("advert.json"),
            Tap("TestAdvertUI.PressedCloseBtn"),
            WaitFor("ingamePanel", 2),
            Wait(0.3),
            DumpTo("battle.json"),
            WaitFor("losePanel", 120),
            Wait(0.5),
            Tap("LoseGameUI.OnNextPressed"),
            WaitFor("UIManager.PressedFightBtn", 2),
        });
        args.insert(args.end(), {"--seed", "4", "--ads", "fill"});
        return testing::RunPlay(script, AtLevel(4), scratch.path(), args);
    }
    void ExpectTheFightAdvertAndTheSkippedNext(const PlayRun& run) {
        ASSERT_EQ(run.status, 0) << run.err;
        const Json advert = Dump("advert.json");
        EXPECT_TRUE(Shows(advert, "interstitialPanel"));
        EXPECT_EQ(advert["isFighting"], false) << "the battle waits for the advert";
        EXPECT_EQ(Dump("battle.json")["isFighting"], true);
        EXPECT_FALSE(Shows(run.dump, "interstitialPanel"));
        EXPECT_FALSE(Shows(run.dump, "losePanel"));
        EXPECT_NE(run.err.find("Time delay:"), std::string::npos) << "next within the interval";
    }

    testing::ScratchDir scratch;
};

TEST_F(ServicesPlayTest, TheFightShowsAnInterstitialAndItsCloseStartsTheBattle) {
    PlayRun run = FightAfterTheInterval({});
    ExpectTheFightAdvertAndTheSkippedNext(run);
}

TEST_F(ServicesPlayTest, OfflineClosingTheAdvertStillStartsTheBattle) {
    PlayRun run = FightAfterTheInterval({"--offline"});
    ExpectTheFightAdvertAndTheSkippedNext(run);
}

TEST_F(ServicesPlayTest, AtTheGateLevelTheFightStartsAtOnce) {
    const Json script = Json::array({
        WaitForGame(),
        Wait(46),
        Tap("UIManager.PressedFightBtn"),
        Wait(0.2),
        DumpTo("battle.json"),
    });
    PlayRun run = testing::RunPlay(script, AtLevel(3), scratch.path(), {"--seed", "4", "--ads", "fill"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Dump("battle.json")["isFighting"], true);
    EXPECT_FALSE(Shows(Dump("battle.json"), "interstitialPanel"));
}

// Lost on level 2 with a squad of level-4 swordsmen: a skipped advert pays nothing; one watched to the
// end replays the level with the soldiers at three times their health and attack, which wins it.
TEST_F(ServicesPlayTest, ReplayWithPowerPaysOnlyWhenWatchedToTheEnd) {
    const Json script = Json::array({
        WaitForGame(),
        Wait(0.3),
        Tap("UIManager.PressedFightBtn"),
        WaitFor("losePanel", 120),
        Wait(0.5),
        Tap("LoseGameUI.OnWatchAds"),
        WaitFor("rewardedPanel", 2),
        Wait(1),
        Tap("TestAdvertUI.PressedSkipBtn"),
        Wait(2),
        DumpTo("skipped.json"),
        Tap("LoseGameUI.OnWatchAds"),
        WaitFor("rewardedPanel", 2),
        DumpTo("watching.json"),
        Wait(5.8),  // the countdown of 5 s, then the reward and the battle's start
        DumpTo("replay.json"),
        WaitFor("winPanel", 120),
        Wait(0.5),
    });
    PlayRun run = testing::RunPlay(script, AtLevel(2).Set("DisposeSolider", Json::array({"0_0_4_3_0"})),
                                   scratch.path(), {"--seed", "4", "--ads", "fill"});
    ASSERT_EQ(run.status, 0) << run.err;

    const Json skipped = Dump("skipped.json");
    EXPECT_TRUE(Shows(skipped, "losePanel"));
    EXPECT_FALSE(Shows(skipped, "rewardedPanel"));
    EXPECT_EQ(skipped["isFighting"], false);
    EXPECT_TRUE(Shows(Dump("watching.json"), "countdownTxt"));
    const Json replay = Dump("replay.json");
    EXPECT_EQ(replay["isFighting"], true);
    EXPECT_FALSE(Shows(replay, "losePanel"));
    EXPECT_EQ(run.dump["prefs"]["LevelPlay"], 3) << "the tripled army won what the plain one lost";
    EXPECT_EQ(Events(), (std::vector<std::string>{"app_open", "x3_Power", "x3_Power"}));
}

// Winning level 10 reports the pace saved since the last report (700 s so far: medium).
TEST_F(ServicesPlayTest, WinningLevelTenLogsThePaceEvent) {
    const Json script = Json::array({
        WaitForGame(),
        Wait(0.3),
        Tap("UIManager.PressedFightBtn"),
        WaitFor("winPanel", 120),
        Wait(0.5),
    });
    const SavePreset preset = AtLevel(10).Set("LevelSpeed", 700.0).Set(
        "DisposeSolider", Json::array({"1_12_9_24_0", "2_12_9_23_0", "3_13_9_25_0", "4_10_9_22_0", "5_11_9_26_0"}));
    PlayRun run = testing::RunPlay(script, preset, scratch.path(), {"--seed", "4", "--ads", "fill"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.dump["prefs"]["LevelPlay"], 11);
    const std::vector<std::string> events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "app_open");
    EXPECT_EQ(events.back(), "Difficult_10_M");
}

}  // namespace
}  // namespace sf

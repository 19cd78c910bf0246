// The save's hard cases met through the whole game: a damaged save on the first screen, and an
// arrangement saved with a card twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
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

std::string TextOf(const Json& dump, const std::string& name) {
    const Json& texts = dump["texts"];
    return texts.contains(name) ? texts[name].get<std::string>() : "(not shown)";
}

Json Start() {
    return Json::array(
        {{{"op", "waitFor"}, {"scene", "Game"}, {"seconds", 30}}, {{"op", "wait"}, {"seconds", 0.5}}});
}

std::string KeptName(const std::filesystem::path& save) {
    for (const auto& entry : std::filesystem::directory_iterator(save)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("save.db.broken-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            return name;
    }
    return "";
}

class HardeningPlayTest : public ::testing::Test {
protected:
    testing::ScratchDir scratch;
};

TEST_F(HardeningPlayTest, ADamagedSaveIsNamedOnTheFirstScreenOnce) {
    const std::filesystem::path save = scratch.path() / "save";
    std::filesystem::create_directories(save);
    std::ofstream(save / "save.db", std::ios::binary) << std::string(4096, 'x');

    PlayRun run = testing::RunPlay(Start(), SavePreset::NewSave(), scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string kept = KeptName(save);
    ASSERT_FALSE(kept.empty());
    EXPECT_TRUE(Shows(run.dump, "noticePanel"));
    const std::string text = TextOf(run.dump, "noticeTxt");
    EXPECT_NE(text.find(kept), std::string::npos) << text;
    EXPECT_NE(text.find("new game"), std::string::npos) << text;
    EXPECT_EQ(run.dump["prefs"]["Gold"], 2400);  // a first play began

    // Said once: the next start has nothing to tell, and the kept file stays.
    PlayRun quiet = testing::RunPlay(Start(), SavePreset::NewSave(), scratch.path());
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_FALSE(Shows(quiet.dump, "noticePanel"));
    EXPECT_EQ(KeptName(save), kept);
}

TEST_F(HardeningPlayTest, TheNoticeClosesWithOk) {
    const std::filesystem::path save = scratch.path() / "save";
    std::filesystem::create_directories(save);
    std::ofstream(save / "save.db", std::ios::binary) << "SQLite format 3";  // cut short
    Json script = Start();
    script.push_back({{"op", "tap"}, {"on", "NoticeUI.PressedOkBtn"}});
    script.push_back({{"op", "wait"}, {"seconds", 0.5}});
    PlayRun run = testing::RunPlay(script, SavePreset::NewSave(), scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(Shows(run.dump, "noticePanel"));
    EXPECT_FALSE(KeptName(save).empty());
}

// Two cards on one cell and two under one bag id: one squad a cell, every card the player owns kept,
// and a drag of the renumbered card moves that card only.
TEST_F(HardeningPlayTest, ACardSavedTwiceMakesOneSquad) {
    SavePreset preset =
        SavePreset::FirstPlay()
            .Set("LevelPlay", 5)
            .Set("ActiveTutorial", Json::array({1, 1, 1}))
            .Set("ActiveUnlockSoldier", Json::array({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}))
            .Set("DisposeSolider",
                 Json::array({"1_0_1_3_0", "1_0_1_3_0", "2_1_2_10_0", "3_2_1_10_0", "2_3_1_11_0"}));
    Json script = Start();
    script.push_back({{"op", "drag"}, {"from", {{"cell", 11}}}, {"to", {{"cell", 12}}}, {"seconds", 0.3}});
    script.push_back({{"op", "wait"}, {"seconds", 0.5}});
    PlayRun run = testing::RunPlay(script, preset, scratch.path(), {"--seed", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::set<std::string> cards;
    for (const Json& card : run.dump["prefs"]["DisposeSolider"]) cards.insert(card.get<std::string>());
    EXPECT_EQ(cards, (std::set<std::string>{"1_0_1_3_0", "2_1_2_10_0", "3_2_1_-1_0", "4_3_1_12_0"}));
}

}  // namespace
}  // namespace sf

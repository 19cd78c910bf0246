/*
 * Runs the game on a script of drags, taps and waits, then checks the squad arrangement it saved
 * and, in one test, the battle's counters. Each test builds a Json array of steps, passes it with
 * a preset save to RunPlay, and stops if the status is not 0. Dump steps write states from the
 * middle of the script to named files in the fixture's scratch directory, while run.dump holds the
 * state after the last step. Cards turns either kind of dump into a list sorted by cell, so the
 * order in which the game saves its cards does not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/PlayRun.h"

namespace sf {
namespace {

using testing::PlayRun;
using testing::SavePreset;

// One saved card, "bag_kind_level_cell_lock".
struct Card {
    // A cell of -1 means the card lies in the barrack and not on the grid.
    int kind = 0, level = 0, cell = 0;
    bool operator==(const Card&) const = default;
};

// GoogleTest picks this operator up to print cards when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Card& c) {
    return out << "{kind " << c.kind << ", level " << c.level << ", cell " << c.cell << "}";
}

// The saved arrangement without bag ids, in card order.
std::vector<Card> Cards(const Json& dump) {
    std::vector<Card> cards;
    for (const Json& text : dump["prefs"]["DisposeSolider"]) {
        // From "1_0_1_10_0" this takes bag 1, kind 0, level 1 and cell 10. Each underscore lands
        // in the throwaway char, and reading stops before the lock.
        std::stringstream in(text.get<std::string>());
        Card card;
        int bag = 0;
        char _ = 0;
        in >> bag >> _ >> card.kind >> _ >> card.level >> _ >> card.cell;
        cards.push_back(card);
    }
    // Barrack cards come first because of their -1. Two of them would tie, and std::sort gives
    // ties no fixed order, so the expected lists here hold at most one.
    std::sort(cards.begin(), cards.end(), [](const Card& a, const Card& b) { return a.cell < b.cell; });
    return cards;
}

Json Cell(int cell) {
    return {{"cell", cell}};
}

// The target may also be a screen point under "at" or a named element under "on".
Json Drag(Json from, Json to) {
    return {{"op", "drag"}, {"from", std::move(from)}, {"to", std::move(to)}, {"seconds", 0.3}};
}

Json Wait(double seconds) {
    return {{"op", "wait"}, {"seconds", seconds}};
}

// Level 3, nothing opening by itself; two identical kind-0 cards on cells 3 and 10, a kind-1 card on 4.
SavePreset TwoTwins() {
    return SavePreset::FirstPlay()
        .Set("LevelPlay", 3)
        .Set("ActiveTutorial", Json::array({1, 1, 1}))
        .Set("ActiveUnlockSoldier", Json::array({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}))
        .Set("DisposeSolider", Json::array({"0_0_1_3_0", "1_0_1_10_0", "2_1_1_4_0"}));
}

// GoogleTest builds a new fixture object for each test, so saves and dump files are not shared
// between tests.
class DragPlayTest : public ::testing::Test {
protected:
    std::string At(const std::string& file) const { return (scratch.path() / file).string(); }
    Json Dump(const std::string& file) const {
        std::optional<Json> json = ParseJson(testing::ReadWholeFile(At(file)));
        // Text that does not parse becomes a null Json.
        return json ? *json : Json();
    }
    Json DumpStep(const std::string& file) const { return {{"op", "dump"}, {"out", At(file)}}; }
    // Scripts append their own steps to this array, so it has to stay a Json array even when used
    // alone.
    static Json Start() { return Json::array({{{"op", "waitFor"}, {"scene", "Game"}, {"seconds", 30}}, Wait(0.3)}); }

    // Also the directory given to RunPlay: a second run in the same test finds the save left by
    // the first.
    testing::ScratchDir scratch;
};

TEST_F(DragPlayTest, EveryDropOutcomeIsSavedAndASecondRunShowsIt) {
    struct Row {
        const char* what;
        Json from, to;
        std::vector<Card> after;
    };
    // The rows form one chain: each drag starts from the arrangement the row before it left. The
    // two level 1 twins become one level 2 squad on cell 10, which then moves to 17. The two
    // refused drops must repeat the list of the row above them. A new row therefore has to fit its
    // neighbours on both sides.
    const std::vector<Row> rows = {
        {"merge onto the twin", Cell(3), Cell(10), {{1, 1, 4}, {0, 2, 10}}},
        {"move to an empty usable cell", Cell(10), Cell(17), {{1, 1, 4}, {0, 2, 17}}},
        {"unusable cell: back", Cell(17), Cell(0), {{1, 1, 4}, {0, 2, 17}}},
        {"off the grid: back", Cell(17), Json{{"at", Json::array({8, 560})}}, {{1, 1, 4}, {0, 2, 17}}},
        {"swap with a different squad", Cell(17), Cell(4), {{0, 2, 4}, {1, 1, 17}}},
    };
    Json script = Start();
    for (size_t i = 0; i < rows.size(); ++i) {
        script.push_back(Drag(rows[i].from, rows[i].to));
        script.push_back(Wait(0.2));
        script.push_back(DumpStep("row" + std::to_string(i) + ".json"));
    }
    // Into the open barrack: a card.
    script.push_back({{"op", "tap"}, {"on", "UIManager.PressedBarrackBtn"}});
    script.push_back(Wait(0.6));
    // After the swap in the last row, cell 17 holds the kind 1 squad, so that is the one going
    // into the barrack.
    script.push_back(Drag(Cell(17), Json{{"on", "scroll"}}));
    script.push_back(Wait(0.2));
    PlayRun run = testing::RunPlay(script, TwoTwins(), scratch.path(), {"--seed", "4"});
    // Stops here on failure, since a failed run may have left some of the dumps below unwritten.
    ASSERT_EQ(run.status, 0) << run.err;

    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(Cards(Dump("row" + std::to_string(i) + ".json")), rows[i].after) << rows[i].what;
    const std::vector<Card> last = {{1, 1, -1}, {0, 2, 4}};
    EXPECT_EQ(Cards(run.dump), last) << "into the barrack";
    const Json& visible = run.dump["visible"];
    EXPECT_NE(std::find(visible.begin(), visible.end(), "card0"), visible.end()) << "the barrack shows the card";

    // A second process on the same save.
    PlayRun again = testing::RunPlay(Start(), SavePreset::NewSave(), scratch.path());
    // No arrangement is set for this run, so a match with the last list can only come from what
    // the first run saved.
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Cards(again.dump), last);
}

// The finger is over the squad only in the frame it comes down: the pick must happen then.
TEST_F(DragPlayTest, ASquadIsPickedInTheFrameTheFingerComesDown) {
    Json script = Start();
    // Zero seconds leaves no frames of slow movement in which a late pick could still succeed.
    script.push_back({{"op", "drag"}, {"from", Cell(10)}, {"to", Cell(17)}, {"seconds", 0}});
    script.push_back(Wait(0.2));
    PlayRun run = testing::RunPlay(script, TwoTwins(), scratch.path(), {"--seed", "4"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The twin on cell 3 stays at level 1, which shows that the squad was moved and not merged.
    EXPECT_EQ(Cards(run.dump), (std::vector<Card>{{0, 1, 3}, {1, 1, 4}, {0, 1, 17}}));
}

TEST_F(DragPlayTest, ACardHeldAndDraggedOutOfTheBarrackLandsAndASquadDraggedInBecomesACard) {
    // The barrack lists kind 1, then kind 0 (the game keeps higher kinds first); kind 0 stands on cell 3.
    const SavePreset preset = TwoTwins().Set("DisposeSolider", Json::array({"2_1_1_-1_0", "1_0_1_-1_0", "0_0_1_3_0"}));
    // The card number is a position in the barrack list, not a bag id. Unlike Drag, this step
    // holds for 0.3 seconds before moving.
    auto holdAndDrag = [](int card, Json to) {
        return Json{{"op", "drag"}, {"from", {{"card", card}}}, {"to", std::move(to)}, {"hold", 0.3}, {"seconds", 0.4}};
    };
    Json script = Start();
    script.push_back({{"op", "tap"}, {"on", "UIManager.PressedBarrackBtn"}});
    script.push_back(Wait(0.6));
    script.push_back(holdAndDrag(0, Cell(10)));
    script.push_back(Wait(0.3));
    script.push_back(DumpStep("placed.json"));
    // Number 0 again, but another card: kind 1 has left the list, so kind 0 has moved up to the
    // first place.
    script.push_back(holdAndDrag(0, Cell(3)));  // onto its twin
    script.push_back(Wait(0.3));
    script.push_back(DumpStep("merged.json"));
    script.push_back(Drag(Cell(10), Json{{"on", "scroll"}}));
    script.push_back(Wait(0.3));
    PlayRun run = testing::RunPlay(script, preset, scratch.path(), {"--seed", "4"});
    ASSERT_EQ(run.status, 0) << run.err;

    const Json placed = Dump("placed.json");
    EXPECT_EQ(Cards(placed), (std::vector<Card>{{0, 1, -1}, {0, 1, 3}, {1, 1, 10}}));
    const Json& shown = placed["visible"];
    // Two cards were listed as card0 and card1, so with one placed only card0 may remain.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "card1"), 0) << "the placed card left the list";
    EXPECT_EQ(Cards(Dump("merged.json")), (std::vector<Card>{{0, 2, 3}, {1, 1, 10}}));
    EXPECT_EQ(Cards(run.dump), (std::vector<Card>{{1, 1, -1}, {0, 2, 3}}));
    const Json& visible = run.dump["visible"];
    EXPECT_NE(std::find(visible.begin(), visible.end(), "card0"), visible.end()) << "the squad is a card again";
}

TEST_F(DragPlayTest, ShortTapOnOpenGroundInBattleMovesTheFlagAndCallsAReinforcement) {
    Json script = Start();
    script.push_back({{"op", "tap"}, {"on", "UIManager.PressedFightBtn"}});
    script.push_back(Wait(1.0));
    script.push_back(DumpStep("before.json"));
    script.push_back({{"op", "tap"}, {"at", Json::array({270, 560})}});
    // No wait after the tap, which keeps short the time in which fighting could change the user
    // count for other reasons.
    script.push_back(DumpStep("after.json"));
    // A long press calls nobody.
    script.push_back({{"op", "hold"}, {"at", Json::array({270, 560})}, {"seconds", 0.4}});
    script.push_back(DumpStep("held.json"));
    PlayRun run = testing::RunPlay(script, TwoTwins(), scratch.path(), {"--seed", "4"});
    ASSERT_EQ(run.status, 0) << run.err;

    const Json before = Dump("before.json"), after = Dump("after.json"), held = Dump("held.json");
    ASSERT_TRUE(before["isFighting"].get<bool>());
    EXPECT_EQ(before["texts"]["countSoldierSpawnTxt"], "x2");
    EXPECT_EQ(after["texts"]["countSoldierSpawnTxt"], "x1");
    EXPECT_EQ(after["counters"]["user"].get<int>(), before["counters"]["user"].get<int>() + 1);
    // Still x1 after the hold: only the short tap used up a reinforcement.
    EXPECT_EQ(held["texts"]["countSoldierSpawnTxt"], "x1");
}

}  // namespace
}  // namespace sf

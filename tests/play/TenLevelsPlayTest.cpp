#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/PlayRun.h"
#include "ui/UIManager.h"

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

Json TapCard(int card) {
    return {{"op", "tap"}, {"card", card}};
}

// What a player taps only when it is there: an advert, an unlock screen, a card left in the list.
Json TapIfShown(Json tap) {
    tap["ifShown"] = true;
    return tap;
}

Json WaitFor(const std::string& name, double seconds) {
    return {{"op", "waitFor"}, {"visible", name}, {"seconds", seconds}};
}

Json DragCell(int from, int to) {
    return {{"op", "drag"}, {"from", {{"cell", from}}}, {"to", {{"cell", to}}}, {"seconds", 0.3}};
}

struct Card {
    int kind = 0, level = 0, cell = 0;
};

std::vector<Card> Cards(const Json& dump) {
    std::vector<Card> cards;
    for (const Json& text : dump["prefs"]["DisposeSolider"]) {
        std::stringstream in(text.get<std::string>());
        Card card;
        int bag = 0;
        char _ = 0;
        in >> bag >> _ >> card.kind >> _ >> card.level >> _ >> card.cell;
        cards.push_back(card);
    }
    return cards;
}

int HighestLevel(const Json& dump) {
    int highest = 0;
    for (const Card& c : Cards(dump)) highest = std::max(highest, c.level);
    return highest;
}

bool Shows(const Json& dump, const std::string& name) {
    const Json& visible = dump["visible"];
    return std::find(visible.begin(), visible.end(), name) != visible.end();
}

// What a player does on a level from 4 on: the rolls bought, then Recall and Merge in the barrack
// and every card tapped back out. Adverts and unlock screens are closed when they come.
struct Level {
    int level;
    int rolls;
    bool lose;  // fought with the one squad Recall leaves: lost, then arranged again and won
    int offers = 0;  // carousel offers bought once the priced rolls are used up
};

class TenLevelsPlayTest : public ::testing::Test {
protected:
    std::string At(const std::string& file) const { return (scratch.path() / file).string(); }
    Json Dump(const std::string& file) const {
        std::optional<Json> json = ParseJson(testing::ReadWholeFile(At(file)));
        return json ? *json : Json();
    }
    Json DumpStep(const std::string& file) const { return {{"op", "dump"}, {"out", At(file)}}; }

    // Win screen to the next level.
    void Next(Json& script, int level, double after = 1) const {
        script.push_back(WaitFor("WingameUI.OnNextPressed", 240));
        script.push_back(Wait(1));
        script.push_back(Tap("WingameUI.OnNextPressed"));
        if (after > 0) script.push_back(Wait(after));
        script.push_back(DumpStep("next" + std::to_string(level) + ".json"));
    }
    static void Roll(Json& script, int rolls) {
        if (rolls == 0) return;
        script.push_back(Tap("UIManager.RollCardBtn"));
        script.push_back(WaitFor("RollCardUI.PressedOkBtn", 5));
        script.push_back(Wait(0.5));
        for (int i = 1; i < rolls; ++i) {
            script.push_back(Tap("RollCardUI.PressedOpenAgain"));
            script.push_back(Wait(1.5));
        }
        script.push_back(Tap("RollCardUI.PressedOkBtn"));
        script.push_back(Wait(0.5));
    }
    // The roll button opens the carousel on its first offer once the priced rolls are used up.
    static void BuyOffers(Json& script, int offers) {
        for (int i = 0; i < offers; ++i) {
            script.push_back(Tap("UIManager.RollCardBtn"));
            script.push_back(Wait(0.4));
            script.push_back(Tap("ScrollCenterOnChild.PressedRollCard"));
            script.push_back(WaitFor("RollCardUI.PressedOkBtn", 5));
            script.push_back(Wait(0.5));
            script.push_back(Tap("RollCardUI.PressedOkBtn"));
            script.push_back(Wait(0.5));
        }
    }
    static void Confirm(Json& script, const std::string& button) {
        script.push_back(Tap(button));
        script.push_back(Wait(0.4));
        script.push_back(Tap("NoticeUI.PressedOkBtn"));
        script.push_back(Wait(0.5));
    }
    // Taps the first card out as long as there is one, up to `most` times.
    static void PlaceCards(Json& script, int most = 8) {
        for (int i = 0; i < most; ++i) {
            script.push_back(TapIfShown(TapCard(0)));
            script.push_back(Wait(0.3));
        }
    }
    static void CloseWhatComes(Json& script) {
        script.push_back(TapIfShown(Tap("TestAdvertUI.PressedCloseBtn")));
        script.push_back(Wait(1));
        script.push_back(TapIfShown(Tap("UnlockSoldierUI.PressedBackBtn")));
        script.push_back(Wait(0.5));
    }
    // The fight, each reinforcement called as it comes for the first minute (the two a battle starts
    // with, then one every few seconds; a battle that is over shows no button). With `autoPlay`
    // auto-play is switched on, and calls them in this and every later battle.
    static void Fight(Json& script, bool autoPlay = false) {
        script.push_back(Tap("UIManager.PressedFightBtn"));
        script.push_back(Wait(1));
        script.push_back(TapIfShown(Tap("TestAdvertUI.PressedCloseBtn")));
        script.push_back(Wait(1));
        if (autoPlay) script.push_back(Tap("UIManager.OnAutoPlay"));
        for (int i = 0; i < 2; ++i) {
            script.push_back(TapIfShown(Tap("UIManager.OnSpawnSoliderPressed")));
            script.push_back(Wait(0.3));
        }
        for (int i = 0; i < 12; ++i) {
            script.push_back(Wait(5));
            script.push_back(TapIfShown(Tap("UIManager.OnSpawnSoliderPressed")));
        }
    }

    testing::ScratchDir scratch;
};

// From a new save through level 10 by what the screens show: the tutorials, rolls, drags that
// merge, Recall and Merge in the barrack, a card held and dragged out onto the field, adverts, a loss.
TEST_F(TenLevelsPlayTest, NewSavePlaysThroughTheFirstTenLevels) {
    Json script = Json::array({{{"op", "waitFor"}, {"scene", "Game"}, {"seconds", 30}}, Wait(0.5)});
    // 1: the hand at fight, the drop tutorial's tap on the field.
    script.push_back(Tap("UIManager.PressedFightBtn"));
    script.push_back(Wait(1));
    script.push_back({{"op", "tap"}, {"at", Json::array({270, 330})}});
    Next(script, 1, 0);
    // 2: the unlock, the roll tutorial's own button, two more rolls, the merge tutorial, two merges.
    script.push_back(WaitFor("UnlockSoldierUI.PressedBackBtn", 5));
    script.push_back(Wait(0.5));
    script.push_back(Tap("UnlockSoldierUI.PressedBackBtn"));
    script.push_back(Wait(0.5));
    script.push_back(Tap("TutorialUI.PressedRollBtn"));
    script.push_back(WaitFor("RollCardUI.PressedOkBtn", 5));
    script.push_back(Wait(0.5));
    for (int i = 0; i < 2; ++i) {
        script.push_back(Tap("RollCardUI.PressedOpenAgain"));
        script.push_back(Wait(1.5));
    }
    script.push_back(Tap("RollCardUI.PressedOkBtn"));
    script.push_back(WaitFor("tutMergeSoldier", 5));
    script.push_back(Wait(0.5));
    script.push_back(Tap("NoticeUI.PressedOkBtn"));
    script.push_back(Wait(0.5));
    script.push_back(DragCell(9, 2));
    script.push_back(Wait(0.3));
    script.push_back(DragCell(4, 3));
    script.push_back(Wait(0.3));
    script.push_back(DumpStep("merged2.json"));
    // Then the start gold spent as a player does who wants to win: four more rolls, merged and placed.
    Roll(script, 4);
    script.push_back(Tap("UIManager.PressedBarrackBtn"));
    script.push_back(Wait(0.6));
    Confirm(script, "Barrack.RecallSolider");
    Confirm(script, "Barrack.PressedMergeBtn");
    PlaceCards(script);
    script.push_back(Tap("Barrack.PressedBackBtn"));
    script.push_back(Wait(0.5));
    script.push_back(DragCell(3, 2));  // the merged archers onto the one Recall left
    script.push_back(Wait(0.3));
    Fight(script);
    Next(script, 2);
    // 3: a roll; Recall, Merge, a card held and dragged onto its twin, the rest tapped out.
    Roll(script, 1);
    script.push_back(Tap("UIManager.PressedBarrackBtn"));
    script.push_back(Wait(0.6));
    Confirm(script, "Barrack.RecallSolider");
    script.push_back(DumpStep("recalled3.json"));
    Confirm(script, "Barrack.PressedMergeBtn");
    script.push_back(DumpStep("merged3.json"));
    script.push_back({{"op", "drag"}, {"from", {{"card", 0}}}, {"to", {{"cell", 17}}}, {"hold", 0.3}, {"seconds", 0.4}});
    script.push_back(Wait(0.4));
    script.push_back(DumpStep("dragged3.json"));
    PlaceCards(script);
    script.push_back(Tap("Barrack.PressedBackBtn"));
    script.push_back(Wait(0.5));
    script.push_back(DumpStep("arranged3.json"));
    Fight(script);
    script.push_back(Tap("UIManager.OnSpawnSoliderPressed"));
    script.push_back(Wait(0.3));
    Next(script, 3);

    // Each priced roll as soon as the gold a win pays covers it, then the carousel's first offer.
    const std::vector<Level> levels = {{4, 0, false}, {5, 1, false}, {6, 0, false}, {7, 1, false},
                                       {8, 0, true},  {9, 0, false}, {10, 0, false, 1}};
    for (const Level& l : levels) {
        CloseWhatComes(script);
        Roll(script, l.rolls);
        BuyOffers(script, l.offers);
        script.push_back(Tap("UIManager.PressedBarrackBtn"));
        script.push_back(Wait(0.6));
        Confirm(script, "Barrack.RecallSolider");
        Confirm(script, "Barrack.PressedMergeBtn");
        if (!l.lose) PlaceCards(script);
        script.push_back(Tap("Barrack.PressedBackBtn"));
        script.push_back(Wait(0.5));
        Fight(script, l.level == UIManager::kAutoPlayUnlockLevel);
        if (l.lose) {
            script.push_back(WaitFor("LoseGameUI.OnNextPressed", 120));
            script.push_back(Wait(1));
            script.push_back(Tap("LoseGameUI.OnNextPressed"));
            script.push_back(Wait(1));
            CloseWhatComes(script);
            script.push_back(DumpStep("lost" + std::to_string(l.level) + ".json"));
            script.push_back(Tap("UIManager.PressedBarrackBtn"));
            script.push_back(Wait(0.6));
            PlaceCards(script);
            script.push_back(Tap("Barrack.PressedBackBtn"));
            script.push_back(Wait(0.5));
            Fight(script);
        }
        Next(script, l.level);
    }
    PlayRun run = testing::RunPlay(script, SavePreset::NewSave(), scratch.path(), {"--seed", "7"});
    int reached = 1;
    while (std::filesystem::exists(At("next" + std::to_string(reached) + ".json"))) ++reached;
    ASSERT_EQ(run.status, 0) << "stopped on level " << reached << "\n" << run.err;

    for (int level = 1; level <= 10; ++level)
        EXPECT_EQ(Dump("next" + std::to_string(level) + ".json")["prefs"]["LevelPlay"], level + 1) << level;
    EXPECT_EQ(Dump("next2.json")["prefs"]["ActiveTutorial"], Json::array({1, 1, 1}));
    EXPECT_EQ(HighestLevel(Dump("merged2.json")), 2);
    const std::vector<Card> recalled = Cards(Dump("recalled3.json"));
    EXPECT_EQ(std::count_if(recalled.begin(), recalled.end(), [](const Card& c) { return c.cell != -1; }), 1);
    const auto inBarrack = [](const std::vector<Card>& cards) {
        return std::count_if(cards.begin(), cards.end(), [](const Card& c) { return c.cell == -1; });
    };
    const std::vector<Card> merged = Cards(Dump("merged3.json"));
    const std::vector<Card> dragged = Cards(Dump("dragged3.json"));
    EXPECT_EQ(inBarrack(dragged), inBarrack(merged) - 1) << "the held card was dragged out onto the field";
    EXPECT_TRUE(std::any_of(dragged.begin(), dragged.end(), [](const Card& c) { return c.cell == 17; }));
    const std::vector<Card> arranged = Cards(Dump("arranged3.json"));
    EXPECT_TRUE(std::none_of(arranged.begin(), arranged.end(), [](const Card& c) { return c.cell == -1; }));
    const Json lost = Dump("lost8.json");
    EXPECT_EQ(lost["prefs"]["LevelPlay"], 8) << "a loss plays the level again";
    EXPECT_FALSE(Shows(lost, "losePanel"));
    EXPECT_EQ(run.dump["prefs"]["AmountRollCard"], 11) << "every priced roll bought on the way, then an offer";
}

}  // namespace
}  // namespace sf

/*
 * Plays the army screens in a separate game process and checks what it saved and showed. Each test
 * builds a JSON script of taps, waits, dumps and screenshots, hands it to RunPlay with a save
 * preset, and checks the exit status before it looks at the dumps. A dump holds the saved prefs,
 * the visible names and the shown texts; run.dump is the state at the end of the script, while the
 * named files are states on the way. The files exist only after RunPlay has returned, so reading
 * them comes after the run. Expected prices come from the economy data rather than from numbers
 * repeated here.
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

// The folder is compiled in by the build, so the tests do not depend on the directory they are
// started from.
const std::filesystem::path kAssets = SQUADFORGE_ASSET_DIR;

// Reads and parses the file anew on every call. If it cannot be parsed the result is an empty
// Json, from which the price helpers can get no number.
Json Economy() {
    std::optional<Json> json = ParseJson(testing::ReadWholeFile(kAssets / "data/Economy.json"));
    return json ? *json : Json();
}

// The index counts from 0, so RollPrice(0) is what the first roll costs and RollPrice(2) the
// third.
int RollPrice(int i) {
    return Economy()["goldRollCard"][i].get<int>();
}

// Once AmountRollCard has reached this count, the roll button leads to the carousel of offers
// instead of a single priced roll.
int RollPriceCount() {
    return static_cast<int>(Economy()["goldRollCard"].size());
}

// The price of a carousel offer, counted from 0; offer 0 gives a level 1 card and offer 1 a level
// 2 card.
int OfferPrice(int i) {
    return Economy()["probabilityRollCards"][i]["gold"].get<int>();
}

// One saved card, "bag_kind_level_cell_lock".
struct Card {
    // A cell of -1 means that the card is in the barrack; other values are cells of the grid. The
    // lock is not kept, so cards that differ only in it compare equal.
    int bag = 0, kind = 0, level = 0, cell = 0;
    bool operator==(const Card&) const = default;
};

// Keeps the saved order, so comparing two results also checks that no card has changed its place
// in the list.
std::vector<Card> Cards(const Json& dump) {
    std::vector<Card> cards;
    for (const Json& text : dump["prefs"]["DisposeSolider"]) {
        std::stringstream in(text.get<std::string>());
        Card card;
        // Takes up the underscores between the numbers. "5_1_1_-1_0" becomes bag 5, kind 1, level
        // 1, cell -1, and the last field is left unread.
        char _ = 0;
        in >> card.bag >> _ >> card.kind >> _ >> card.level >> _ >> card.cell;
        cards.push_back(card);
    }
    return cards;
}

// Counts on one side only: the grid when inBarrack is false, the barrack when it is true. A card
// on the other side does not count even if kind and level match.
int Count(const std::vector<Card>& cards, int kind, int level, bool inBarrack) {
    return static_cast<int>(std::count_if(cards.begin(), cards.end(), [&](const Card& c) {
        return c.kind == kind && c.level == level && (c.cell == -1) == inBarrack;
    }));
}

bool Shows(const Json& dump, const std::string& name) {
    const Json& visible = dump["visible"];
    return std::find(visible.begin(), visible.end(), name) != visible.end();
}

// The fallback text makes a missing label show up as a readable mismatch in the failed
// expectation.
std::string TextOf(const Json& dump, const std::string& name) {
    const Json& texts = dump["texts"];
    return texts.contains(name) ? texts[name].get<std::string>() : "(not shown)";
}

// Builds a step with one argument. The key names what the value refers to: "on" for a named
// control, "card" or "offer" for an index, "out" for a file.
Json Step(const char* op, const char* key, Json value) {
    return {{"op", op}, {key, std::move(value)}};
}

Json Wait(double seconds) {
    return {{"op", "wait"}, {"seconds", seconds}};
}

// Level 3 with every tutorial and the unlock notices of kinds 0 and 1 done: nothing opens by itself.
SavePreset LevelThree() {
    // Starts from the first-play save, whose 2400 gold, roll count of 0 and single kind 0 card on
    // cell 3 the tests below count on.
    return SavePreset::FirstPlay()
        .Set("LevelPlay", 3)
        .Set("ActiveTutorial", Json::array({1, 1, 1}))
        .Set("ActiveUnlockSoldier", Json::array({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// The save, the dumps and the screenshots of a test all live in its own scratch folder. A second
// RunPlay in the same test therefore continues on the save that the first one left.
class ArmyScreensPlayTest : public ::testing::Test {
protected:
    std::string At(const std::string& file) const { return (scratch.path() / file).string(); }
    Json Dump(const std::string& file) const {
        std::optional<Json> json = ParseJson(testing::ReadWholeFile(At(file)));
        return json ? *json : Json();
    }
    Json DumpStep(const std::string& file) const { return Step("dump", "out", At(file)); }
    // Allows up to 30 seconds for the Game scene to come up, then a short moment more before the
    // first tap.
    Json Start() const {
        return Json::array({{{"op", "waitFor"}, {"scene", "Game"}, {"seconds", 30}}, Wait(0.3)});
    }
    // Adds one step for each size to the script; the files are named like "reveal_540x960.png".
    // ExpectShots has to be given the same screen name after the run.
    void Shots(Json& script, const std::string& screen) const {
        for (const char* size : kSizes)
            script.push_back({{"op", "shot"}, {"out", At(screen + "_" + size + ".png")}, {"size", size}});
    }
    // A missing file makes file_size throw, which fails the test; the lower bound catches files
    // with next to nothing in them.
    void ExpectShots(const std::string& screen) const {
        for (const char* size : kSizes)
            EXPECT_GT(std::filesystem::file_size(At(screen + "_" + size + ".png")), 1000u) << screen << " " << size;
    }

    // Three portrait sizes and one landscape size, so a layout is also drawn on a screen wider
    // than it is high.
    static constexpr const char* kSizes[] = {"540x960", "1080x1920", "270x480", "960x540"};
    testing::ScratchDir scratch;
};

TEST_F(ArmyScreensPlayTest, PricedRollIsSavedWithItsPaymentAndLandsOnAFreeCell) {
    Json script = Start();
    script.push_back(Step("tap", "on", "UIManager.RollCardBtn"));
    // No wait: the card is there the moment the gold is.
    script.push_back(DumpStep("paid.json"));
    script.push_back(Wait(0.5));
    script.push_back(DumpStep("reveal.json"));
    Shots(script, "reveal");
    script.push_back(Step("tap", "on", "RollCardUI.PressedOkBtn"));
    script.push_back(Wait(0.5));
    PlayRun run = testing::RunPlay(script, LevelThree(), scratch.path(), {"--seed", "4"});
    ASSERT_EQ(run.status, 0) << run.err;

    const std::vector<Card> before = {{0, 0, 1, 3}};
    const Json paid = Dump("paid.json");
    // The payment, the roll count and the new card are all checked in one dump taken straight
    // after the tap, so a save holding one without the others would fail here.
    EXPECT_EQ(paid["prefs"]["Gold"], 2400 - RollPrice(0));
    EXPECT_EQ(paid["prefs"]["AmountRollCard"], 1);
    std::vector<Card> cards = Cards(paid);
    ASSERT_EQ(cards.size(), 2u);
    // The first roll gives kind 0 without a draw, on the first free cell of the starter block.
    EXPECT_EQ(Count(cards, 0, 1, false), 2);
    EXPECT_TRUE(std::any_of(cards.begin(), cards.end(), [](const Card& c) { return c.cell == 2; }));

    const Json reveal = Dump("reveal.json");
    EXPECT_TRUE(Shows(reveal, "animRollCard"));
    EXPECT_FALSE(Shows(reveal, "rollCards"));
    // Both labels already show the price of the next roll, not the one just paid.
    EXPECT_EQ(TextOf(reveal, "priceAnimRollCardTxt"), std::to_string(RollPrice(1)));
    EXPECT_EQ(TextOf(reveal, "goldRollCard"), std::to_string(RollPrice(1)));
    ExpectShots("reveal");

    EXPECT_FALSE(Shows(run.dump, "rollPanel"));
    // Pressing OK only closes the panel: the card got its cell when it was paid for, so the list
    // has not changed since the first dump.
    EXPECT_EQ(Cards(run.dump), cards);

    // A second process on the same save finds the same arrangement.
    PlayRun again = testing::RunPlay(Start(), SavePreset::NewSave(), scratch.path());
    ASSERT_EQ(again.status, 0) << again.err;
    // The NewSave preset leaves the existing save in the folder alone, so these cards are the ones
    // the first process wrote.
    EXPECT_EQ(Cards(again.dump), cards);
    EXPECT_EQ(again.dump["prefs"]["Gold"], 2400 - RollPrice(0));
}

// The whole loop as a player meets it: roll, the card lands, drag it onto its twin, fight, win, next.
TEST_F(ArmyScreensPlayTest, RollPlaceMergeFightWinNextIsOneSavedLoop) {
    // A knight squad beside the starter card, so that the merged army wins level 3.
    SavePreset preset = LevelThree().Set("DisposeSolider", Json::array({"0_0_1_3_0", "1_10_3_10_0"}));
    Json script = Start();
    script.push_back(Step("tap", "on", "UIManager.RollCardBtn"));
    script.push_back(Wait(0.5));
    script.push_back(Step("tap", "on", "RollCardUI.PressedOkBtn"));
    script.push_back(Wait(0.5));
    script.push_back(DumpStep("rolled.json"));
    // The first roll lands kind 0 on cell 2, beside its twin on cell 3.
    script.push_back({{"op", "drag"}, {"from", {{"cell", 2}}}, {"to", {{"cell", 3}}}, {"seconds", 0.3}});
    script.push_back(Wait(0.5));
    script.push_back(DumpStep("merged.json"));
    // The length of the fight is not fixed, so the next step waits for the Next button to appear,
    // for at most 120 seconds.
    script.push_back(Step("tap", "on", "UIManager.PressedFightBtn"));
    script.push_back({{"op", "waitFor"}, {"visible", "WingameUI.OnNextPressed"}, {"seconds", 120}});
    script.push_back(Wait(1.5));
    script.push_back(Step("tap", "on", "WingameUI.OnNextPressed"));
    script.push_back(Wait(1));
    PlayRun run = testing::RunPlay(script, preset, scratch.path(), {"--seed", "4", "--ads", "empty"});
    ASSERT_EQ(run.status, 0) << run.err;

    const std::vector<Card> rolled = Cards(Dump("rolled.json"));
    EXPECT_EQ(Count(rolled, 0, 1, false), 2);
    const std::vector<Card> merged = Cards(Dump("merged.json"));
    // The merge uses up both level 1 cards and leaves a single level 2 card. With the untouched
    // kind 10 squad that makes two cards in all.
    EXPECT_EQ(Count(merged, 0, 1, false), 0);
    EXPECT_EQ(Count(merged, 0, 2, false), 1);
    EXPECT_EQ(Count(merged, 10, 3, false), 1);
    EXPECT_EQ(merged.size(), 2u);

    const Json winGold = Economy()["goldWinLevel"];
    EXPECT_EQ(run.dump["prefs"]["LevelPlay"], 4);
    // Neither the fight nor the move to the next level counts as a roll.
    EXPECT_EQ(run.dump["prefs"]["AmountRollCard"], 1);
    EXPECT_EQ(run.dump["prefs"]["Gold"], 2400 - RollPrice(0) + winGold[2].get<int>());  // level 3 pays entry 2
    // Whatever happened to the squads in the fight, the saved arrangement is still the one from
    // before it.
    EXPECT_EQ(Cards(run.dump), merged);

    // A second process on the same save shows the same arrangement.
    PlayRun again = testing::RunPlay(Start(), SavePreset::NewSave(), scratch.path());
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Cards(again.dump), merged);
}

TEST_F(ArmyScreensPlayTest, RollButtonFollowsEverySpendAndTheBack) {
    // Enough for the first two rolls and not the third.
    const int gold = RollPrice(0) + RollPrice(1);
    Json script = Start();
    script.push_back(Step("tap", "on", "UIManager.RollCardBtn"));
    script.push_back(Wait(0.5));
    // Rolls again straight from the reveal, without going back to the main screen first.
    script.push_back(Step("tap", "on", "RollCardUI.PressedOpenAgain"));
    script.push_back(Wait(0.5));
    script.push_back(DumpStep("again.json"));
    script.push_back(Step("tap", "on", "RollCardUI.PressedOpenAgain"));
    script.push_back(Wait(0.5));
    script.push_back(DumpStep("short.json"));
    // The notice is dismissed before the Back button of the roll panel behind it is tapped.
    script.push_back(Step("tap", "on", "NoticeUI.PressedOkBtn"));
    script.push_back(Wait(0.4));
    script.push_back(Step("tap", "on", "RollCardUI.PressedBackBtn"));
    script.push_back(Wait(0.3));
    PlayRun run = testing::RunPlay(script, LevelThree().Set("Gold", gold), scratch.path(), {"--seed", "4"});
    ASSERT_EQ(run.status, 0) << run.err;

    const Json again = Dump("again.json");
    EXPECT_EQ(again["prefs"]["Gold"], 0);
    EXPECT_EQ(again["prefs"]["AmountRollCard"], 2);
    EXPECT_EQ(Cards(again).size(), 3u);
    // The button moves on to the third price even though there is no gold left to pay it.
    EXPECT_EQ(TextOf(again, "goldRollCard"), std::to_string(RollPrice(2)));

    // Short of gold: the notice, and nothing is spent or made.
    const Json shortOfGold = Dump("short.json");
    EXPECT_TRUE(Shows(shortOfGold, "noticePanel"));
    EXPECT_EQ(shortOfGold["prefs"]["AmountRollCard"], 2);
    EXPECT_EQ(Cards(shortOfGold).size(), 3u);

    EXPECT_FALSE(Shows(run.dump, "rollPanel"));
    EXPECT_FALSE(Shows(run.dump, "noticeRollCard")) << "nothing is affordable any more";
    // The refused attempt did not count as a roll, so the price is still the third one.
    EXPECT_EQ(TextOf(run.dump, "goldRollCard"), std::to_string(RollPrice(2)));
    EXPECT_EQ(run.dump["prefs"]["Gold"], 0);
}

TEST_F(ArmyScreensPlayTest, CarouselOffersGiveTheirLevelAtTheirPrice) {
    // After both offers are bought 100 gold is left. The last attempt, at offer 1, relies on that
    // being less than its price.
    const int gold = OfferPrice(0) + OfferPrice(1) + 100;
    Json script = Start();
    script.push_back(Step("tap", "on", "UIManager.RollCardBtn"));
    script.push_back(Wait(0.4));
    script.push_back(DumpStep("carousel.json"));
    Shots(script, "carousel");
    // Tapping an offer only brings it forward, as the changed price in the next dump shows; buying
    // needs the separate roll button.
    script.push_back(Step("tap", "offer", 1));
    script.push_back(Wait(0.4));
    script.push_back(DumpStep("offer1.json"));
    script.push_back(Step("tap", "on", "ScrollCenterOnChild.PressedRollCard"));
    script.push_back(Wait(0.5));
    script.push_back(DumpStep("bought1.json"));
    script.push_back(Step("tap", "on", "RollCardUI.PressedOkBtn"));
    script.push_back(Wait(0.3));
    // Back in the carousel (offer 0 again): offer 0, then offer 1 with too little left.
    script.push_back(Step("tap", "on", "UIManager.RollCardBtn"));
    script.push_back(Wait(0.4));
    script.push_back(Step("tap", "on", "ScrollCenterOnChild.PressedRollCard"));
    script.push_back(Wait(0.5));
    script.push_back(DumpStep("bought0.json"));
    script.push_back(Step("tap", "on", "RollCardUI.PressedBackBtn"));
    script.push_back(Wait(0.3));
    script.push_back(Step("tap", "on", "UIManager.RollCardBtn"));
    script.push_back(Wait(0.4));
    script.push_back(Step("tap", "offer", 1));
    script.push_back(Wait(0.4));
    script.push_back(Step("tap", "on", "ScrollCenterOnChild.PressedRollCard"));
    script.push_back(Wait(0.4));
    // Setting the roll count to the number of priced rolls marks them all as used, so the very
    // first tap on the roll button opens the carousel.
    PlayRun run = testing::RunPlay(
        script, LevelThree().Set("AmountRollCard", RollPriceCount()).Set("Gold", gold).Set("SoldierRollNext", -1),
        scratch.path(), {"--seed", "4"});
    ASSERT_EQ(run.status, 0) << run.err;

    const Json carousel = Dump("carousel.json");
    EXPECT_TRUE(Shows(carousel, "rollCards"));
    EXPECT_EQ(TextOf(carousel, "priceRollCardsTxt"), std::to_string(OfferPrice(0)));
    EXPECT_EQ(TextOf(carousel, "commonRollCardsTxt"),
              "Common  " + std::to_string(Economy()["probabilityRollCards"][0]["common"].get<int>()) + "%");
    // Offers are numbered from 0 but levels from 1, so offer 1 is labelled "Level 2".
    EXPECT_EQ(TextOf(carousel, "offerLevelTxt1"), "Level 2");
    ExpectShots("carousel");
    EXPECT_EQ(TextOf(Dump("offer1.json"), "priceRollCardsTxt"), std::to_string(OfferPrice(1)));

    const Json bought1 = Dump("bought1.json");
    EXPECT_EQ(bought1["prefs"]["Gold"], gold - OfferPrice(1));
    // Buying an offer raises the same counter as a priced roll and carries it past the end of the
    // price list.
    EXPECT_EQ(bought1["prefs"]["AmountRollCard"], RollPriceCount() + 1);
    std::vector<Card> cards = Cards(bought1);
    ASSERT_EQ(cards.size(), 2u);
    // The starter card is on cell 3, so the bought level 2 card takes cell 2, the first free one.
    EXPECT_TRUE(std::any_of(cards.begin(), cards.end(), [](const Card& c) { return c.level == 2 && c.cell == 2; }));
    // The reveal repeats the price of the offer just bought, since there is no next entry in the
    // roll list to show.
    EXPECT_EQ(TextOf(bought1, "priceAnimRollCardTxt"), std::to_string(OfferPrice(1)));

    const Json bought0 = Dump("bought0.json");
    EXPECT_EQ(bought0["prefs"]["Gold"], gold - OfferPrice(1) - OfferPrice(0));
    cards = Cards(bought0);
    ASSERT_EQ(cards.size(), 3u);
    // The two level 1 cards are the starter and the one from offer 0; the third card is the level
    // 2 one bought before.
    EXPECT_EQ(std::count_if(cards.begin(), cards.end(), [](const Card& c) { return c.level == 1; }), 2);

    EXPECT_TRUE(Shows(run.dump, "noticePanel"));
    // The refused purchase changes neither the gold nor, as the next check shows, the cards.
    EXPECT_EQ(run.dump["prefs"]["Gold"], bought0["prefs"]["Gold"]);
    EXPECT_EQ(Cards(run.dump), cards);
}

TEST_F(ArmyScreensPlayTest, BarrackGlowsForTwinsAndMergesAfterOk) {
    // Sorted as the game keeps them: kind 2, kind 1 (its twin on the grid), three kind 0 in the barrack.
    const Json arrangement = Json::array({"6_2_1_-1_0", "4_1_1_10_0", "5_1_1_-1_0", "0_0_1_3_0", "1_0_1_-1_0",
                                          "2_0_1_-1_0", "3_0_1_-1_0"});
    Json script = Start();
    script.push_back(Step("tap", "on", "UIManager.PressedBarrackBtn"));
    script.push_back(Wait(0.5));
    script.push_back(DumpStep("open.json"));
    Shots(script, "barrack");
    // Merging asks first. The script backs out once and compares the cards, then asks again and
    // confirms.
    script.push_back(Step("tap", "on", "Barrack.PressedMergeBtn"));
    script.push_back(Wait(0.4));
    script.push_back(Step("tap", "on", "NoticeUI.PressedBackBtn"));
    script.push_back(Wait(0.4));
    script.push_back(DumpStep("cancelled.json"));
    script.push_back(Step("tap", "on", "Barrack.PressedMergeBtn"));
    script.push_back(Wait(0.4));
    script.push_back(DumpStep("asked.json"));
    script.push_back(Step("tap", "on", "NoticeUI.PressedOkBtn"));
    script.push_back(Wait(0.5));
    PlayRun run = testing::RunPlay(script, LevelThree().Set("DisposeSolider", arrangement), scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;

    const Json open = Dump("open.json");
    // Widgets are numbered over the barrack cards alone, in saved order: card0 is kind 2, card1 is
    // kind 1, and card2 to card4 are kind 0. Five of the seven cards are listed, so card4 is the
    // last.
    EXPECT_TRUE(Shows(open, "card4"));
    EXPECT_FALSE(Shows(open, "levelStrip")) << "the strip would cover the field's front row";
    EXPECT_FALSE(Shows(open, "card5")) << "cards on the grid are not listed";
    EXPECT_FALSE(Shows(open, "upgradeEffect0")) << "kind 2 has no twin";
    // Widget 1 glows although its twin stands on the grid; widgets 2 to 4 are twins of each other.
    for (const char* glow : {"upgradeEffect1", "upgradeEffect2", "upgradeEffect3", "upgradeEffect4"})
        EXPECT_TRUE(Shows(open, glow)) << glow;
    ExpectShots("barrack");

    EXPECT_EQ(Cards(Dump("cancelled.json")), Cards(open));
    EXPECT_TRUE(Shows(Dump("asked.json"), "noticePanel"));

    const std::vector<Card> merged = Cards(run.dump);
    // Of the three kind 0 cards in the barrack two become one level 2 card and the third is left
    // over, so seven cards turn into six.
    EXPECT_EQ(Count(merged, 0, 2, true), 1);
    EXPECT_EQ(Count(merged, 0, 1, true), 1);
    EXPECT_EQ(Count(merged, 0, 1, false), 1) << "the card on the grid is untouched";
    // Its twin is on the grid, and the merge button pairs only cards that are both in the barrack,
    // so kind 1 stays as it was despite the glow.
    EXPECT_EQ(Count(merged, 1, 1, true), 1);
    EXPECT_EQ(merged.size(), 6u);
    // Four cards remain in the barrack, numbered 0 to 3, so the last widget is gone.
    EXPECT_TRUE(Shows(run.dump, "card3"));
    EXPECT_FALSE(Shows(run.dump, "card4"));
}

TEST_F(ArmyScreensPlayTest, RecallAsksFirstAndKeepsTheFirstSquad) {
    const Json arrangement = Json::array({"2_2_1_4_0", "1_1_1_2_0", "0_0_1_3_0"});
    Json script = Start();
    script.push_back(Step("tap", "on", "UIManager.PressedBarrackBtn"));
    script.push_back(Wait(0.5));
    // The first recall is cancelled and the second confirmed, with a dump after each, so that
    // asking alone is shown to move nothing.
    script.push_back(Step("tap", "on", "Barrack.RecallSolider"));
    script.push_back(Wait(0.4));
    script.push_back(Step("tap", "on", "NoticeUI.PressedBackBtn"));
    script.push_back(Wait(0.4));
    script.push_back(DumpStep("cancelled.json"));
    script.push_back(Step("tap", "on", "Barrack.RecallSolider"));
    script.push_back(Wait(0.4));
    script.push_back(Step("tap", "on", "NoticeUI.PressedOkBtn"));
    script.push_back(Wait(0.5));
    script.push_back(DumpStep("recalled.json"));
    // A tap puts a card back on the first free cell of the starter block.
    script.push_back(Step("tap", "card", 1));
    script.push_back(Wait(0.3));
    PlayRun run = testing::RunPlay(script, LevelThree().Set("DisposeSolider", arrangement), scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;

    const std::vector<Card> start = {{2, 2, 1, 4}, {1, 1, 1, 2}, {0, 0, 1, 3}};
    EXPECT_EQ(Cards(Dump("cancelled.json")), start);
    const Json recalled = Dump("recalled.json");
    // The squad that stays is the first entry of the saved list, the one with bag 2, not the one
    // with the lowest bag number. The others keep their place in the list and only their cell
    // becomes -1.
    EXPECT_EQ(Cards(recalled), (std::vector<Card>{{2, 2, 1, 4}, {1, 1, 1, -1}, {0, 0, 1, -1}}));
    EXPECT_TRUE(Shows(recalled, "card1"));
    // The tapped card1 is the second one in the barrack, which is kind 0. It came from cell 3 but
    // goes to cell 2, because the search for a free cell starts over.
    EXPECT_EQ(Cards(run.dump), (std::vector<Card>{{2, 2, 1, 4}, {1, 1, 1, -1}, {0, 0, 1, 2}}));
    // One card is left in the barrack, so only card0 has a widget.
    EXPECT_FALSE(Shows(run.dump, "card1"));
}

TEST_F(ArmyScreensPlayTest, TapWithNoFreeCellKeepsTheCardAndItsWidget) {
    Json arrangement = Json::array();
    int bag = 0;
    // Nine levels of kind 0, so no two can merge.
    for (int cell : {2, 3, 4, 9, 10, 11, 16, 17, 18}) {
        // The first card is "0_0_1_2_0" and the second "1_0_2_3_0": the level is always one above
        // the bag number, so each card has its own. Together they fill all nine cells of the
        // starter block.
        arrangement.push_back(std::to_string(bag) + "_0_" + std::to_string(bag + 1) + "_" + std::to_string(cell) + "_0");
        ++bag;
    }
    // The tenth card is the only one in the barrack, so it is card0 there. It is of another kind,
    // so no card on the grid could take it in by a merge.
    arrangement.push_back(std::to_string(bag) + "_1_1_-1_0");
    Json script = Start();
    script.push_back(Step("tap", "on", "UIManager.PressedBarrackBtn"));
    script.push_back(Wait(0.5));
    script.push_back(Step("tap", "card", 0));
    script.push_back(Wait(0.4));
    PlayRun run = testing::RunPlay(script, LevelThree().Set("DisposeSolider", arrangement), scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // The widget must survive as well as the saved card; a list that dropped it before finding a
    // cell would fail here.
    EXPECT_TRUE(Shows(run.dump, "card0"));
    const std::vector<Card> cards = Cards(run.dump);
    ASSERT_EQ(cards.size(), 10u);
    EXPECT_EQ(std::count_if(cards.begin(), cards.end(), [](const Card& c) { return c.cell == -1 && c.kind == 1; }), 1);
}

TEST_F(ArmyScreensPlayTest, CardAndOfferTargetsSayWhyTheyCannotBeTouched) {
    Json script = Start();
    script.push_back(Step("tap", "card", 0));
    PlayRun run = testing::RunPlay(script, LevelThree(), scratch.path());
    // Status 3 goes with a step that is well formed but cannot be carried out at that moment, and
    // the message says which screen is missing.
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("the barrack is not open"), std::string::npos) << run.err;

    Json offer = Start();
    offer.push_back(Step("tap", "offer", 0));
    // Reuses the save from the run above; only the script is different.
    run = testing::RunPlay(offer, SavePreset::NewSave(), scratch.path());
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("the carousel of roll offers is not open"), std::string::npos) << run.err;

    // A negative index is rejected as a mistake in the script itself, with status 2 instead of 3,
    // so no wait for the scene is needed.
    Json malformed = Json::array({Step("tap", "card", -1)});
    run = testing::RunPlay(malformed, SavePreset::NewSave(), scratch.path());
    EXPECT_EQ(run.status, 2);
}

TEST_F(ArmyScreensPlayTest, ListScrollsByDragWithoutPlacingTheCardUnderTheFinger) {
    // Sixteen barrack cards of different levels: four rows, more than the panel shows.
    Json arrangement = Json::array({"0_0_1_3_0"});
    // The kind alternates with the bag number while the level rises every second card: bag 2 is
    // kind 0 level 2, bag 3 is kind 1 level 2, bag 16 is kind 0 level 9. No two cards share both,
    // so none of them can merge.
    for (int bag = 1; bag <= 16; ++bag)
        arrangement.push_back(std::to_string(bag) + "_" + std::to_string(bag % 2) + "_" + std::to_string(bag / 2 + 1) +
                              "_-1_0");
    Json script = Start();
    script.push_back(Step("tap", "on", "UIManager.PressedBarrackBtn"));
    script.push_back(Wait(0.5));
    script.push_back(DumpStep("top.json"));
    // The drag starts on card4, the first card of the second row, so a press mistaken for a tap
    // would place that card on the grid.
    script.push_back({{"op", "drag"}, {"from", {{"card", 4}}}, {"to", {{"on", "barrackTitle"}}}, {"seconds", 0.5}});
    script.push_back(Wait(0.6));
    script.push_back(DumpStep("scrolled.json"));
    Shots(script, "scrolled");
    // The last card can be tapped only because the list has been scrolled; before that it lies
    // below the panel's edge.
    script.push_back(Step("tap", "card", 15));
    script.push_back(Wait(0.3));
    PlayRun run = testing::RunPlay(script, LevelThree().Set("DisposeSolider", arrangement), scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;

    EXPECT_FALSE(Shows(Dump("top.json"), "card15")) << "the last row starts below the panel's edge";
    const Json scrolled = Dump("scrolled.json");
    EXPECT_TRUE(Shows(scrolled, "card15"));
    EXPECT_EQ(Cards(scrolled), Cards(Dump("top.json"))) << "a drag that scrolls places nothing";
    ExpectShots("scrolled");
    const std::vector<Card> cards = Cards(run.dump);
    // A real tap still places a card after the scrolling, and exactly one: cell 3 is taken by the
    // starter card, so it lands on cell 2.
    EXPECT_EQ(std::count_if(cards.begin(), cards.end(), [](const Card& c) { return c.cell == 2; }), 1);
}

}  // namespace
}  // namespace sf

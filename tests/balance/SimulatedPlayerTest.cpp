#include "balance/SimulatedPlayer.h"

#include "army/ArmyFixture.h"
#include "balance/BalanceBattle.h"

namespace sf::testing {
namespace {

// The small design: roll prices 100 and 150, then offers of levels 1, 2, 3 at 2000, 4500 and 10000.
class SimulatedPlayerTest : public ArmyFixture {
protected:
    SimulatedPlayer Player(const char* name) {
        data.goldWinLevel.gold.gold = {300, 400, 500};
        Boot();
        controller->scriptableGoldWinLevel = &data.goldWinLevel;
        // Cases share the save: each begins as a first play does, on level 2, where the roll button
        // first shows.
        controller->SetAmountRollCard(0);
        controller->SetLevelPlay(2);
        Arrange({"0_0_1_3_0"});
        return SimulatedPlayer(*controller, *PlayerPolicy::Named(name), 5);
    }
};

TEST_F(SimulatedPlayerTest, RollsOnlyWithinItsGoldAndReserve) {
    struct Case {
        const char* player;
        int gold;
        int bought;
        int goldLeft;
    } cases[] = {
        {"sensible", 1000, 2, 750},    // offer 0 (2000) does not fit
        {"sensible", 2500, 2, 2250},   // 2000 would leave less than its reserve of 500
        {"sensible", 3000, 3, 750},    // 2750 - 2000 keeps 750 >= 600
        {"careful", 2250, 3, 0},       // to the last coin
        {"careful", 249, 1, 149},
        {"lazy", 250, 1, 150},         // the second roll (150) asks for 300 in hand
        {"lazy", 199, 0, 199},
        {"lazy", 10000, 5, 3750},      // past the list the plain roll at 2000, while 4000 is in hand
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.player) + " with " + std::to_string(c.gold));
        SimulatedPlayer player = Player(c.player);
        controller->SetGold(c.gold);
        const int cards = player.CardCount();
        const int bought = player.Roll();
        EXPECT_EQ(bought, c.bought);
        EXPECT_EQ(controller->Gold(), c.goldLeft);
        EXPECT_GE(player.CardCount(), cards);
        EXPECT_GE(controller->Gold(), 0);
    }
}

// Level 1 is fought with the first-play army: the game shows no roll button there.
TEST_F(SimulatedPlayerTest, RollsNothingOnLevelOne) {
    for (const char* name : {"sensible", "careful", "lazy"}) {
        SimulatedPlayer player = Player(name);
        controller->SetLevelPlay(1);
        controller->SetGold(5000);
        EXPECT_EQ(player.Roll(), 0) << name;
        EXPECT_EQ(controller->Gold(), 5000) << name;
    }
}

// The dearest offer that fits is bought once the price list is used up.
TEST_F(SimulatedPlayerTest, BuysTheDearestOfferThatFits) {
    SimulatedPlayer player = Player("careful");
    controller->SetAmountRollCard(2);
    controller->SetGold(12000);
    Arrange({"0_0_5_3_0"});
    EXPECT_EQ(player.Roll(), 2);  // level 3 at 10000, then level 1 at 2000
    EXPECT_EQ(controller->Gold(), 0);
}

TEST_F(SimulatedPlayerTest, MergesIdenticalCardsWheneverItCan) {
    SimulatedPlayer player = Player("sensible");
    controller->SetLevelPlay(5);
    // Three identical squads, two identical barrack cards, and one card at the squad bound.
    Arrange({"1_1_1_3_0", "2_1_1_2_0", "3_1_1_-1_0", "4_2_1_-1_0", "5_2_1_-1_0", "6_3_9_4_0", "7_3_9_10_0"});
    EXPECT_EQ(player.MergeAll(), 2);  // 1+1 of kind 1 on the grid, 1+1 of kind 2 in the barrack; the level-9 pair stays
    std::map<std::string, int> counts;
    for (const auto& card : controller->dataUserDisposeTroop.disposeSoliders)
        ++counts[std::to_string(card->idSolider) + "@" + std::to_string(card->levelSolider)];
    EXPECT_EQ(counts, (std::map<std::string, int>{{"1@1", 1}, {"1@2", 1}, {"2@2", 1}, {"3@9", 2}}));
    EXPECT_EQ(player.MergeAll(), 0);
}

TEST_F(SimulatedPlayerTest, LazyNeverMerges) {
    SimulatedPlayer player = Player("lazy");
    controller->SetLevelPlay(5);
    Arrange({"1_1_1_3_0", "2_1_1_2_0"});
    controller->SetGold(0);
    player.BeforeBattle();
    EXPECT_EQ(Current().size(), 2u);
}

TEST_F(SimulatedPlayerTest, StrongestCardsStandFrontFirstAndTheRestWaitInTheBarrack) {
    SimulatedPlayer player = Player("sensible");
    EXPECT_EQ(SimulatedPlayer::FrontFirstCells(*controller),
              (std::vector<int>{3, 2, 4, 10, 9, 11, 17, 16, 18}));  // the starter block of levels 1-4
    // Ten cards of different kinds and levels for the nine starter cells.
    Arrange({"1_0_1_40_0", "2_1_2_-1_0", "3_2_3_17_0", "4_3_4_-1_0", "5_4_5_0_0", "6_0_6_-1_0",
             "7_1_7_-1_0", "8_2_8_-1_0", "9_3_9_-1_0", "10_4_10_-1_0"});
    player.Arrange();
    EXPECT_EQ(Bag(10)->position, 3);  // level 10: nine soldiers, the strongest
    EXPECT_EQ(Bag(9)->position, 2);
    EXPECT_EQ(Bag(8)->position, 4);
    EXPECT_EQ(Bag(2)->position, 18);
    EXPECT_EQ(Bag(1)->position, -1);  // the weakest waits
    controller->SetLevelPlay(5);
    const std::vector<int> cells = SimulatedPlayer::FrontFirstCells(*controller);
    ASSERT_EQ(cells.size(), 49u);
    EXPECT_EQ(std::vector<int>(cells.begin(), cells.begin() + 8), (std::vector<int>{3, 2, 4, 1, 5, 0, 6, 10}));
    player.Arrange();
    EXPECT_EQ(Bag(5)->position, 0);
    EXPECT_EQ(Bag(1)->position, 11);  // room for all now
    EXPECT_NE(player.ArmyOnGrid().find("1_0_1_11_0"), std::string::npos);
}

// Sensible fields the front three rows; careful the whole grid.
TEST_F(SimulatedPlayerTest, OnlyTheCarefulPlayerFillsTheGrid) {
    for (const auto& [name, onGrid] : {std::pair{"sensible", 21}, std::pair{"careful", 25}}) {
        SCOPED_TRACE(name);
        SimulatedPlayer player = Player(name);
        controller->SetLevelPlay(5);
        std::vector<std::string> cards;
        for (int kind = 0; kind < 5; ++kind)
            for (int level = 1; level <= 5; ++level)
                cards.push_back(std::to_string(kind * 5 + level) + "_" + std::to_string(kind) + "_" +
                                std::to_string(level) + "_-1_0");
        Arrange(cards);
        player.Arrange();
        int fielded = 0;
        for (const auto& card : controller->dataUserDisposeTroop.disposeSoliders) {
            if (card->position < 0) continue;
            ++fielded;
            if (std::string(name) == "sensible") {
                EXPECT_LT(card->position, 21);
            }
        }
        EXPECT_EQ(fielded, onGrid);
    }
}

TEST_F(SimulatedPlayerTest, ABattleIsPaidAsTheEndScreensPay) {
    SimulatedPlayer player = Player("sensible");
    controller->SetLevelPlay(2);
    controller->SetGold(0);
    BattleResult lost{"lose", "plain", 20, 10, 5, 2, 0};
    EXPECT_EQ(player.TakeOutcome(lost), 150);  // half the enemy killed, of what level 1 paid
    EXPECT_EQ(controller->LevelPlay(), 2);
    BattleResult won{"win", "plain", 20, 10, 0, 3, 0};
    EXPECT_EQ(player.TakeOutcome(won), 400);
    EXPECT_EQ(controller->LevelPlay(), 3);
    EXPECT_EQ(controller->Gold(), 550);
}

}  // namespace
}  // namespace sf::testing

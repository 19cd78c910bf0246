#include "army/CardRoll.h"

#include <map>

#include "army/ArmyFixture.h"
#include "state/data/CardsCanRoll.h"
#include "state/data/ScriptableDataProbabilityRollCard.h"

namespace sf::testing {
namespace {

using CardRollTest = ArmyFixture;

// The first roll of a new game: paid, made, placed and saved in the one call, so a second run on the
// same save finds the card and the gold already spent.
TEST_F(CardRollTest, ARollPaysAndMakesItsCardInOneStep) {
    Boot();
    ASSERT_TRUE(CardRoll::IsPricedRoll(*controller));
    ASSERT_EQ(CardRoll::SingleRollPrice(*controller), 100);
    const CardRoll::Result roll = CardRoll::RollACard(*controller);
    ASSERT_EQ(roll.status, CardRoll::Status::Rolled);
    EXPECT_EQ(roll.price, 100);
    EXPECT_EQ(roll.card->idSolider, 0);  // the pending kind of a new game, without a draw
    EXPECT_EQ(roll.card->levelSolider, 1);
    EXPECT_EQ(roll.cell, 2);  // the first free starter cell; the first card stands on 3
    EXPECT_EQ(roll.nextPrice, 150);
    EXPECT_EQ(controller->SoldierRollNext(), -1);

    GameController& second = Restart();
    EXPECT_EQ(second.Gold(), 2300);
    EXPECT_EQ(second.AmountRollCard(), 1);
    EXPECT_EQ(second.SoldierRollNext(), -1);
    EXPECT_EQ(Current(), (std::vector<std::string>{"1_0_1_2_0", "0_0_1_3_0"}));
}

TEST_F(CardRollTest, NotEnoughGoldChangesNothing) {
    Boot();
    controller->SetGold(99);
    const std::vector<std::string> before = Current();
    const CardRoll::Result roll = CardRoll::RollACard(*controller);
    EXPECT_EQ(roll.status, CardRoll::Status::NotEnoughGold);
    EXPECT_EQ(roll.price, 100);
    EXPECT_FALSE(roll.card);
    GameController& second = Restart();
    EXPECT_EQ(second.Gold(), 99);
    EXPECT_EQ(second.AmountRollCard(), 0);
    EXPECT_EQ(second.SoldierRollNext(), 0);
    EXPECT_EQ(Current(), before);
}

TEST_F(CardRollTest, RollsPastThePricedOnesUseTheOffers) {
    Boot();
    controller->SetAmountRollCard(2);
    controller->SetGold(100000);
    ASSERT_FALSE(CardRoll::IsPricedRoll(*controller));
    for (int offer = 0; offer < CardRoll::OfferCount(*controller); ++offer) {
        SCOPED_TRACE("offer " + std::to_string(offer));
        const int gold = controller->Gold();
        const CardRoll::Result roll = CardRoll::RollOffer(*controller, offer);
        ASSERT_EQ(roll.status, CardRoll::Status::Rolled);
        EXPECT_EQ(roll.price, CardRoll::OfferPrice(*controller, offer));
        EXPECT_EQ(controller->Gold(), gold - roll.price);
        EXPECT_EQ(roll.card->levelSolider, offer + 1);
        EXPECT_EQ(roll.nextPrice, roll.price);
    }
    EXPECT_EQ(controller->AmountRollCard(), 5);
    // A single roll once the list is used up (open again after the last priced roll) costs offer 0.
    const CardRoll::Result single = CardRoll::RollACard(*controller);
    EXPECT_EQ(single.price, 2000);
    EXPECT_EQ(single.card->levelSolider, 1);

    const std::vector<std::string> before = Current();
    EXPECT_EQ(CardRoll::RollOffer(*controller, 3).status, CardRoll::Status::NoSuchOffer);
    EXPECT_EQ(Current(), before);
}

TEST_F(CardRollTest, WithTheGridFullTheCardWaitsInTheBarrack) {
    Boot();
    Arrange({"1_0_1_2_0", "2_0_1_3_0", "3_0_1_4_0", "4_0_1_9_0", "5_0_1_10_0", "6_0_1_11_0", "7_0_1_16_0",
             "8_0_1_17_0", "9_0_1_18_0"});
    const CardRoll::Result roll = CardRoll::RollACard(*controller);
    ASSERT_EQ(roll.status, CardRoll::Status::Rolled);
    EXPECT_EQ(roll.cell, -1);
    EXPECT_EQ(Saved().size(), 10u);
}

// Green 0 and 1, blue 2, no violet, yellow 4: the unlocked kinds of the small design on level 1.
CardsCanRoll Unlocked() {
    return CardsCanRoll{{0, 1}, {2}, {}, {4}};
}

std::map<int, int> Draws(const CardsCanRoll& cards, ProbabilityRollCard chances, int n = 2000) {
    RandomSource random(11);
    std::map<int, int> counts;
    for (int i = 0; i < n; ++i) ++counts[CardRoll::CalculateCardRoll(cards, chances, random)];
    return counts;
}

TEST_F(CardRollTest, ARarityWithoutKindsFallsBackToTheNextLowerOne) {
    struct Case {
        const char* name;
        CardsCanRoll cards;
        ProbabilityRollCard chances;
        std::vector<int> kinds;  // every kind drawn
    };
    const Case cases[] = {
        {"legend", Unlocked(), {0, 0, 0, 100, 0}, {4}},
        {"epic without violet", Unlocked(), {0, 0, 100, 0, 0}, {2}},
        {"legend with only green", {{0, 1}, {}, {}, {}}, {0, 0, 0, 100, 0}, {0, 1}},
        {"chances short of 100", Unlocked(), {90, 0, 0, 0, 0}, {0, 1}},
        {"nothing unlocked", {}, {20, 30, 30, 20, 0}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> kinds;
        for (const auto& [kind, count] : Draws(c.cards, c.chances)) kinds.push_back(kind);
        EXPECT_EQ(kinds, c.kinds);
    }
}

// Each rarity comes up with its own chance; a 1 % legend is drawn at all.
TEST_F(CardRollTest, EachRarityComesUpWithItsChance) {
    std::map<int, int> counts = Draws(Unlocked(), {70, 22, 7, 1, 0}, 20000);
    EXPECT_NEAR(counts[0] + counts[1], 14000, 400);
    EXPECT_NEAR(counts[2], 4400 + 1400, 300);  // rare, and epic falling back to blue
    EXPECT_NEAR(counts[4], 200, 70);
}

TEST_F(CardRollTest, ASeedGivesTheSameCards) {
    Boot();
    controller->SetSoldierRollNext(-1);
    controller->SetGold(1000000);
    auto rollFive = [&] {
        RandomSource random(42);
        std::vector<int> kinds;
        for (int i = 0; i < 5; ++i)
            kinds.push_back(CardRoll::RollOffer(*controller, 2, random).card->idSolider);
        return kinds;
    };
    const std::vector<int> first = rollFive();
    EXPECT_EQ(rollFive(), first);
}

}  // namespace
}  // namespace sf::testing

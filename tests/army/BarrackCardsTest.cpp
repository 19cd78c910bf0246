#include "army/BarrackCards.h"

#include "army/ArmyFixture.h"

namespace sf::testing {
namespace {

using BarrackCardsTest = ArmyFixture;

std::vector<int> BagIds(const std::vector<std::shared_ptr<DisposeSolider>>& cards) {
    std::vector<int> ids;
    for (const auto& card : cards) ids.push_back(card->idDisposeSolider);
    return ids;
}

TEST_F(BarrackCardsTest, ThreeInTheBarrackAndOneOnTheGridGlowAndMergeKeepsTheFirst) {
    Boot();
    controller->SetLevelPlay(5);
    Arrange({"1_0_1_-1_0", "2_0_1_-1_0", "3_0_1_-1_0", "4_0_1_10_0", "5_1_1_-1_0"});
    // Equal keys stand by bag id, highest first.
    EXPECT_EQ(BagIds(BarrackCards::Cards(*controller)), (std::vector<int>{5, 3, 2, 1}));
    for (int bag : {1, 2, 3, 4}) EXPECT_TRUE(BarrackCards::HasTwin(*controller, *Bag(bag))) << bag;
    EXPECT_FALSE(BarrackCards::HasTwin(*controller, *Bag(5)));

    const BarrackCards::MergeResult merged = BarrackCards::OnMergeSoldier(*controller);
    ASSERT_EQ(merged.made.size(), 1u);
    EXPECT_EQ(merged.made[0]->levelSolider, 2);
    EXPECT_EQ(merged.made[0]->idDisposeSolider, 6);
    EXPECT_EQ(merged.consumed, (std::vector<int>{2, 1}));  // the first collected, bag 3, stays
    EXPECT_EQ(Saved(), (std::vector<std::string>{"6_0_2_-1_0", "5_1_1_-1_0", "4_0_1_10_0", "3_0_1_-1_0"}));
}

// Merging at the kind's last level would make a card with no stats: the pair stays, and does not glow.
// Below it the barrack merges past the squad bound, which only limits merges on the field.
TEST_F(BarrackCardsTest, MergeStopsAtTheKindsLastLevel) {
    Boot();
    Arrange({"1_0_10_-1_0", "2_0_10_-1_0", "3_1_9_-1_0", "4_1_9_-1_0"});
    EXPECT_FALSE(BarrackCards::HasTwin(*controller, *Bag(1)));
    EXPECT_TRUE(BarrackCards::HasTwin(*controller, *Bag(3)));
    const BarrackCards::MergeResult merged = BarrackCards::OnMergeSoldier(*controller);
    ASSERT_EQ(merged.made.size(), 1u);
    EXPECT_EQ(merged.made[0]->idSolider, 1);
    EXPECT_EQ(merged.made[0]->levelSolider, kLastLevel);
    EXPECT_EQ(Saved(), (std::vector<std::string>{"5_1_10_-1_0", "2_0_10_-1_0", "1_0_10_-1_0"}));
    // A barrack card at the squad bound with a twin on the grid: a drop there is a swap, so no glow.
    Arrange({"1_0_9_-1_0", "2_0_9_3_0"});
    EXPECT_FALSE(BarrackCards::HasTwin(*controller, *Bag(1)));
}

TEST_F(BarrackCardsTest, RecallSendsBackAllButTheFirstSquad) {
    Boot();
    controller->SetLevelPlay(5);
    Arrange({"1_4_1_20_0", "2_2_1_-1_0", "3_1_2_21_0", "4_0_1_22_0"});
    const auto recalled = BarrackCards::OnRecallSoldier(*controller);
    EXPECT_EQ(BagIds(recalled), (std::vector<int>{3, 4}));
    EXPECT_EQ(Saved(), (std::vector<std::string>{"1_4_1_20_0", "2_2_1_-1_0", "3_1_2_-1_0", "4_0_1_-1_0"}));
}

TEST_F(BarrackCardsTest, ATapPlacesOnTheFirstFreeCellAndFailsWhenNoneIsFree) {
    Boot();
    controller->SetLevelPlay(3);
    Arrange({"1_0_1_2_0", "2_0_1_3_0", "9_1_1_-1_0"});
    EXPECT_EQ(BarrackCards::FirstFreeCell(*controller), 4);
    EXPECT_TRUE(BarrackCards::AutoDisposeSolider(*controller, *Bag(9)));
    EXPECT_EQ(Bag(9)->position, 4);
    EXPECT_EQ(Saved(), Current());

    // The starter block full: the card stays in the barrack and nothing is written.
    Arrange({"1_0_1_2_0", "2_0_1_3_0", "3_0_1_4_0", "4_0_1_9_0", "5_0_1_10_0", "6_0_1_11_0", "7_0_1_16_0",
             "8_0_1_17_0", "10_0_1_18_0", "9_1_1_-1_0"});
    const std::vector<std::string> before = Current();
    EXPECT_FALSE(BarrackCards::AutoDisposeSolider(*controller, *Bag(9)));
    EXPECT_EQ(Current(), before);
    EXPECT_EQ(Saved(), before);
    // From level 5 the whole grid is open.
    controller->SetLevelPlay(5);
    EXPECT_EQ(BarrackCards::FirstFreeCell(*controller), 0);
}

}  // namespace
}  // namespace sf::testing

#include "army/DropRules.h"

#include <set>

#include "army/ArmyFixture.h"
#include "army/BarrackCards.h"

namespace sf::testing {
namespace {

class DropRulesTest : public ArmyFixture {
protected:
    // Level 3, so only the starter block takes cards. The held card (bag 1, kind 0) stands on cell 3
    // or waits in the barrack; around it an identical level-2 squad on 10, a level-9 squad of its kind
    // (at the squad bound) on 11, another kind on 16; cell 17 is free, cell 0 unusable.
    void SetBoard(bool fromField, int heldLevel) {
        controller->SetLevelPlay(3);
        Arrange({"1_0_" + std::to_string(heldLevel) + (fromField ? "_3_0" : "_-1_0"), "2_0_2_10_0",
                 "3_0_9_11_0", "4_1_2_16_0"});
    }
};

constexpr int kGone = -2;

TEST_F(DropRulesTest, EveryOriginAndTargetEndsAsTheRulesSay) {
    struct Row {
        const char* name;
        bool fromField;
        int heldLevel;
        DropTarget target;
        DropOutcome outcome;
        int heldCell;  // the held card afterwards (the levelled card after a merge)
        int heldLevelAfter;
        int otherBag;   // the card that stood on the target, 0 for none
        int otherCell;  // afterwards; kGone when consumed
    };
    const Row rows[] = {
        {"field, no cell", true, 2, DropTarget::Nowhere(), DropOutcome::Cancel, 3, 2, 0, 0},
        {"field, empty cell", true, 2, DropTarget::OnCell(17), DropOutcome::Move, 17, 2, 0, 0},
        {"field, unusable cell", true, 2, DropTarget::OnCell(0), DropOutcome::Cancel, 3, 2, 0, 0},
        {"field, identical", true, 2, DropTarget::OnCell(10), DropOutcome::Merge, 10, 3, 2, kGone},
        {"field, identical at the bound", true, 9, DropTarget::OnCell(11), DropOutcome::Swap, 11, 9, 3, 3},
        {"field, different", true, 2, DropTarget::OnCell(16), DropOutcome::Swap, 16, 2, 4, 3},
        {"field, own cell", true, 2, DropTarget::OnCell(3), DropOutcome::Stay, 3, 2, 0, 0},
        {"field, barrack", true, 2, DropTarget::ToBarrack(), DropOutcome::ToBarrack, -1, 2, 0, 0},
        {"barrack, no cell", false, 2, DropTarget::Nowhere(), DropOutcome::Cancel, -1, 2, 0, 0},
        {"barrack, empty cell", false, 2, DropTarget::OnCell(17), DropOutcome::Move, 17, 2, 0, 0},
        {"barrack, unusable cell", false, 2, DropTarget::OnCell(0), DropOutcome::Cancel, -1, 2, 0, 0},
        {"barrack, identical", false, 2, DropTarget::OnCell(10), DropOutcome::Merge, 10, 3, 2, kGone},
        {"barrack, identical at the bound", false, 9, DropTarget::OnCell(11), DropOutcome::Replace, 11, 9, 3,
         -1},
        {"barrack, different", false, 2, DropTarget::OnCell(16), DropOutcome::Replace, 16, 2, 4, -1},
        // A barrack card has no cell of its own; its own place is the barrack.
        {"barrack, barrack", false, 2, DropTarget::ToBarrack(), DropOutcome::Cancel, -1, 2, 0, 0},
    };
    Boot();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetBoard(row.fromField, row.heldLevel);
        const std::vector<std::string> before = Current();
        const std::shared_ptr<DisposeSolider> held = Bag(1);

        EXPECT_EQ(DropRules::Preview(*controller, *held, row.target), row.outcome);
        const DropResult result = DropRules::Drop(*controller, held, row.target);
        EXPECT_EQ(result.outcome, row.outcome);
        EXPECT_EQ(result.saved, row.outcome != DropOutcome::Cancel);

        ASSERT_TRUE(result.card);
        EXPECT_EQ(result.card->position, row.heldCell);
        EXPECT_EQ(result.card->levelSolider, row.heldLevelAfter);
        if (row.outcome == DropOutcome::Merge) {
            EXPECT_EQ(result.card->idDisposeSolider, 5);  // a fresh bag id; the held one is gone
            EXPECT_FALSE(Bag(1));
        }
        if (row.otherBag != 0) {
            const std::shared_ptr<DisposeSolider> other = Bag(row.otherBag);
            if (row.otherCell == kGone) {
                EXPECT_FALSE(other);
            } else {
                ASSERT_TRUE(other);
                EXPECT_EQ(other->position, row.otherCell);
            }
        }
        // The grid: one card a cell; the barrack: exactly the cards off the grid; the save: the list.
        std::set<int> cells;
        size_t onGrid = 0;
        for (const auto& card : controller->dataUserDisposeTroop.disposeSoliders) {
            if (card->position == -1) continue;
            cells.insert(card->position);
            ++onGrid;
        }
        EXPECT_EQ(cells.size(), onGrid);
        EXPECT_EQ(BarrackCards::Cards(*controller).size(),
                  controller->dataUserDisposeTroop.disposeSoliders.size() - onGrid);
        if (row.outcome == DropOutcome::Cancel) {
            EXPECT_EQ(Current(), before);
        }
        EXPECT_EQ(Saved(), Current());
    }
}

// The merged card takes its sorted place: a level-3 card of kind 0 goes before the level-2 cards.
TEST_F(DropRulesTest, TheMergedCardIsSavedInCardOrder) {
    Boot();
    SetBoard(true, 2);
    DropRules::Drop(*controller, Bag(1), DropTarget::OnCell(10));
    EXPECT_EQ(Saved(), (std::vector<std::string>{"3_0_9_11_0", "5_0_3_10_0", "4_1_2_16_0"}));
}

TEST_F(DropRulesTest, MarkersStandOnlyWhereADropWouldMerge) {
    Boot();
    SetBoard(true, 2);
    EXPECT_EQ(DropRules::MergeCells(*controller, *Bag(1)), std::vector<int>{10});
    SetBoard(true, kSquadBound);
    EXPECT_TRUE(DropRules::MergeCells(*controller, *Bag(1)).empty());
    EXPECT_NE(DropRules::Preview(*controller, *Bag(1), DropTarget::OnCell(11)), DropOutcome::Merge);
}

// A card the arrangement no longer holds (merged away a moment ago) changes nothing.
TEST_F(DropRulesTest, ACardNoLongerInTheArrangementGoesNowhere) {
    Boot();
    SetBoard(true, 2);
    const std::shared_ptr<DisposeSolider> held = Bag(1);
    DropRules::Drop(*controller, held, DropTarget::OnCell(10));
    const std::vector<std::string> after = Current();
    const DropResult again = DropRules::Drop(*controller, held, DropTarget::OnCell(17));
    EXPECT_EQ(again.outcome, DropOutcome::Cancel);
    EXPECT_EQ(Current(), after);
}

}  // namespace
}  // namespace sf::testing

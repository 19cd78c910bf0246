/*
 * Checks that the squads standing on the field follow the player's cards. The army rules (drop,
 * roll, recall) change the cards, then FollowArrangement brings the squads into line and returns
 * the cells where it spawned one. One test takes a single arrangement through merge, swap, roll
 * and recall, so each step builds on the cards the step before left.
 */
#include "army/ArmyField.h"

#include "army/BarrackCards.h"
#include "army/CardRoll.h"
#include "army/DropRules.h"
#include "army/GroundController.h"
#include "army/GroundUnit.h"
#include "battle/BattleFixture.h"
#include "battle/SquadController.h"

namespace sf::testing {
namespace {

using ArmyFieldTest = BattleFixture;

// Every card on the grid has exactly one squad, on its cell, linked both ways; nothing else stands.
void ExpectFieldMatchesArrangement(Manager& manager, GameController& controller) {
    int onGrid = 0;
    for (const auto& card : controller.dataUserDisposeTroop.disposeSoliders) {
        if (card->position == -1) continue;
        ++onGrid;
        GroundUnit* cell = manager.groundController1->groundUnits[static_cast<size_t>(card->position)];
        ASSERT_NE(cell->squad, nullptr) << "cell " << card->position;
        EXPECT_EQ(cell->squad->disposeSolider, card);
        EXPECT_EQ(cell->squad->groundUnit, cell);
        EXPECT_EQ(cell->squad->transform().position(), cell->transform().position());
        EXPECT_EQ(cell->squad->soliderParent->childCount(),
                  controller.GetDataSoldierUpgrade(card->idSolider, card->levelSolider).amount);
    }
    // The loop only visits cells that have a card; this count catches a squad left standing after
    // its card was merged or recalled.
    EXPECT_EQ(manager.troop1->childCount(), onGrid);
}

TEST_F(ArmyFieldTest, TheFieldFollowsMergeSwapRecallAndRoll) {
    Boot(5, "1_0_2_10_0,2_0_2_17_0,3_1_1_24_0");
    GameController& game = controller();
    auto bag = [&](int id) {
        for (const auto& card : game.dataUserDisposeTroop.disposeSoliders)
            if (card->idDisposeSolider == id) return card;
        return std::shared_ptr<DisposeSolider>{};
    };
    ExpectFieldMatchesArrangement(manager(), game);

    // Bags 1 and 2 are both kind 0 at level 2, on cells 10 and 17, so the drop makes one level-3
    // card on 17. Its squad is new, hence the 17 returned below, and cell 10 must end up empty.
    const DropResult merge = DropRules::Drop(game, bag(1), DropTarget::OnCell(17));
    ASSERT_EQ(merge.outcome, DropOutcome::Merge);
    EXPECT_EQ(ArmyField::FollowArrangement(manager()), std::vector<int>{17});
    ExpectFieldMatchesArrangement(manager(), game);
    EXPECT_EQ(manager().groundController1->groundUnits[10]->squad, nullptr);

    // A swap moves the two squads; neither is spawned anew.
    SquadController* merged = manager().groundController1->groundUnits[17]->squad;
    // Kind 1 at level 1 does not match the level-3 card, so the drop swaps cells 24 and 17. The
    // pointer taken above proves that the same squad object moved.
    ASSERT_EQ(DropRules::Drop(game, bag(3), DropTarget::OnCell(17)).outcome, DropOutcome::Swap);
    EXPECT_TRUE(ArmyField::FollowArrangement(manager()).empty());
    ExpectFieldMatchesArrangement(manager(), game);
    EXPECT_EQ(manager().groundController1->groundUnits[24]->squad, merged);

    game.SetGold(10000);
    game.SetSoldierRollNext(0);  // a kind-0 card, below the merged squad in card order
    const CardRoll::Result roll = CardRoll::RollACard(game);
    ASSERT_EQ(roll.status, CardRoll::Status::Rolled);
    EXPECT_EQ(ArmyField::FollowArrangement(manager()), std::vector<int>{roll.cell});
    ExpectFieldMatchesArrangement(manager(), game);

    // Recall keeps the first squad in card order, here the merged one, and sends the others back
    // to the barrack, which leaves one child under troop1.
    BarrackCards::OnRecallSoldier(game);
    ArmyField::FollowArrangement(manager());
    ExpectFieldMatchesArrangement(manager(), game);
    EXPECT_EQ(manager().troop1->childCount(), 1);
    EXPECT_EQ(manager().AmountUserSolider(), 3);  // the level-3 swordsmen stay
}

}  // namespace
}  // namespace sf::testing

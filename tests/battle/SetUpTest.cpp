/*
 * Checks what the battle manager sets up for a level: barriers and towers, the path graph, the
 * chosen level record, squads on their cells and the tint of the grid. A test boots the runtime at
 * one level, some with an army string, then usually moves on with NextSetUp and reads the manager
 * and controller directly. The path graph is rescanned 0.1 s after a set-up, so tests that depend
 * on it step 0.15 s first. State carries over between set-ups within one boot, which several tests
 * rely on.
 */
#include <algorithm>

#include "army/CellSprite.h"
#include "army/GroundController.h"
#include "army/GroundUnit.h"
#include "battle/BattleFixture.h"
#include "battle/SquadController.h"
#include "platform/navigation/Path.h"
#include "platform/navigation/Seeker.h"
#include "platform/physics/Collider.h"
#include "state/data/DataMapGeneration.h"

namespace sf::testing {
namespace {

using SetUpTest = BattleFixture;

// Reads each barrier's own active flag in list order. The result is compared as a whole vector, so
// a missing or extra barrier fails as well as a wrong flag.
std::vector<bool> BarriersShown(const Manager& m) {
    std::vector<bool> shown;
    for (GameObject* b : m.barriers) shown.push_back(b->activeSelf());
    return shown;
}

// Campaign levels of each kind in the shipped data.
TEST_F(SetUpTest, EachLevelKindLaysOutItsField) {
    // curBarrier is -1 for no obstacle, 0 and 1 for the first two barriers, 5 for the tower and 6
    // for watch towers. Barriers keep their mark after the rescan, while tower and watch-tower
    // marks fall back to -1.
    struct Case {
        int level;
        std::vector<bool> barriers;
        float enemyGridZ;
        int curBarrier;       // right after the set-up
        int curBarrierLater;  // after the rescan 0.1 s later
    };
    const Case cases[] = {
        {1, {false, false, false}, -3, -1, -1},     // plain
        {3, {true, false, false}, -3, 0, 0},        // barrier 1 stays marked for later changes
        {4, {false, true, false}, -3, 1, 1},        // barrier 2
        {8, {false, false, false}, -3, 6, -1},      // watch towers
        {10, {false, false, false}, 1.89f, 5, -1},  // tower
    };
    // A fatal assertion inside a helper returns only from that helper; the wrapper ends the test
    // too, before manager() is used on a failed boot.
    ASSERT_NO_FATAL_FAILURE(Boot(1));
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        NextSetUp(c.level);
        EXPECT_EQ(BarriersShown(manager()), c.barriers);
        EXPECT_FLOAT_EQ(manager().groundController2->transform().localPosition.z, c.enemyGridZ);
        EXPECT_EQ(manager().curBarrier, c.curBarrier);
        // Taken from the expected value, not from the manager, so a wrong curBarrier cannot also
        // bend the tower checks below.
        const bool towerLevel = c.curBarrier == Manager::kBarrierTower;
        EXPECT_EQ(manager().towerPrefab->activeSelf(), towerLevel);
        EXPECT_EQ(manager().tower != nullptr, towerLevel);
        EXPECT_EQ(manager().watchTowers.size(), c.curBarrier == Manager::kBarrierWatchTowers ? 2u : 0u);
        StepSeconds(0.15f);
        EXPECT_EQ(manager().curBarrier, c.curBarrierLater);
    }
}

// Level 3 leaves curBarrier at 0 even after its own rescan. That leftover mark is what makes the
// next set-up ask for a rescan on a level with no obstacle, so the first wait must finish before
// NextSetUp; otherwise the pending call could still be level 3's.
TEST_F(SetUpTest, ABarrierLeavingTheFieldIsRescannedOnce) {
    ASSERT_NO_FATAL_FAILURE(Boot(3));
    StepSeconds(0.15f);
    ASSERT_EQ(manager().curBarrier, 0);
    NextSetUp(7);  // no obstacle
    // Both are checked before any time passes, because the call is pending only until the rescan
    // runs.
    EXPECT_TRUE(manager().needUpgradeGraph);
    EXPECT_TRUE(manager().IsInvoking("ReCalculateMap"));
    StepSeconds(0.15f);
    EXPECT_EQ(manager().curBarrier, -1);
}

// The rescan puts the shown barrier into the path graph: a path across the strip goes around it.
TEST_F(SetUpTest, TheRescannedBarrierBlocksTheWay) {
    ASSERT_NO_FATAL_FAILURE(Boot(5));  // barrier 3: one wide central block
    StepSeconds(0.15f);
    GameObject* walker = runtime->engine().activeScene().CreateGameObject("Walker");
    auto* seeker = walker->AddComponent<Seeker>();
    std::vector<Vector3> waypoints;
    bool done = false;
    // The result comes through a callback that may need several frames. A failed path sets done
    // but leaves waypoints empty, so the two assertions below tell a late answer from a path that
    // was not found.
    seeker->StartPath(Vector3(0, 0, 2), Vector3(0, 0, 8), [&](Path& path) {
        done = true;
        if (!path.error) waypoints = path.vectorPath;
    });
    for (int i = 0; i < 30 && !done; ++i) runtime->StepFrames(1);
    ASSERT_TRUE(done);
    ASSERT_FALSE(waypoints.empty());
    // Picks the waypoint farthest from x = 0 on either side and keeps its sign: of -5 and 3 it
    // takes -5. The list must not be empty here. A straight walk would stay at x = 0, so a width
    // above 4 proves a detour.
    const float widest = std::max_element(waypoints.begin(), waypoints.end(), [](Vector3 a, Vector3 b) {
                             return std::abs(a.x) < std::abs(b.x);
                         })->x;
    EXPECT_GT(std::abs(widest), 4.f);
}

TEST_F(SetUpTest, LevelRecordsAndGeneratedLevels) {
    ASSERT_NO_FATAL_FAILURE(Boot(1));
    float factor = 0;
    const auto& levels = controller().scriptableDataLevelCampaign->dataAllLevel.dataLevels;
    // Compares addresses: the record must be the one in the level list, not an equal copy. The
    // factor starts at 0, so reading 1 shows that the call wrote it.
    EXPECT_EQ(manager().ChooseLevelRecord(factor), &levels[0]);
    EXPECT_FLOAT_EQ(factor, 1);

    NextSetUp(100);
    EXPECT_EQ(manager().ChooseLevelRecord(factor), &levels[99]);
    EXPECT_FLOAT_EQ(manager().difficultDegree, 1);

    // Marks level 100 as the last one set up, so that entering 101 counts as new and draws a
    // record. Set-up then moves the mark to 101, and the rematch below finds it already equal.
    controller().SetLevelSetData(100);
    NextSetUp(101);
    EXPECT_EQ(controller().LevelSetData(), 101);
    const auto& choices = controller().dataMapGeneration.levelRandom;
    // The drawn id is a zero-based index into the level list, used below without subtracting 1.
    const int drawn = controller().NextLevelID();
    EXPECT_NE(std::find(choices.begin(), choices.end(), drawn), choices.end());
    EXPECT_FLOAT_EQ(manager().difficultDegree, 1 + controller().DifficultDegree());
    EXPECT_GT(manager().difficultDegree, 1);
    int enemies = 0;
    for (const DisposeSolider& card : levels[static_cast<size_t>(drawn)].disposeSoliders) {
        enemies += controller().GetDataSoldierUpgrade(card.idSolider, card.levelSolider).amount;
    }
    EXPECT_EQ(manager().AmountEnemySolider(), enemies);
    EXPECT_EQ(manager().maxAmountEnemySoldier, enemies);

    // A rematch keeps the drawn record: no second draw.
    controller().SetNextLevelID(0);
    // The planted 0 stands in for the earlier draw; another draw would write its own id over it.
    NextSetUp(101);
    EXPECT_EQ(controller().NextLevelID(), 0);
    EXPECT_EQ(manager().ChooseLevelRecord(factor), &levels[0]);
}

TEST_F(SetUpTest, SquadsStandOnTheirCellsLinkedBothWays) {
    ASSERT_NO_FATAL_FAILURE(Boot(7, "1_0_2_10_0,2_3_1_-1_0,3_5_1_16_0"));
    const auto& cards = controller().dataUserDisposeTroop.disposeSoliders;
    int placed = 0;
    for (const auto& card : cards) {
        // A negative position, as in the second card's -1, means the card stands on no cell. It
        // must be skipped before the cast to an unsigned index.
        if (card->position < 0) continue;
        ++placed;
        GroundUnit* cell = manager().groundController1->groundUnits[static_cast<size_t>(card->position)];
        ASSERT_NE(cell->squad, nullptr);
        EXPECT_EQ(cell->squad->groundUnit, cell);
        EXPECT_EQ(cell->squad->disposeSolider, card);  // the arrangement's own card
        EXPECT_TRUE(cell->squad->col->enabled());
        EXPECT_EQ(cell->squad->transform().position(), cell->transform().position());
    }
    EXPECT_EQ(placed, 2);
    EXPECT_EQ(manager().troop1->childCount(), 2);
    // The barrack card counts for nothing: 3 soldiers of kind 0 level 2, 1 of kind 5 level 1.
    EXPECT_EQ(manager().AmountUserSolider(), 3 + controller().GetDataSoldierUpgrade(5, 1).amount);

    // Only the player's squads have their colliders on; the enemy's stay off.
    for (Transform* squad : manager().troop2->children()) {
        EXPECT_FALSE(squad->gameObject().GetComponent<SquadController>()->col->enabled());
    }
    // A count below zero is stored as 0.
    manager().SetAmountUserSolider(-4);
    EXPECT_EQ(manager().AmountUserSolider(), 0);
}

TEST_F(SetUpTest, StarterLevelsOfferOnlyTheCentreBlock) {
    struct Case {
        int level;
        int cell;
        float opacity;
        bool usable;
    };
    const Case cases[] = {
        {3, 10, 0.5f, true}, {3, 7, 0.14f, false}, {4, 1, 0.14f, false}, {4, 23, 0.14f, false},
        {4, 18, 0.5f, true}, {5, 23, 0.28f, true}, {5, 0, 0.28f, true},
    };
    ASSERT_NO_FATAL_FAILURE(Boot(3));
    GroundController& grid = *manager().groundController1;
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " cell " + std::to_string(c.cell));
        // Changes the level without a full set-up, so each case repaints the same grid and must
        // overwrite the tints and colliders left by the case before.
        controller().SetLevelPlay(c.level);
        manager().SetColliderGroundUnit();
        const auto slot = static_cast<size_t>(c.cell);
        EXPECT_FLOAT_EQ(grid.spriteRenderers[slot]->color.a, c.opacity);
        EXPECT_EQ(grid.boxColliders[slot]->enabled(), c.usable);
        // A highlighted cell returns to the idle tint of the level.
        grid.groundUnits[slot]->SetSelected();
        EXPECT_EQ(grid.spriteRenderers[slot]->color, Color(1, 0, 0, 1));
        grid.groundUnits[slot]->SetDefault();
        // The idle tint depends on the level alone, not on the cell: cell 7 at level 3 starts at
        // 0.14 and comes back at 0.5.
        EXPECT_FLOAT_EQ(grid.spriteRenderers[slot]->color.a, c.level < 5 ? 0.5f : 0.28f);
    }
}

// The first generated levels, walked from a save at level 100 with the shipped data: each level's
// difficulty follows the generation rule in the data's own numbers, its drawn record survives a
// restart, and a generated fortified level is fought to its end.
TEST_F(SetUpTest, TheFirstGeneratedLevelsFollowTheDataAndKeepTheirDraw) {
    const std::string army = "1_10_9_23_0,2_10_9_24_0,3_10_9_25_0,4_13_9_17_0,5_13_9_18_0,6_13_9_19_0";
    ASSERT_NO_FATAL_FAILURE(Boot(100, army));
    const DataMapGeneration& rule = controller().dataMapGeneration;
    const auto& levels = controller().scriptableDataLevelCampaign->dataAllLevel.dataLevels;
    // Keeps step below from going negative, so the rule covers all ten levels.
    ASSERT_LE(rule.levelStart, 101);
    std::vector<int> drawn;
    bool foughtFortified = false;
    for (int level = 101; level <= 110; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        NextSetUp(level);
        const int step = level - rule.levelStart;
        const int q = step / 5;
        // Every fifth step follows its own formula. Step 7 gives q = 1 and degreeGrowth times 6;
        // step 10 gives q = 2 and difficultDegree times 2.
        const float expected = step % 5 != 0 ? rule.degreeGrowth * static_cast<float>(step - q)
                                             : rule.difficultDegree * static_cast<float>(q);
        EXPECT_FLOAT_EQ(controller().DifficultDegree(), expected);
        EXPECT_FLOAT_EQ(manager().difficultDegree, 1 + expected);
        EXPECT_EQ(controller().LevelSetData(), level);
        const int record = controller().NextLevelID();
        EXPECT_NE(std::find(rule.levelRandom.begin(), rule.levelRandom.end(), record), rule.levelRandom.end());
        drawn.push_back(record);
        const DataLevel& r = levels[static_cast<size_t>(record)];
        // Only the first fortified record drawn is fought. A win or a loss will do; just a battle
        // that never ends fails.
        if (!foughtFortified && (r.hpTower > 0 || r.hpWatchTower > 0)) {
            EXPECT_TRUE(manager().tower != nullptr || !manager().watchTowers.empty());
            const BattleOutcome outcome = BattleSim::RunBattle(*runtime, 300);
            EXPECT_NE(outcome.result, "timeout");
            foughtFortified = true;
        }
    }
    EXPECT_TRUE(foughtFortified) << "no tower or watch-tower record was drawn";

    // A restart at level 110 meets the same record and difficulty: nothing is drawn again.
    const int lastRecord = drawn.back();
    const float lastDegree = controller().DifficultDegree();
    // Values needed later are copied out first, since the references into the controller's data
    // end with the runtime. Boot without arguments then continues from the save, as the level 110
    // below shows.
    runtime.reset();
    ASSERT_NO_FATAL_FAILURE(Boot());
    EXPECT_EQ(controller().LevelPlay(), 110);
    EXPECT_EQ(controller().NextLevelID(), lastRecord);
    EXPECT_FLOAT_EQ(controller().DifficultDegree(), lastDegree);
    EXPECT_FLOAT_EQ(manager().difficultDegree, 1 + lastDegree);
}

}  // namespace
}  // namespace sf::testing

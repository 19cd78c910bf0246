#include <algorithm>
#include <cmath>

#include "battle/BattleFixture.h"
#include "battle/SquadController.h"
#include "platform/engine/Transform.h"
#include "platform/navigation/Path.h"
#include "platform/navigation/Seeker.h"
#include "units/Character.h"
#include "units/CharacterInfo.h"
#include "units/DefenseCharacter.h"
#include "units/Tower.h"
#include "units/WatchTower.h"

namespace sf::testing {
namespace {

// Tower and watch-tower levels of the shipped data, on the real field.
class TowerTest : public BattleFixture {
protected:
    // Widest |x| of a path across the obstacle strip at x = 0; -1 when there is no path.
    float WidestDetour() {
        GameObject* walker = runtime->engine().activeScene().CreateGameObject("Walker");
        auto* seeker = walker->AddComponent<Seeker>();
        float widest = -1;
        bool done = false;
        seeker->StartPath(Vector3(0, 0, 2), Vector3(0, 0, 8), [&](Path& path) {
            done = true;
            if (path.error || path.vectorPath.empty()) return;
            widest = 0;
            for (const Vector3& p : path.vectorPath) widest = std::max(widest, std::abs(p.x));
        });
        for (int i = 0; i < 30 && !done; ++i) runtime->StepFrames(1);
        return widest;
    }

    int SoldiersOf(bool isPlayer1) {
        int n = 0;
        for (Character* unit : manager().LegionOf(isPlayer1).troop)
            n += dynamic_cast<DefenseCharacter*>(unit) == nullptr ? 1 : 0;
        return n;
    }

    // Defender objects still alive in the scene under `root`, listed or not.
    static int ActiveDefendersUnder(Transform& root) {
        int n = 0;
        for (DefenseCharacter* d : root.gameObject().GetComponentsInChildren<DefenseCharacter>())
            n += d->gameObject().activeInHierarchy() ? 1 : 0;
        return n;
    }

    const DataLevel& Record(int level) {
        return controller()
            .scriptableDataLevelCampaign->dataAllLevel.dataLevels[static_cast<size_t>(level - 1)];
    }
};

// Defenders are raised from the level record and filed with the enemy, but the soldier counter
// (and so the lose screen's pay) counts only the enemy's squads.
TEST_F(TowerTest, DefencesAreRaisedPerLevelKindAndLeftOutOfTheCounter) {
    struct Case {
        int level;
        size_t towers;     // 1: the tower, else watch towers
        size_t defenders;  // per the level record
    };
    ASSERT_NO_FATAL_FAILURE(Boot(1));
    const Case cases[] = {{10, 1, static_cast<size_t>(Record(10).amountEnemy)}, {30, 1, 3}, {8, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        NextSetUp(c.level);
        const DataLevel& record = Record(c.level);
        EXPECT_EQ(manager().legion2.defenseTroops.size(), c.defenders);
        EXPECT_EQ(manager().legion2.troop.size(), static_cast<size_t>(SoldiersOf(false)) + c.defenders);
        EXPECT_EQ(manager().AmountEnemySolider(), SoldiersOf(false));
        EXPECT_EQ(manager().maxAmountEnemySoldier, SoldiersOf(false));
        if (c.towers == 1) {
            ASSERT_NE(manager().tower, nullptr);
            EXPECT_FLOAT_EQ(manager().tower->hp, record.hpTower);
            EXPECT_TRUE(manager().watchTowers.empty());
        } else {
            ASSERT_EQ(manager().watchTowers.size(), 2u);
            for (size_t i = 0; i < 2; ++i) {
                WatchTower* post = manager().watchTowers[i];
                EXPECT_FLOAT_EQ(post->hp, record.hpWatchTower);
                EXPECT_EQ(post->transform().localPosition, manager().posSpawnWatchTowers[i]);
                ASSERT_NE(post->defenseSolider, nullptr);
                EXPECT_EQ(post->defenseSolider->transform().parent(), &post->transform());
            }
        }
        for (DefenseCharacter* d : manager().legion2.defenseTroops) {
            EXPECT_EQ(d->CharacterInfo()->TypePlayer, TypePlayer::Player2);
            EXPECT_NE(d->prefabWeapon, nullptr);
        }
    }
}

// The tower holds the enemy back until it falls; then the field opens and everybody fights.
TEST_F(TowerTest, TheEnemyWaitsForTheTowerAndMarchesWhenItFalls) {
    ASSERT_NO_FATAL_FAILURE(Boot(10, "1_0_9_2_0,2_0_9_3_0,3_0_9_4_0"));
    StepSeconds(0.15f);
    const float detour = WidestDetour();
    // The tower's wall runs from one edge of the walkable ground to the other: no way across.
    EXPECT_LT(detour, 0.f) << detour;
    std::vector<Vector3> enemyAt;
    for (Character* unit : manager().legion2.troop) enemyAt.push_back(unit->transform().position());

    manager().OnStart();
    StepSeconds(2);
    ASSERT_TRUE(manager().isFighting);
    for (size_t i = 0; i < enemyAt.size(); ++i)
        EXPECT_EQ(manager().legion2.troop[i]->transform().position(), enemyAt[i]) << "unit " << i;
    // The defenders' shots fly and land.
    bool anyHurt = false;
    for (Character* unit : manager().legion1.troop)
        anyHurt = anyHurt || unit->CharacterInfo()->CurHp() < unit->CharacterInfo()->MaxHp();
    EXPECT_TRUE(anyHurt);

    Tower* tower = manager().tower;
    tower->TakeDamage(tower->hp - 1);
    EXPECT_TRUE(manager().isFighting);
    tower->TakeDamage(5);
    tower->TakeDamage(5);  // after the break only the hit points change
    EXPECT_TRUE(tower->isBreak);
    EXPECT_FALSE(manager().isFighting);
    StepSeconds(3.9f);  // 1 s before sinking, 3 s of sinking
    EXPECT_FALSE(manager().isFighting);
    StepSeconds(0.3f);
    EXPECT_TRUE(manager().isFighting);
    EXPECT_EQ(manager().tower, nullptr);
    EXPECT_FALSE(manager().towerPrefab->activeSelf());
    EXPECT_TRUE(manager().legion2.defenseTroops.empty());
    EXPECT_EQ(manager().legion2.troop.size(), static_cast<size_t>(SoldiersOf(false)));
    EXPECT_EQ(ActiveDefendersUnder(tower->transform()), 0);
    StepSeconds(1);
    bool anyMoved = false;
    for (size_t i = 0; i < manager().legion2.troop.size() && i < enemyAt.size(); ++i)
        anyMoved = anyMoved || manager().legion2.troop[i]->transform().position() != enemyAt[i];
    EXPECT_TRUE(anyMoved);
    EXPECT_GE(WidestDetour(), 0.f);
    EXPECT_LT(WidestDetour(), 1.f);  // straight across where the tower stood
}

// Clearing the field mid-battle takes every defender away, dead or alive, and the next set-up
// rescans the strip even when the new level has no obstacle.
TEST_F(TowerTest, ClearingAFortifiedFieldLeavesNoDefenderOrHoleBehind) {
    for (int level : {10, 8}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_NO_FATAL_FAILURE(Boot(level));
        StepSeconds(0.15f);
        manager().OnStart();
        StepSeconds(0.5f);
        DefenseCharacter* first = manager().legion2.defenseTroops.front();
        first->TakeDamage(1e9f);  // shot dead; its delayed recycle is still pending
        ASSERT_TRUE(first->CharacterInfo()->IsDie);
        Tower* tower = manager().tower;

        manager().RecycleCharacter();
        EXPECT_TRUE(manager().legion2.troop.empty());
        EXPECT_TRUE(manager().watchTowers.empty());
        EXPECT_EQ(ActiveDefendersUnder(*manager().watchTowerParent), 0);
        EXPECT_EQ(manager().watchTowerParent->childCount(), 0);
        if (tower) {
            EXPECT_EQ(ActiveDefendersUnder(tower->transform()), 0);
        }

        controller().SetLevelPlay(1);
        manager().OnPreStart();
        EXPECT_TRUE(manager().IsInvoking("ReCalculateMap"));
        StepSeconds(0.15f);
        EXPECT_EQ(manager().curBarrier, Manager::kBarrierNone);
        EXPECT_GE(WidestDetour(), 0.f);
        EXPECT_LT(WidestDetour(), 1.f);
        // Raised again, the tower comes back with only its new defenders.
        NextSetUp(level);
        EXPECT_EQ(manager().legion2.defenseTroops.size(),
                  tower ? static_cast<size_t>(Record(level).amountEnemy) : 2u);
        if (tower) {
            EXPECT_EQ(ActiveDefendersUnder(tower->transform()), Record(level).amountEnemy);
        }
        runtime.reset();
    }
}

// A watch tower broken by blows sinks with its defender and no soldier goes for it any more.
TEST_F(TowerTest, ABrokenWatchTowerSinksAndGoesBackToThePool) {
    ASSERT_NO_FATAL_FAILURE(Boot(8, "1_0_9_2_0,2_0_9_3_0,3_0_9_4_0"));
    StepSeconds(0.15f);
    manager().OnStart();
    StepSeconds(0.5f);
    WatchTower* post = manager().watchTowers.front();
    DefenseCharacter* defender = post->defenseSolider;
    post->TakeDamage(post->hp);
    EXPECT_EQ(manager().watchTowers.size(), 1u);
    EXPECT_EQ(std::count(manager().legion2.troop.begin(), manager().legion2.troop.end(), defender), 0);
    EXPECT_TRUE(post->gameObject().activeSelf());
    StepSeconds(3.1f);
    EXPECT_FALSE(post->gameObject().activeInHierarchy());
    EXPECT_FALSE(defender->gameObject().activeInHierarchy());
}

// Soldiers crowd round a watch tower at the edge of the hole it leaves in the walkable ground; a
// melee body (range 0) standing there must reach it, or a melee army never ends the battle.
TEST_F(TowerTest, AMeleeArmyBreaksTheWatchTowersAndWins) {
    std::string army;
    for (int cell = 0; cell < 49; ++cell) {
        army += (cell ? "," : "") + std::to_string(cell) + "_0_5_" + std::to_string(cell) + "_0";
    }
    ASSERT_NO_FATAL_FAILURE(Boot(25, army));
    ASSERT_FALSE(manager().watchTowers.empty());
    const BattleOutcome outcome = BattleSim::RunBattle(*runtime, 120);
    EXPECT_EQ(outcome.result, "win");
    EXPECT_TRUE(manager().watchTowers.empty());
}

// The break shakes the tower's model about its own upright pose, and a clean-up in the middle of
// the shake does not leave the next tower level's tower lying down.
TEST_F(TowerTest, TheTowerStaysUprightThroughItsShakeAndAtTheNextTowerLevel) {
    ASSERT_NO_FATAL_FAILURE(Boot(10, "1_0_9_2_0,2_0_9_3_0,3_0_9_4_0"));
    StepSeconds(0.15f);
    manager().OnStart();
    StepSeconds(0.5f);
    Tower* tower = manager().tower;
    ASSERT_NE(tower, nullptr);
    Transform* model = tower->model;
    ASSERT_NE(model, nullptr);
    const Quaternion rest = model->localRotation;
    auto tilt = [&] { return Vector3::Angle(model->up(), Vector3::up()); };
    tower->TakeDamage(tower->hp);
    float widest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        runtime->StepFrames(1);
        widest = std::max(widest, tilt());
    }
    EXPECT_GT(widest, 0.f);  // it does shake
    EXPECT_LT(widest, 1.f);  // by a fraction of a degree, upright

    NextSetUp(30);  // cleared mid-shake
    ASSERT_EQ(manager().tower, tower);
    EXPECT_TRUE(Quaternion::Angle(model->localRotation, rest) < 1e-3f);
    EXPECT_LT(tilt(), 1e-3f);
}

}  // namespace
}  // namespace sf::testing

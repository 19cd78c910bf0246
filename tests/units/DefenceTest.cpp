/*
 * Covers the tower, the watch towers and the defenders standing on them, from both sides: how
 * defenders are placed, aim and shoot, and how attacking soldiers choose between defenders, towers
 * and ordinary troops. The fixture supplies one level record, one upgrade row and a defender
 * template with its bolt, which the towers use to create their defenders. Defenders sit in the
 * enemy's rosters, so soldiers can find them as targets, and a tower's end has to take them out
 * again. Breaking, sinking and recycling run on timers, which the tests reach by stepping frames.
 */
#include <gtest/gtest.h>

#include "UnitFixture.h"
#include "platform/engine/ObjectPool.h"
#include "state/data/ScriptableDataUpgradeSoldier.h"
#include "units/DefenseCharacter.h"
#include "units/RangedTroop.h"
#include "units/Tower.h"
#include "units/WatchTower.h"
#include "units/weapons/LineWeapon.h"

namespace sf::test {
namespace {

// Level 1 calls for defenders of ratio 2; kind 1 at level 1 gives their base stats.
class DefenceTest : public UnitTest {
protected:
    // Level data has to be in place before a tower starts, because health, defender count and
    // defender stats are derived from it. The row's 50 health and 7 attack become 100 and 14
    // through the ratio of 2. The controller keeps a pointer to the fixture's own upgrades member,
    // so that member must outlive its use.
    DefenceTest() {
        upgrades.dataUpgradeSoldiers.resize(2);
        upgrades.dataUpgradeSoldiers[1].dataCharacterUpgrade = {{1, 1, 50, 7, 1, 2, 3, 4, 0.5f, 3}};
        controller->scriptableDataUpgradeSoldier = &upgrades;
        levels.dataAllLevel.dataLevels.resize(1);
        DataLevel& level = levels.dataAllLevel.dataLevels[0];
        level.hpTower = 100;
        level.hpWatchTower = 40;
        level.ratio = 2;
        level.amountEnemy = 3;
        controller->levelPlay = 1;

        bolt = scene().CreateTemplate("Bolt");
        bolt->AddComponent<LineWeapon>();
        defender = scene().CreateTemplate("Defender");
        defender->AddComponent<CharacterInfo>()->SizeCharacter = 0.5f;
        defender->AddComponent<CharacterAnimation>();
        auto* shooter = defender->AddComponent<DefenseCharacter>();
        shooter->prefabWeapon = bolt;
        shooter->parentWeapon = &scene().CreateGameObject("bone", &defender->transform())->transform();
    }

    // Leaves the tower unstarted. Tests that want defenders and health from the level data call
    // OnPrestart themselves; the others set hp by hand and get a tower without defenders.
    Tower* MakeTower() {
        GameObject* o = scene().CreateGameObject("Tower");
        o->transform().SetPosition({0, 0, 8});
        auto* tower = o->AddComponent<Tower>();
        tower->defensePrefab = defender;
        tower->size = 1;
        return tower;
    }
    // Spawns through the pool so that tests can see the post being recycled. OnPreStart runs
    // before the return, so callers can use defenseSolider straight away and find the post in the
    // manager's watchTowers.
    WatchTower* MakeWatchTower(Vector3 at) {
        GameObject* prefab = scene().CreateTemplate("WatchTower");
        auto* post = prefab->AddComponent<WatchTower>();
        post->defensePrefab = defender;
        post->posSpawnEnemy = {0, 2, 0};
        post->size = 0.5f;
        WatchTower* copy = ObjectPool::Instance().Spawn(*post, at, Quaternion::identity());
        copy->OnPreStart();
        return copy;
    }

    ScriptableDataUpgradeSoldier upgrades;
    GameObject* bolt = nullptr;
    GameObject* defender = nullptr;
};

// An odd row fills the centre first and then alternates sides: 0, -1, 1. An even row has no centre
// slot and runs 1, -1, 2, -2.
TEST_F(DefenceTest, TowerDefendersStandInARowWithScaledStats) {
    EXPECT_EQ(Tower::DefenderSlot(0, 3), 0);
    EXPECT_EQ(Tower::DefenderSlot(1, 3), -1);
    EXPECT_EQ(Tower::DefenderSlot(2, 3), 1);
    const int even[] = {1, -1, 2, -2};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Tower::DefenderSlot(i, 4), even[i]) << i;

    Tower* tower = MakeTower();
    tower->OnPrestart();
    EXPECT_FLOAT_EQ(tower->hp, 100);
    ASSERT_EQ(manager->legion2.defenseTroops.size(), 3u);
    // Each defender is listed twice, among the defenders and among the ordinary enemy troops, so
    // removal has to clear both lists.
    EXPECT_EQ(manager->legion2.troop.size(), 3u);
    // Slots are 1.4 apart, so slots 0, -1 and 1 give these offsets.
    const float xs[] = {0, -1.4f, 1.4f};
    for (int i = 0; i < 3; ++i) {
        DefenseCharacter* d = manager->legion2.defenseTroops[static_cast<size_t>(i)];
        EXPECT_TRUE(Vector3::Approximately(d->transform().localPosition, {xs[i], 3.277f, 1.03f}));
        const CharacterInfo& info = *d->CharacterInfo();
        EXPECT_EQ(info.TypePlayer, TypePlayer::Player2);
        EXPECT_FLOAT_EQ(info.MaxHp(), 100);
        EXPECT_FLOAT_EQ(info.Attack(), 14);
        EXPECT_FLOAT_EQ(info.Range, 10);
        EXPECT_FLOAT_EQ(info.BlastRadius(), 0);
        EXPECT_FLOAT_EQ(info.SpeedMove, 0);
    }
    tower->RecycleTower();
    EXPECT_TRUE(manager->legion2.troop.empty());
    EXPECT_TRUE(manager->legion2.defenseTroops.empty());
}

TEST_F(DefenceTest, ATowerBreaksOnceAndHandsBackAfterSinking) {
    Tower* tower = MakeTower();
    // OnPrestart is not called, so health is set by hand.
    tower->hp = 100;
    manager->isFighting = true;
    manager->isFirstAttack = true;  // BreakTower clears it
    tower->TakeDamage(60);
    EXPECT_FALSE(tower->isBreak);
    tower->TakeDamage(60);
    EXPECT_TRUE(tower->isBreak);
    EXPECT_FALSE(manager->isFighting);
    // Health goes 100, 40, -20, -80: the second blow breaks the tower, and a later one still
    // lowers the number.
    tower->TakeDamage(60);
    EXPECT_FLOAT_EQ(tower->hp, -80);

    Frames(59);
    EXPECT_FLOAT_EQ(tower->transform().position().y, 0) << "sinks after a second";
    // By now 239 frames have passed and the first-attack flag is still up. Two frames later the
    // tower is at its lowest point and the flag is cleared, so the hand-over waits for the sinking
    // to end.
    Frames(180);
    EXPECT_TRUE(manager->isFirstAttack);
    Frames(2);
    EXPECT_FLOAT_EQ(tower->transform().position().y, -7.25f);
    EXPECT_FALSE(manager->isFirstAttack);
}

TEST_F(DefenceTest, AMeleeBlowOnTheTowerIsPlainAttack) {
    // Sets up counter and user bonuses that would change the damage if they were applied. The blow
    // must still cost exactly the 10 attack, taking the tower from 100 to 90.
    controller->bonusCounter.bonusCounter.resize(1);
    controller->bonusCounter.bonusCounter[0].dataCounter[1].counter = 3;
    manager->sign = 1;
    manager->bonusDamageUser = 0.5f;
    Tower* tower = MakeTower();
    tower->hp = 100;
    manager->tower = tower;
    Soldier(TypePlayer::Player2, {0, 0, 12});  // the enemy army waits behind the tower
    MeleeTroop* soldier = Soldier(TypePlayer::Player1, {2, 0, 0}, {.attack = 10});
    soldier->OnStart();
    EXPECT_EQ(soldier->Tower, tower);
    // The goal keeps the soldier's own x of 2 and takes only z from the tower, so a line of
    // soldiers does not bunch up at its centre.
    EXPECT_TRUE(Vector3::Approximately(soldier->AgentMovement()->target, {2, 0, 8}))
        << "straight up the field";
    soldier->Attack();
    EXPECT_FLOAT_EQ(tower->hp, 90);
}

TEST_F(DefenceTest, DefendersShootTheNearestAndWaitWhenOutOfReach) {
    WatchTower* post = MakeWatchTower({0, 0, 10});
    DefenseCharacter* guard = post->defenseSolider;
    ASSERT_NE(guard, nullptr);
    MeleeTroop* far = Soldier(TypePlayer::Player1, {0, 0, -10});
    // From the post at z 10 this soldier is about 15.3 away and the other 20, so the nearer one is
    // picked though both are out of reach.
    MeleeTroop* near = Soldier(TypePlayer::Player1, {3, 0, -5});
    guard->OnStart();
    EXPECT_EQ(guard->Target, near);
    guard->Move();
    EXPECT_TRUE(guard->canAttack) << "out of reach: it waits";

    // Now about 5.1 away on the ground, which is close enough to shoot.
    near->transform().SetPosition({1, 0, 5});
    manager->isFighting = true;  // the watch tower drives its defender
    Frames(60);                  // turn, then the shot after timeAttack
    // After the first 60 frames the bolt is still in flight. The next 60 let it land for the
    // scaled attack of 14.
    ASSERT_EQ(manager->weapon.size(), 1u);
    Frames(60);
    EXPECT_FLOAT_EQ(Info(near).CurHp(), 100 - 14);
    EXPECT_TRUE(Vector3::Approximately(guard->transform().forward(), Vector3(1, 0, -5).normalized(), 1e-3f));
    (void)far;
}

TEST_F(DefenceTest, ARecycledDefenderFiresNoShotItHadScheduled) {
    WatchTower* post = MakeWatchTower({0, 0, 10});
    DefenseCharacter* guard = post->defenseSolider;
    MeleeTroop* near = Soldier(TypePlayer::Player1, {1, 0, 5});
    guard->OnStart();
    manager->isFighting = true;
    // Steps until the shot is scheduled, since the turn takes a varying number of frames. The cap
    // of 120 makes a missing shot fail the next assertion instead of looping forever.
    for (int i = 0; i < 120 && !guard->IsInvoking("Attack"); ++i) Frames(1);
    ASSERT_TRUE(guard->IsInvoking("Attack")) << "the turn is done and the shot is on its way";
    // Recycling must drop the pending Attack call; otherwise a bolt would appear while the guard
    // is back in the pool.
    ObjectPool::Instance().Recycle(guard->gameObject());
    Frames(120);
    EXPECT_TRUE(manager->weapon.empty());
    EXPECT_FLOAT_EQ(Info(near).CurHp(), 100);
}

TEST_F(DefenceTest, AWatchTowerWithADeadDefenderIsLeftAlone) {
    WatchTower* post = MakeWatchTower({4, 0, 10});
    MeleeTroop* enemy = Soldier(TypePlayer::Player2, {0, 0, 6});
    MeleeTroop* soldier = Soldier(TypePlayer::Player1, {0, 0, 0});
    Info(soldier).priorityAttacks = {{TypePriorityAttack::Nearest, 1}};
    manager->watchTowers = {post};
    soldier->OnStart();
    // Puts the soldier by hand in the state of one already heading for the post, so that Move has
    // to notice the dead defender and choose again.
    soldier->Target = nullptr;
    soldier->WatchTower = post;
    // Kills the defender while the post itself keeps its full 40 health, so the post is still
    // standing when it is passed over.
    post->defenseSolider->TakeDamage(1000);
    soldier->Move();
    EXPECT_EQ(soldier->Target, enemy);
    EXPECT_FLOAT_EQ(post->hp, 40);
}

TEST_F(DefenceTest, ADefenderFoundByPreferenceLeadsToItsWatchTower) {
    WatchTower* nearPost = MakeWatchTower({-3, 0, 10});
    WatchTower* farPost = MakeWatchTower({9, 0, 10});
    // The far post comes first in the list, so taking the first entry instead of the defender's
    // own post would fail.
    manager->watchTowers = {farPost, nearPost};
    farPost->defenseSolider->RemoveFromList();  // only the near post's defender can be found
    MeleeTroop* soldier = Soldier(TypePlayer::Player1, {0, 0, 0});
    Info(soldier).priorityAttacks = {{TypePriorityAttack::Nearest, 1}};
    soldier->OnStart();
    // A melee soldier does not keep the raised defender as its target. The find is turned into the
    // post below it, which becomes both the goal of the walk and the thing to strike.
    EXPECT_EQ(soldier->Target, nullptr);
    EXPECT_EQ(soldier->WatchTower, nearPost);
    EXPECT_TRUE(Vector3::Approximately(soldier->AgentMovement()->target, {-3, 0, 10}));

    soldier->transform().SetPosition({-3, 0, 9.5f});
    soldier->attacked = 0;
    soldier->Move();  // in reach: the strike begins
    EXPECT_EQ(Info(soldier).StateCharacter, StateCharacter::Attack);
}

TEST_F(DefenceTest, ABrokenWatchTowerTakesItsDefenderAlong) {
    WatchTower* post = MakeWatchTower({0, 0, 10});
    DefenseCharacter* guard = post->defenseSolider;
    ASSERT_EQ(manager->watchTowers.size(), 1u);
    // 50 damage exceeds the post's 40 health. The post and its defender leave the manager's lists
    // at once, with the defender still alive, but both stay spawned until about 180 frames later.
    post->TakeDamage(50);
    EXPECT_TRUE(post->isBreak);
    EXPECT_TRUE(manager->watchTowers.empty());
    EXPECT_TRUE(manager->legion2.troop.empty()) << "out of the roster at once";
    EXPECT_FALSE(Info(guard).IsDie);
    Frames(179);
    EXPECT_TRUE(ObjectPool::Instance().IsSpawned(post->gameObject()));
    Frames(2);
    EXPECT_FALSE(ObjectPool::Instance().IsSpawned(post->gameObject()));
    EXPECT_FALSE(ObjectPool::Instance().IsSpawned(guard->gameObject()));
}

TEST_F(DefenceTest, RangedPlayerSoldiersShootDefendersFirst) {
    Tower* tower = MakeTower();
    manager->tower = tower;
    tower->OnPrestart();
    // Kills one of the three defenders, leaving a dead one that must not be picked.
    manager->legion2.defenseTroops[0]->TakeDamage(1000);
    auto* o = scene().CreateGameObject("Archer");
    o->AddComponent<TroopInfo>();
    o->AddComponent<CharacterAnimation>();
    auto* archer = o->AddComponent<RangedTroop>();
    o->AddComponent<RVOAgentMovement>();
    Info(archer).Range = 4;
    Info(archer).SetTypeCharacter(TypePlayer::Player1);
    archer->AddToList();
    // Ten fresh picks must each find a living defender and leave Tower empty, even though the
    // manager has a tower to offer.
    for (int i = 0; i < 10; ++i) {
        archer->OnStart();
        auto* aimed = dynamic_cast<DefenseCharacter*>(archer->Target);
        ASSERT_NE(aimed, nullptr);
        EXPECT_FALSE(Info(aimed).IsDie);
        EXPECT_EQ(archer->Tower, nullptr);
    }
}

// A broken watch tower's living defender leaves the rosters alive and is recycled later; a unit
// that was aiming at it, or at anything gone back to the pool, picks again.
TEST_F(DefenceTest, UnitsDropATargetThatLeftTheRostersOrTheField) {
    WatchTower* post = MakeWatchTower({0, 0, 10});
    DefenseCharacter* guard = post->defenseSolider;
    // At about 6.7 this enemy is closer than the guard at 10, so the first pick of the guard shows
    // that defenders outrank nearness.
    MeleeTroop* enemy = Soldier(TypePlayer::Player2, {3, 0, 6});
    auto* o = scene().CreateGameObject("Archer");
    o->AddComponent<TroopInfo>();
    o->AddComponent<CharacterAnimation>();
    auto* archer = o->AddComponent<RangedTroop>();
    o->AddComponent<RVOAgentMovement>();
    Info(archer).Range = 4;
    Info(archer).priorityAttacks = {{TypePriorityAttack::Nearest, 1}};
    Info(archer).SetTypeCharacter(TypePlayer::Player1);
    archer->AddToList();
    archer->OnStart();
    ASSERT_EQ(archer->Target, guard);  // ranged soldiers go for defenders first

    // The guard is not dead after this, so a check of IsDie alone would leave the archer aiming at
    // it.
    post->TakeDamage(1000);
    ASSERT_FALSE(Info(guard).IsDie);
    archer->Move();
    EXPECT_EQ(archer->Target, enemy);

    Frames(181);  // the watch tower and its defender back in the pool, parked near the origin
    ASSERT_FALSE(guard->gameObject().activeInHierarchy());
    // Restores the stale target by hand. The parked guard is alive and close to the archer at the
    // origin, so neither health nor distance rules it out; being inactive must.
    archer->Target = guard;
    archer->Move();
    EXPECT_EQ(archer->Target, enemy);
}

}  // namespace
}  // namespace sf::test

/*
 * Puts single soldiers through damage, death, reset, stat scaling, facing and animation, then
 * reads the outcome from the character info and the shared manager. Soldiers come straight from
 * the fixture or, where recycling or the animator matters, as pool copies set up by Prepare. A
 * lethal hit shows at once in the death flag, the side's roster and the player's soldier count,
 * while the return to the pool comes later and is reached by stepping frames.
 */
#include <gtest/gtest.h>

#include "UnitFixture.h"
#include "battle/SquadSpawner.h"
#include "platform/engine/ObjectPool.h"
#include "platform/math/Quaternion.h"

namespace sf::test {
namespace {

using CharacterTest = UnitTest;

// Armour divides the damage first and block then takes away its fraction: 8 damage against armour
// 4 is 2, and a block of 0.5 halves that to 1, leaving 99 of 100. Armour 0 means no division at
// all, so 10 damage costs the full 10.
TEST_F(CharacterTest, DamageIsDividedByArmourAndReducedByBlock) {
    struct Case {
        float armor, block, damage, hpAfter;
    } cases[] = {
        {0, 0, 10, 90},
        {2, 0, 10, 95},
        {0, 0.5f, 10, 95},
        {4, 0.5f, 8, 99},
    };
    for (const Case& c : cases) {
        MeleeTroop* unit = Soldier(TypePlayer::Player1, {}, {.hp = 100, .armor = c.armor});
        Info(unit).SetBlockEffect(c.block);
        unit->TakeDamage(c.damage);
        EXPECT_FLOAT_EQ(Info(unit).CurHp(), c.hpAfter) << "armor " << c.armor << " block " << c.block;
    }
}

TEST_F(CharacterTest, HealthIsClampedAtTheMaximum) {
    MeleeTroop* unit = Soldier(TypePlayer::Player1, {}, {.hp = 100});
    Info(unit).SetCurHp(120);
    EXPECT_FLOAT_EQ(Info(unit).CurHp(), 100);
    Info(unit).SetCurHp(40);
    EXPECT_FLOAT_EQ(Info(unit).CurHp(), 40);
}

TEST_F(CharacterTest, LethalDamageKillsOnceAndLaterHitsChangeNothing) {
    MeleeTroop* unit = Soldier(TypePlayer::Player1, {}, {.hp = 5});
    // Starts the count well above one, so a death counted twice would read 8 instead of 9.
    manager->amountUserSolider = 10;
    unit->TakeDamage(8);

    EXPECT_TRUE(Info(unit).IsDie);
    // Health is not floored at zero: 5 - 8 stays at -3.
    EXPECT_FLOAT_EQ(Info(unit).CurHp(), -3);
    EXPECT_EQ(Info(unit).StateCharacter, StateCharacter::Lose);
    EXPECT_TRUE(manager->legion1.troop.empty());
    EXPECT_EQ(manager->AmountUserSolider(), 9);

    unit->TakeDamage(8);
    // The direct write is still stored, so health reads -10, but the death steps must not run
    // again and lower the count to 8.
    Info(unit).SetCurHp(-10);  // a second lethal write does not die again
    EXPECT_EQ(manager->AmountUserSolider(), 9);
    EXPECT_FLOAT_EQ(Info(unit).CurHp(), -10);
}

TEST_F(CharacterTest, ADeadUnitGoesBackToThePoolTwoSecondsLater) {
    GameObject* prefab = SoldierTemplate();
    // The unit has to be a pool copy here, since IsSpawned is what tells whether it was handed
    // back.
    GameObject* copy = ObjectPool::Instance().Spawn(*prefab);
    MeleeTroop* unit = Prepare(copy, TypePlayer::Player2, {}, {.hp = 10}, Role::Infantry, RangeAttack::Melee);
    ASSERT_EQ(manager->legion2.troop.size(), 1u);

    unit->TakeDamage(50);
    EXPECT_TRUE(manager->legion2.troop.empty()) << "leaves the roster at the moment of death";
    // The two checks bracket the two-second delay: still spawned after 119 frames, gone by frame
    // 121.
    Frames(119);
    EXPECT_TRUE(ObjectPool::Instance().IsSpawned(*copy));
    Frames(2);
    EXPECT_FALSE(ObjectPool::Instance().IsSpawned(*copy));
}

TEST_F(CharacterTest, ResetCancelsAScheduledBlow) {
    MeleeTroop* attacker = Soldier(TypePlayer::Player1, {}, {.attack = 10});
    MeleeTroop* target = Soldier(TypePlayer::Player2, {0, 0, 1}, {.hp = 100});
    attacker->Target = target;
    attacker->RunAttack();
    // The blow started by RunAttack lands later, so the reset must cancel it as well as return the
    // state to Idle. The 60 frames that follow give a surviving blow time to land and cost the
    // target health.
    attacker->ResetCharacter();
    Frames(60);
    EXPECT_FLOAT_EQ(Info(target).CurHp(), 100);
    EXPECT_EQ(Info(attacker).StateCharacter, StateCharacter::Idle);
}

// An enemy's factors are the level record's values times the difficulty. Level 1 reads record 0,
// giving 100 * 2 * 1 = 200 health. Level 101 reads record 3 through nextLevelID, giving 100 * 3 *
// 1.5 = 450 health and 10 * 4 * 1.5 = 60 attack. A replay triples the player's stats and ignores
// the difficulty.
TEST_F(CharacterTest, CampaignStatsScaleBySideAndLevel) {
    levels.dataAllLevel.dataLevels.resize(5);
    levels.dataAllLevel.dataLevels[0].hpDecrease = 2;
    levels.dataAllLevel.dataLevels[0].damageDecrease = 0.5f;
    levels.dataAllLevel.dataLevels[3].hpDecrease = 3;
    levels.dataAllLevel.dataLevels[3].damageDecrease = 4;
    struct Case {
        const char* name;
        TypePlayer side;
        int levelPlay;
        float difficulty;
        bool replay;
        bool campaign;
        float hp, attack;
    } cases[] = {
        {"enemy on level 1 uses the first record", TypePlayer::Player2, 1, 1, false, true, 200, 5},
        {"enemy on level 101 uses NextLevelID", TypePlayer::Player2, 101, 1.5f, false, true, 450, 60},
        {"enemy outside the campaign is unscaled", TypePlayer::Player2, 1, 1.5f, false, false, 100, 10},
        {"player soldier in a replay is tripled", TypePlayer::Player1, 1, 1.5f, true, true, 300, 30},
        {"player soldier otherwise is unscaled", TypePlayer::Player1, 101, 1.5f, false, true, 100, 10},
    };
    controller->nextLevelID = 3;
    for (const Case& c : cases) {
        controller->levelPlay = c.levelPlay;
        manager->difficultDegree = c.difficulty;
        manager->isReplayWatchAds = c.replay;
        GameObject* o = scene().CreateGameObject("Soldier");
        auto* info = o->AddComponent<TroopInfo>();
        info->SetTypeCharacter(c.side);
        // CampaignScale must run after the level, difficulty and replay values are set for the
        // case. A default StartScale leaves the row's stats as they are, even with difficulty 1.5.
        const StartScale scale = c.campaign ? SquadSpawner::CampaignScale(*manager, c.side) : StartScale{};
        info->OnStart(0, RowOf({.hp = 100, .attack = 10, .armor = 1}), scale);
        EXPECT_FLOAT_EQ(info->MaxHp(), c.hp) << c.name;
        EXPECT_FLOAT_EQ(info->CurHp(), c.hp) << c.name;
        EXPECT_FLOAT_EQ(info->Attack(), c.attack) << c.name;
        EXPECT_FALSE(info->IsDie);
    }
}

TEST_F(CharacterTest, TheEnemySideFacesTheOtherWay) {
    MeleeTroop* unit = Soldier(TypePlayer::Player1, {});
    EXPECT_TRUE(Vector3::Approximately(unit->transform().forward(), {0, 0, 1}));
    // Changing the side also turns the unit half a circle about the vertical axis, so code that
    // sets the side also sets the facing.
    Info(unit).SetTypeCharacter(TypePlayer::Player2);
    EXPECT_EQ(Info(unit).TypePlayer, TypePlayer::Player2);
    EXPECT_TRUE(Vector3::Approximately(unit->transform().forward(), {0, 0, -1}));
    EXPECT_EQ(unit->transform().localRotation, Quaternion::Euler(0, 180, 0));
}

TEST_F(CharacterTest, StatesDriveTheAnimator) {
    GameObject* copy = ObjectPool::Instance().Spawn(*SoldierTemplate());
    MeleeTroop* unit = Prepare(copy, TypePlayer::Player1, {}, {}, Role::Infantry, RangeAttack::Melee);
    Animator* animator = copy->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);

    unit->SetState(StateCharacter::Move, true);
    EXPECT_TRUE(animator->GetBool("Run"));
    EXPECT_FALSE(animator->GetBool("Idle"));
    unit->SetState(StateCharacter::Attack, true);
    EXPECT_FALSE(animator->GetBool("Run"));
    EXPECT_TRUE(animator->IsTriggerSet("Attack"));
    // The second argument decides whether the animator follows. With false the logical state still
    // becomes Win, but the animator's flag is left alone.
    unit->SetState(StateCharacter::Win, false);
    EXPECT_FALSE(animator->GetBool("Win")) << "the animation stays unless asked";
    EXPECT_EQ(Info(unit).StateCharacter, StateCharacter::Win);

    // The Attack trigger is only set so far; a frame has to pass before the animator enters that
    // state.
    Frames(1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    Info(unit).OnStart(0, RowOf({.hp = 10, .attack = 1, .speedMove = 1}));  // a new life starts idle
    // No frame is stepped after OnStart, so the return to Idle must take effect at once and not
    // wait for the next animator update.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(animator->GetBool("Idle"));
}

}  // namespace
}  // namespace sf::test

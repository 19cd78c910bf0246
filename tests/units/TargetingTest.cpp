/*
 * Checks how a soldier picks, keeps, replaces and strikes its target. One test draws from weighted
 * preferences directly; the rest place soldiers on two sides and ask the hunter for a target
 * through FindTarget, SetTarget, OnStart or Move. OnStart builds the hunter's working list from
 * its info's priorityAttacks, and Move then acts on the chosen Target step by step. Searches read
 * the enemy side's lists, so a unit must be filed there to be found, and tests that loop over
 * cases take their units out again before the next case.
 */
#include <gtest/gtest.h>

#include <set>

#include "UnitFixture.h"
#include "platform/core/Random.h"
#include "platform/engine/Time.h"
#include "units/WatchTower.h"
#include "units/WeightedItem.h"

namespace sf::test {
namespace {

using TargetingTest = UnitTest;
using Preference = WeightedItem<PriorityAttack>;

TEST(WeightedItemTest, ChoosesInProportionToTheWeights) {
    RandomSource source(7);
    // rndInst is shared by all Preference draws and points at a local here, so it has to be
    // cleared before this test returns or later draws would use a dead object.
    Preference::rndInst = &source;
    std::vector<Preference> items{{{TypePriorityAttack::Nearest, 1}, 1}, {{TypePriorityAttack::Melee, 3}, 3}};
    int second = 0;
    const int draws = 8000;
    for (int i = 0; i < draws; ++i) {
        if (Preference::Choose(items)->typePriorityAttack == TypePriorityAttack::Melee) ++second;
    }
    EXPECT_NEAR(static_cast<double>(second) / draws, 0.75, 0.02);
    // Choose writes the running sums into the items it is given: 1 for the first, 1 + 3 = 4 for
    // the last.
    EXPECT_FLOAT_EQ(items[1].cumulativeSum, 4);

    std::vector<Preference> none;
    // An empty list gives an empty optional, so callers have to check the result before
    // dereferencing it.
    EXPECT_FALSE(Preference::Choose(none).has_value());
    // A zero weight leaves the first running sum at 0, so no draw may land on that item even
    // though it comes first.
    std::vector<Preference> zeroFirst{{{TypePriorityAttack::Nearest, 0}, 0},
                                      {{TypePriorityAttack::Melee, 1}, 1}};
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Preference::Choose(zeroFirst)->typePriorityAttack, TypePriorityAttack::Melee);
    Preference::rndInst = nullptr;
}

// Just one enemy stands in the roster at a time, so a preference returns it exactly when the list
// that preference searches holds it. The sets show which traits file a unit where: a blast radius
// of 1 adds the spread lists, while a machine is missing from the ranged list even though its
// range is Ranged.
TEST_F(TargetingTest, EachPreferenceSearchesItsOwnList) {
    using T = TypePriorityAttack;
    struct Case {
        const char* name;
        Role role;
        RangeAttack range;
        float blast;
        std::set<T> finders;
    } cases[] = {
        {"machine", Role::Machine, RangeAttack::Ranged, 0, {T::Nearest, T::LeastHealth, T::Random}},
        {"priest",
         Role::Priest,
         RangeAttack::Ranged,
         0,
         {T::Nearest, T::LeastHealth, T::Ranged, T::Priest, T::Random}},
        {"splash melee infantry",
         Role::Infantry,
         RangeAttack::Melee,
         1,
         {T::Nearest, T::LeastHealth, T::Melee, T::MeleeSpread, T::Spread, T::Random, T::MeleeInfantry}},
        {"splash ranged infantry",
         Role::Infantry,
         RangeAttack::Ranged,
         1,
         {T::Nearest, T::LeastHealth, T::Ranged, T::RangedSpread, T::Spread, T::Random, T::RangedInfantry}},
        {"ranged cavalry",
         Role::Cavalry,
         RangeAttack::Ranged,
         0,
         {T::Nearest, T::LeastHealth, T::Ranged, T::Random, T::RangedCavalry}},
    };
    MeleeTroop* hunter = Soldier(TypePlayer::Player1, {});
    for (const Case& c : cases) {
        MeleeTroop* enemy =
            Soldier(TypePlayer::Player2, {0, 0, 3}, {.blastRadius = c.blast}, c.role, c.range);
        // Walks the enum by value from 0 to RangedCavalry, so preferences outside a case's set are
        // checked too. A preference added after RangedCavalry would not be covered until this
        // bound moves.
        for (int type = 0; type <= static_cast<int>(T::RangedCavalry); ++type) {
            const bool found = hunter->FindTarget(static_cast<T>(type)) == enemy;
            EXPECT_EQ(found, c.finders.count(static_cast<T>(type)) > 0)
                << c.name << " by " << ToString(static_cast<T>(type));
        }
        // Left in the roster, this enemy could be returned in place of the next case's, and the
        // comparison with the new pointer would fail.
        enemy->RemoveFromList();
    }
}

// Both a and b stand 3 away with 50 health, and a is filed first, so it must win either tie.
// Replacing the strict comparison in a search with "less or equal" would return b instead.
TEST_F(TargetingTest, NearestAndLeastHealthKeepTheEarlierOnTies) {
    MeleeTroop* hunter = Soldier(TypePlayer::Player1, {});
    MeleeTroop* a = Soldier(TypePlayer::Player2, {3, 0, 0}, {.hp = 50});
    MeleeTroop* b = Soldier(TypePlayer::Player2, {-3, 0, 0}, {.hp = 50});
    MeleeTroop* far = Soldier(TypePlayer::Player2, {0, 0, 9}, {.hp = 20});
    EXPECT_EQ(hunter->FindTarget(TypePriorityAttack::Nearest), a);
    EXPECT_EQ(hunter->FindTarget(TypePriorityAttack::LeastHealth), far);
    // Until now far led with 20 health against 50. Raising it makes all three equal, and the
    // choice falls back to roster order, which gives a.
    Info(far).SetMaxHp(50);
    EXPECT_EQ(hunter->FindTarget(TypePriorityAttack::LeastHealth), a);
    (void)b;
}

TEST_F(TargetingTest, PreferencesThatFindNothingAreStruckForTheBattle) {
    MeleeTroop* hunter = Soldier(TypePlayer::Player1, {});
    // The lone enemy is a melee soldier, so neither preference can find anyone and both get struck
    // from myList, leaving the hunter without a target but still in the Move state.
    Info(hunter).priorityAttacks = {{TypePriorityAttack::Priest, 1}, {TypePriorityAttack::Ranged, 2}};
    Soldier(TypePlayer::Player2, {0, 0, 3});                                               // melee only
    hunter->WatchTower = scene().CreateGameObject("OldPost")->AddComponent<WatchTower>();  // last life's
    hunter->OnStart();
    EXPECT_EQ(hunter->Target, nullptr);
    EXPECT_EQ(hunter->WatchTower, nullptr);
    EXPECT_TRUE(hunter->myList.empty());
    EXPECT_EQ(Info(hunter).StateCharacter, StateCharacter::Move);

    Info(hunter).priorityAttacks.push_back({TypePriorityAttack::Melee, 1});
    hunter->OnStart();  // a new battle rebuilds the list
    ASSERT_NE(hunter->Target, nullptr);
    // The new preference was appended last, so it is at the back of the list whether or not the
    // two before it have already been struck.
    EXPECT_EQ(hunter->myList.back().value.typePriorityAttack, TypePriorityAttack::Melee);
}

// Neither soldier has an enemy to find. The first search ends the battle; the second finds it
// already ended and still has to put its own soldier in the Win state.
TEST_F(TargetingTest, AnEmptyEnemyRosterEndsTheBattleOnce) {
    MeleeTroop* first = Soldier(TypePlayer::Player1, {});
    MeleeTroop* second = Soldier(TypePlayer::Player1, {1, 0, 0});
    // Gives the level a known length: a clock at 0 less a start of -5 is the 5 that LevelSpeed
    // reports below.
    manager->timeStartLevel = -5;
    first->SetTarget(false);
    EXPECT_TRUE(manager->isEndGame);
    EXPECT_EQ(Info(first).StateCharacter, StateCharacter::Win);
    second->SetTarget(false);
    EXPECT_EQ(Info(second).StateCharacter, StateCharacter::Win);
    EXPECT_FLOAT_EQ(controller->LevelSpeed(), 5) << "OnEndGame ran once";
}

TEST_F(TargetingTest, ALostTargetIsReplacedOnTheNextStep) {
    MeleeTroop* hunter = Soldier(TypePlayer::Player1, {});
    Info(hunter).priorityAttacks = {{TypePriorityAttack::Nearest, 1}};
    MeleeTroop* near = Soldier(TypePlayer::Player2, {0, 0, 3});
    MeleeTroop* far = Soldier(TypePlayer::Player2, {0, 0, 6});
    MeleeTroop* farthest = Soldier(TypePlayer::Player2, {0, 0, 9});
    hunter->OnStart();
    ASSERT_EQ(hunter->Target, near);

    // 1000 damage against the default 100 health kills near outright. The next Move must both
    // choose far, the nearest one left, and send the agent to it.
    near->TakeDamage(1000);
    hunter->Move();
    EXPECT_EQ(hunter->Target, far);
    EXPECT_TRUE(Vector3::Approximately(hunter->AgentMovement()->target, far->transform().position()));

    // Converted by a priest: it is on our side now.
    far->RemoveFromList();
    // The lists are kept by side, so the unit leaves them while it still belongs to Player2 and
    // files itself again once it is on Player1. It stays alive throughout, so Move has to drop it
    // for its side and not for its death.
    Info(far).SetTypeCharacter(TypePlayer::Player1);
    far->AddToList();
    hunter->Move();
    EXPECT_EQ(hunter->Target, farthest);
}

TEST_F(TargetingTest, InReachTheUnitTurnsStrikesAndCoolsDown) {
    MeleeTroop* hunter = Soldier(TypePlayer::Player1, {}, {.attack = 10, .speedAttack = 1});
    // The target lies on +x while the hunter starts out facing +z, so a quarter turn comes before
    // the first blow. With 1000 health it outlasts the blows of 10 landed during the run.
    MeleeTroop* target = Soldier(TypePlayer::Player2, {0.8f, 0, 0}, {.hp = 1000});
    Info(hunter).priorityAttacks = {{TypePriorityAttack::Nearest, 1}};
    hunter->OnStart();
    std::vector<int> blowFrames;
    float hp = Info(target).CurHp();
    // 240 frames are 4 s at 60 frames a second: enough for blows near frames 60 and 180, while a
    // third would fall near 300.
    for (int frame = 1; frame <= 240; ++frame) {
        hunter->Move();
        Frames(1);
        // A blow is noticed by the drop in health, so the recorded frame is the one in which
        // damage landed, not the one in which the attack began.
        if (Info(target).CurHp() < hp) {
            hp = Info(target).CurHp();
            blowFrames.push_back(frame);
        }
    }
    EXPECT_TRUE(Vector3::Approximately(hunter->transform().forward(), {1, 0, 0}, 1e-3f))
        << "faces its target";
    ASSERT_GE(blowFrames.size(), 2u);
    // Turn 0.5 s, then the blow after timeAttack 0.5 s; the next one a cool-down of 1 s later, plus
    // the turn and the delay again.
    EXPECT_NEAR(blowFrames[0], 60, 3);
    EXPECT_NEAR(blowFrames[1] - blowFrames[0], 120, 4);
}

TEST_F(TargetingTest, ARangedUnitTooCloseBacksAwayFacingItsTarget) {
    MeleeTroop* archer =
        Soldier(TypePlayer::Player1, {}, {.range = 4, .speedMove = 3}, Role::Infantry, RangeAttack::Ranged);
    MeleeTroop* target = Soldier(TypePlayer::Player2, {0, 0, 1.2f});
    archer->Target = target;
    Info(archer).StateCharacter = StateCharacter::Move;
    // Puts the archer in the middle of its cool-down, with an attack that has just started its
    // clock, so Move has to deal with the distance instead of shooting.
    archer->canAttack = false;
    archer->attacked = 2;
    archer->timeStartAttack = Time::time();
    archer->Move();

    RVOAgentMovement* agent = archer->AgentMovement();
    // The agent must not turn the archer along its path, since it walks backwards, and it does so
    // at speed 1 instead of its usual 3.
    EXPECT_FALSE(agent->enableRotation);
    EXPECT_TRUE(agent->canMove);
    EXPECT_FLOAT_EQ(agent->maxSpeed, 1);
    EXPECT_TRUE(Vector3::Approximately(agent->target, {0, 0, -5}));  // away by the reach 4 + 0.5 + 0.5
}

// Pressed into a crowd, a melee soldier may never get through to the enemy it chose: once walking
// brings it no closer, it strikes the enemy in its way. Until then it keeps its choice, and a
// fighter with a range always does.
TEST_F(TargetingTest, AMeleeSoldierHeldUpByACrowdStrikesTheEnemyInItsWay) {
    struct Case {
        const char* name;
        float range;
        bool switches;
    } cases[] = {{"melee", 0, true}, {"ranged", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeleeTroop* hunter = Soldier(TypePlayer::Player1, {}, {.range = c.range});
        // The blocker stands within melee reach and the chosen enemy far outside it, so a switch
        // can only come from giving up on the walk.
        MeleeTroop* blocker = Soldier(TypePlayer::Player2, {0, 0, 0.8f});
        MeleeTroop* chosen = Soldier(TypePlayer::Player2, {0, 0, 6});
        hunter->Target = chosen;
        Info(hunter).StateCharacter = StateCharacter::Move;
        // Nothing moves the hunter here: it stands as one wedged in a crowd.
        float switchedAt = -1;
        const float start = Time::time();
        // Ends at the first switch or after 2 s; the negative switchedAt means the hunter has not
        // switched yet.
        while (Time::time() - start < 2 && switchedAt < 0) {
            // The enemy grid is open only around Move and is closed again before the frame runs.
            manager->legion2.grid.Open();
            hunter->Move();
            manager->legion2.grid.Close();
            if (hunter->Target != chosen) switchedAt = Time::time() - start;
            Frames(1);
        }
        if (c.switches) {
            EXPECT_EQ(hunter->Target, blocker);
            EXPECT_GE(switchedAt, 0.5f);  // not at the first sight of a blocker
            EXPECT_EQ(Info(hunter).StateCharacter, StateCharacter::Attack);
        } else {
            EXPECT_EQ(hunter->Target, chosen);
            EXPECT_EQ(Info(hunter).StateCharacter, StateCharacter::Move);
        }
        // The second case places its units on the same spots, so the first case's must leave the
        // lists or the new hunter could meet them.
        for (MeleeTroop* unit : {hunter, blocker, chosen}) unit->RemoveFromList();
    }
}

}  // namespace
}  // namespace sf::test

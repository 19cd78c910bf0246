/*
 * Checks how a soldier files itself in its legion's lists and what a single blow does. The filing
 * test adds one unit at a time and compares every list against the expected set, then removes it
 * and expects them all empty. The blow tests set Target by hand and either call Attack, which
 * deals its damage at once, or RunAttack, which delays it by timeAttack. Damage depends on the
 * kinds of both units, the manager's timed bonus and the target's armour.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "UnitFixture.h"

namespace sf::test {
namespace {

using TroopTest = UnitTest;

// Pairs each list with a name for the messages. The pointers lead into `l` itself, so the legion
// must outlive the map. A list added to Legion goes unchecked here until it is entered.
std::map<std::string, std::vector<Character*>*> Lists(Legion& l) {
    return {{"troop", &l.troop},
            {"ranged", &l.ranged},
            {"melee", &l.melee},
            {"rangedSpread", &l.rangedSpread},
            {"meleeSpread", &l.meleeSpread},
            {"spread", &l.spread},
            {"priest", &l.priest},
            {"meleeInfantry", &l.meleeInfantry},
            {"rangedInfantry", &l.rangedInfantry},
            {"meleeCavalry", &l.meleeCavalry},
            {"rangedCavalry", &l.rangedCavalry}};
}

// A blast above 0 adds an infantry or cavalry unit to `spread` and to the spread list of its
// range. The priest with blast 1 and the machine with blast 3 show that other roles stay out of
// those lists.
TEST_F(TroopTest, SoldiersFileThemselvesByRoleRangeAndBlast) {
    struct Case {
        Role role;
        RangeAttack range;
        float blast;
        std::set<std::string> lists;
    } cases[] = {
        {Role::Priest, RangeAttack::Ranged, 1, {"troop", "priest", "ranged"}},
        {Role::Infantry, RangeAttack::Melee, 0, {"troop", "meleeInfantry", "melee"}},
        {Role::Infantry, RangeAttack::Melee, 1, {"troop", "meleeInfantry", "melee", "meleeSpread", "spread"}},
        {Role::Infantry, RangeAttack::Ranged, 0, {"troop", "rangedInfantry", "ranged"}},
        {Role::Infantry,
         RangeAttack::Ranged,
         2,
         {"troop", "rangedInfantry", "ranged", "rangedSpread", "spread"}},
        {Role::Cavalry, RangeAttack::Melee, 1, {"troop", "meleeCavalry", "melee", "meleeSpread", "spread"}},
        {Role::Cavalry, RangeAttack::Ranged, 0, {"troop", "rangedCavalry", "ranged"}},
        {Role::Machine, RangeAttack::Ranged, 3, {"troop"}},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(ToString(c.role)) + "/" + ToString(c.range);
        MeleeTroop* unit = Soldier(TypePlayer::Player2, {}, {.blastRadius = c.blast}, c.role, c.range);
        for (auto& [list, members] : Lists(manager->legion2)) {
            const bool expected = c.lists.count(list) > 0;
            // Comparing the count with exactly 1 or 0 catches a unit filed twice as well as one
            // filed in the wrong list.
            EXPECT_EQ(std::count(members->begin(), members->end(), unit), expected ? 1 : 0)
                << name << " " << list;
        }
        EXPECT_TRUE(manager->legion1.troop.empty()) << name;
        // Removal has to undo every filing, and it also leaves the legion empty for the next case.
        unit->RemoveFromList();
        for (auto& [list, members] : Lists(manager->legion2))
            EXPECT_TRUE(members->empty()) << name << " " << list;
    }
}

// Kind 2 counters kind 5 by half again.
class MeleeBlowTest : public UnitTest {
protected:
    // Rows are indexed by the attacker's kind and entries by the target's. Three rows cover kinds
    // 0 to 2, so an attacker of kind 7 has no row at all and must fall back to no counter bonus.
    MeleeBlowTest() {
        controller->bonusCounter.bonusCounter.resize(3);
        controller->bonusCounter.bonusCounter[2].dataCounter[5].counter = 0.5f;
    }
};

// The factors multiply: 10 attack * 1.5 counter * 1.2 bonus = 18 for the player, and 10 * 1.5 *
// 1.1 = 16.5 for the enemy. Without a counter the player deals 10 * 1.2 = 12. Armour 2 halves 18
// to 9, while armour 0 leaves the damage undivided.
TEST_F(MeleeBlowTest, BlowCarriesTheCounterFactorAndTheTimedBonusOfTheAttackersSide) {
    struct Case {
        const char* name;
        TypePlayer attackerSide;
        int attackerKind, targetKind;
        int sign;
        float targetArmor;
        float damage;
    } cases[] = {
        {"player holding the bonus", TypePlayer::Player1, 2, 5, 1, 0, 18},
        {"enemy while the player holds it", TypePlayer::Player2, 2, 5, 1, 0, 15},
        {"enemy holding the bonus", TypePlayer::Player2, 2, 5, -1, 0, 16.5f},
        {"player while the enemy holds it", TypePlayer::Player1, 2, 5, -1, 0, 15},
        {"no counter entry", TypePlayer::Player1, 2, 4, 1, 0, 12},
        {"no counter row", TypePlayer::Player1, 7, 5, 1, 0, 12},
        {"target armour divides", TypePlayer::Player1, 2, 5, 1, 2, 9},
    };
    manager->bonusDamageUser = 0.2f;
    manager->bonusDamageEnemy = 0.1f;
    for (const Case& c : cases) {
        // The sign tells who holds the timed bonus: 1 for the player, -1 for the enemy. The other
        // side's blow then carries the counter factor alone, 10 * 1.5 = 15.
        manager->sign = c.sign;
        const TypePlayer targetSide =
            c.attackerSide == TypePlayer::Player1 ? TypePlayer::Player2 : TypePlayer::Player1;
        MeleeTroop* attacker = Soldier(c.attackerSide, {}, {.id = c.attackerKind, .attack = 10});
        MeleeTroop* target =
            Soldier(targetSide, {0, 0, 1}, {.id = c.targetKind, .hp = 100, .armor = c.targetArmor});
        attacker->Target = target;
        attacker->Attack();
        EXPECT_FLOAT_EQ(100 - Info(target).CurHp(), c.damage) << c.name;
        EXPECT_EQ(attacker->attacked, 1) << c.name;
        // Attack hands the soldier back to Move as soon as the blow is dealt.
        EXPECT_EQ(Info(attacker).StateCharacter, StateCharacter::Move) << c.name;
    }
}

TEST_F(MeleeBlowTest, NoDamageToDeadOrFriendlyTargetsNorFromADeadAttacker) {
    MeleeTroop* attacker = Soldier(TypePlayer::Player1, {}, {.attack = 10});
    MeleeTroop* friendly = Soldier(TypePlayer::Player1, {0, 0, 1}, {.hp = 100});
    attacker->Target = friendly;
    attacker->Attack();
    EXPECT_FLOAT_EQ(Info(friendly).CurHp(), 100);

    // This target is alive and hostile, so only the attacker's own death can explain the missing
    // damage.
    MeleeTroop* enemy = Soldier(TypePlayer::Player2, {0, 0, 1}, {.hp = 100});
    attacker->Target = enemy;
    Info(attacker).IsDie = true;
    // A living attacker would be put back to Move by Attack; a dead one must keep the state it
    // has.
    Info(attacker).StateCharacter = StateCharacter::Lose;
    attacker->Attack();
    EXPECT_FLOAT_EQ(Info(enemy).CurHp(), 100);
    EXPECT_EQ(Info(attacker).StateCharacter, StateCharacter::Lose) << "a dead attacker's state stays";
}

// At 60 frames a second the 0.5 s delay ends at frame 30. The checks after 29 and 31 frames
// bracket it, leaving a frame of slack for rounding on either side.
TEST_F(MeleeBlowTest, TheStrikeLandsAfterTimeAttack) {
    MeleeTroop* attacker = Soldier(TypePlayer::Player1, {}, {.attack = 10});
    MeleeTroop* target = Soldier(TypePlayer::Player2, {0, 0, 1}, {.hp = 100});
    attacker->Target = target;
    attacker->timeAttack = 0.5f;
    attacker->RunAttack();
    EXPECT_EQ(Info(attacker).StateCharacter, StateCharacter::Attack);
    Frames(29);
    EXPECT_FLOAT_EQ(Info(target).CurHp(), 100);
    Frames(2);
    // Both units are of the default kind 0, which has no counter entry, so the plain 10 comes off
    // the 100.
    EXPECT_FLOAT_EQ(Info(target).CurHp(), 90);
}

}  // namespace
}  // namespace sf::test

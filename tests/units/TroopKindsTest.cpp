/*
 * Checks what sets priests, ranged soldiers, wizards and tower defenders apart from plain melee
 * soldiers. Each test builds its special unit, sets Target by hand and calls Attack directly, so
 * no walking or timing comes into play. A priest's attack moves the target between the two legions
 * and their head counts, while archers and wizards add a weapon to the manager's list. Defenders
 * are put together by hand, because they carry a plain CharacterInfo and no movement agent.
 */
#include <gtest/gtest.h>

#include "UnitFixture.h"
#include "platform/engine/ObjectPool.h"
#include "units/DefenseCharacter.h"
#include "units/Priest.h"
#include "units/RangedTroop.h"
#include "units/WatchTower.h"
#include "units/Wizard.h"
#include "units/weapons/LineWeapon.h"

namespace sf::test {
namespace {

// Adds builders for units other than MeleeTroop. Its Prepare hides the one in UnitTest, but
// Soldier is defined in the base and so keeps calling the base version; both can be mixed in one
// test.
class TroopKindsTest : public UnitTest {
protected:
    // T must be a Character component. Everything is attached before Prepare runs, because Prepare
    // looks up the info and the character on the object and dereferences them without a check.
    template <class T>
    T* Unit(TypePlayer side, Vector3 at, Role role = Role::Infantry,
            RangeAttack range = RangeAttack::Ranged) {
        GameObject* o = scene().CreateGameObject("Unit");
        o->AddComponent<TroopInfo>();
        o->AddComponent<CharacterAnimation>();
        T* unit = o->AddComponent<T>();
        o->AddComponent<RVOAgentMovement>();
        Prepare(o, side, at, {.attack = 10}, role, range);
        return unit;
    }
    // Takes only hp and attack from `stats` and fixes the range at 4; the other values given are
    // ignored. The side, role and range type are set before AddToList, which files the unit by
    // them.
    void Prepare(GameObject* o, TypePlayer side, Vector3 at, Stats stats, Role role, RangeAttack range) {
        auto* info = o->GetComponent<CharacterInfo>();
        info->Role = role;
        info->RangeAttack = range;
        info->SetTypeCharacter(side);
        o->transform().SetPosition(at);
        info->OnStart(0, RowOf({.hp = stats.hp, .attack = stats.attack, .range = 4}));
        o->GetComponent<Character>()->AddToList();
    }
    GameObject* WeaponPrefab() {
        GameObject* prefab = scene().CreateTemplate("Bolt");
        prefab->AddComponent<LineWeapon>();
        return prefab;
    }
};

TEST_F(TroopKindsTest, APriestTurnsAnEnemyToItsSide) {
    auto* priest = Unit<Priest>(TypePlayer::Player1, {0, 0, 0}, Role::Priest);
    MeleeTroop* enemy = Soldier(TypePlayer::Player2, {0, 0, 3});
    MeleeTroop* enemyComrade = Soldier(TypePlayer::Player2, {1, 0, 3});
    // Set after the soldiers are built, so the expected 6 and 4 depend on the conversion alone.
    manager->amountUserSolider = 5;
    manager->amountEnemySolider = 5;
    enemy->Target = priest;
    priest->Target = enemy;
    priest->Attack();

    EXPECT_EQ(Info(enemy).TypePlayer, TypePlayer::Player1);
    // Facing +z, the convert at z = 3 has its back to the priest at the origin.
    EXPECT_TRUE(Vector3::Approximately(enemy->transform().forward(), {0, 0, 1}));
    EXPECT_EQ(enemy->Target, nullptr);
    EXPECT_EQ(priest->Target, nullptr);
    EXPECT_EQ(manager->AmountUserSolider(), 6);
    EXPECT_EQ(manager->AmountEnemySolider(), 4);
    EXPECT_EQ(manager->legion2.troop, std::vector<Character*>{enemyComrade});
    // The priest is on this side too but fights at range, so the convert is the sole entry in the
    // melee list.
    EXPECT_EQ(manager->legion1.melee, std::vector<Character*>{enemy});

    // Its next choice is among its former comrades.
    Info(enemy).priorityAttacks = {{TypePriorityAttack::Nearest, 1}};
    enemy->OnStart();
    EXPECT_EQ(enemy->Target, enemyComrade);

    // A target already on the priest's side is left alone.
    priest->Target = enemy;
    priest->Attack();
    // Still 6: a repeated attack on a convert must not count it twice.
    EXPECT_EQ(manager->AmountUserSolider(), 6);
    EXPECT_EQ(Info(enemy).TypePlayer, TypePlayer::Player1);
}

TEST_F(TroopKindsTest, APriestConvertsSoldiersOnlyAndTheyLeaveTheirOldMarch) {
    auto* priest = Unit<Priest>(TypePlayer::Player2, {0, 0, 0}, Role::Priest);
    MeleeTroop* raider = Soldier(TypePlayer::Player1, {0, 0, 3});
    GameObject* post = scene().CreateGameObject("Post");
    // Gives the raider a march goal from its old side, so that clearing it can be observed.
    raider->WatchTower = post->AddComponent<WatchTower>();

    priest->Target = raider;
    priest->Attack();
    EXPECT_EQ(Info(raider).TypePlayer, TypePlayer::Player2);
    EXPECT_EQ(raider->WatchTower, nullptr);  // it no longer marches on its own side's defences
    EXPECT_EQ(raider->Tower, nullptr);

    // A tower defender is not a soldier: it keeps its side and its place in the roster.
    GameObject* d = scene().CreateGameObject("Defender");
    d->AddComponent<CharacterInfo>();
    d->AddComponent<CharacterAnimation>();
    auto* defender = d->AddComponent<DefenseCharacter>();
    defender->CharacterInfo()->SetTypeCharacter(TypePlayer::Player1);
    defender->CharacterInfo()->OnStart(1, RowOf({.id = 1, .hp = 100, .attack = 5, .range = 10, .speedMove = 0}));
    defender->AddToList();
    // A copy, so the comparison after the attack would show a defender removed or filed elsewhere
    // in the list.
    const auto filed = manager->legion1.defenseTroops;
    priest->Target = defender;
    priest->Attack();
    EXPECT_EQ(defender->CharacterInfo()->TypePlayer, TypePlayer::Player1);
    EXPECT_EQ(manager->legion1.defenseTroops, filed);
}

TEST_F(TroopKindsTest, ARangedSoldierShootsEvenAtATargetThatDiedMeanwhile) {
    auto* archer = Unit<RangedTroop>(TypePlayer::Player1, {0, 0, 0});
    // The muzzle is found by the name "weaponparent" among the archer's children, so the bone has
    // to exist before FineBoneWeaponParent is called.
    GameObject* bone = scene().CreateGameObject("weaponparent", &archer->transform());
    bone->transform().localPosition = {0, 1, 0};
    archer->prefabWeapon = WeaponPrefab();
    archer->FineBoneWeaponParent();
    ASSERT_EQ(archer->parentWeapon, &bone->transform());

    MeleeTroop* target = Soldier(TypePlayer::Player2, {0, 0, 5});
    archer->Target = target;
    target->TakeDamage(1000);
    // Starts from Attack so that the Move state checked below shows that Attack itself ended the
    // strike.
    archer->SetState(StateCharacter::Attack, false);
    archer->Attack();
    ASSERT_EQ(manager->weapon.size(), 1u);
    // The bone sits 1 above an archer at the origin, so its world position is (0, 1, 0), where the
    // shot must start.
    EXPECT_TRUE(Vector3::Approximately(manager->weapon.front()->transform().position(), {0, 1, 0}));
    EXPECT_EQ(Info(archer).StateCharacter, StateCharacter::Move);
}

TEST_F(TroopKindsTest, AWizardSummonsOnlyAtUnits) {
    auto* wizard = Unit<Wizard>(TypePlayer::Player1, {0, 0, 0});
    wizard->prefabWeapon = WeaponPrefab();
    MeleeTroop* target = Soldier(TypePlayer::Player2, {0, 0, 5});
    wizard->Target = target;
    wizard->Attack();
    EXPECT_EQ(manager->weapon.size(), 1u);

    wizard->Target = nullptr;
    wizard->Attack();
    // No frame runs between the casts, so the first weapon is still listed and an unchanged count
    // of 1 means that nothing was summoned without a target.
    EXPECT_EQ(manager->weapon.size(), 1u);
}

// Defenders never change sides: a priest neither picks one (the ranged shortcut, Nearest) nor
// stays on one it was left aiming at; it takes a soldier instead.
TEST_F(TroopKindsTest, APriestPassesTowerDefendersByForASoldier) {
    auto* priest = Unit<Priest>(TypePlayer::Player1, {0, 0, 0}, Role::Priest);
    Info(priest).priorityAttacks = {{TypePriorityAttack::Nearest, 1}};
    GameObject* d = scene().CreateGameObject("Defender");
    d->AddComponent<CharacterInfo>();
    d->AddComponent<CharacterAnimation>();
    auto* defender = d->AddComponent<DefenseCharacter>();
    defender->CharacterInfo()->SetTypeCharacter(TypePlayer::Player2);
    defender->CharacterInfo()->OnStart(1, RowOf({.id = 1, .hp = 100, .attack = 5, .range = 10, .speedMove = 0}));
    // At distance 1 the defender is nearer than the soldier at 5, so a Nearest search that did not
    // skip defenders would return it.
    d->transform().SetPosition({0, 0, 1});
    defender->AddToList();
    MeleeTroop* enemy = Soldier(TypePlayer::Player2, {0, 0, 5});

    priest->OnStart();
    EXPECT_EQ(priest->Target, enemy);

    // Forces the aim that OnStart refused. Attack must drop it without converting, which leaves
    // the next Move free to search again and find the soldier.
    priest->Target = defender;
    priest->Attack();
    EXPECT_EQ(Info(defender).TypePlayer, TypePlayer::Player2);
    EXPECT_EQ(priest->Target, nullptr);
    priest->Move();
    EXPECT_EQ(priest->Target, enemy);
}

}  // namespace
}  // namespace sf::test

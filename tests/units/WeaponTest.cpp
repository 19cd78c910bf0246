/*
 * Checks how weapons are aimed, whom they hurt and by how much, and how they go back to the object
 * pool. A weapon is spawned from a template, then OnStart hands it a target, an owner, a damage
 * figure and a blast radius and enters it in manager->weapon. From there a test either calls
 * DealtDamage itself, to look at the damage rules alone, or runs frames until the shot lands by
 * its own movement. Both ways end with the weapon off that list and no longer spawned. Soldiers
 * stay in the battle between the rounds of a table, so the loops take them out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "UnitFixture.h"
#include "platform/engine/ObjectPool.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "units/Tower.h"
#include "units/weapons/ContainerWeapon.h"
#include "units/weapons/FallWeapon.h"
#include "units/weapons/FlyWeapon.h"
#include "units/weapons/LineWeapon.h"
#include "units/weapons/ParticleDestroy.h"
#include "units/weapons/WeaponTarget.h"

namespace sf::test {
namespace {

// Takes the launch velocity apart into its slope, its landing height and its heading, so a wrong
// result shows which of the three is off.
TEST(FlyWeaponTest, LaunchLandsOnTheAimPoint) {
    // The launch angle is counted from the straight line to the aim point, not from the horizon.
    // In the third case that line falls 3 units over 8, about 20.56 degrees, so the shot leaves at
    // 30 - 20.56 = 9.44 degrees above level. The factor 57.29578 turns radians into degrees.
    struct Case {
        const char* name;
        Vector3 from, to;
        bool tower;
        float angleDegrees;
    } cases[] = {
        {"level shot", {0, 1, 0}, {0, 1, 10}, false, 30},
        {"level shot in a tower battle", {0, 1, 0}, {0, 1, 10}, true, 35},
        {"sideways and downhill", {0, 3, 0}, {8, 0, 0}, false, 30 - std::atan2(3.f, 8.f) * 57.29578f},
    };
    const float g = 9.81f;
    for (const Case& c : cases) {
        const Vector3 v = FlyWeapon::LaunchVelocity(c.from, c.to, g, c.tower);
        const Vector3 flat{v.x, 0, v.z};
        EXPECT_NEAR(std::atan2(v.y, flat.magnitude()) * 57.29578f, c.angleDegrees, 0.01f) << c.name;
        // Free flight: where it comes back down to the aim height.
        const Vector3 along{c.to.x - c.from.x, 0, c.to.z - c.from.z};
        // Gravity leaves the horizontal speed alone, so flight time is the ground distance divided
        // by it.
        const float h = along.magnitude();
        const float time = h / flat.magnitude();
        // For the level shot v.y is about 5.32 and the ground speed 9.22, so 10 units take 1.085
        // s. The climb of 5.77 and the drop of 5.77 cancel, and the shot is back at height 1.
        EXPECT_NEAR(c.from.y + v.y * time - 0.5f * g * time * time, c.to.y, 1e-3f) << c.name;
        EXPECT_NEAR(Vector3::Angle(flat, along), 0, 0.01f) << c.name;
    }
    // On level ground the speed is sqrt(g * h / sin(2 * angle)), here sqrt(98.1 / 0.866) = 10.64.
    EXPECT_NEAR(FlyWeapon::LaunchVelocity({0, 1, 0}, {0, 1, 10}, g, false).magnitude(), 10.64f, 0.01f);
}

// Kind 1 counters kind 3 twice over; weapons are spawned through the pool as in a battle.
class WeaponTest : public UnitTest {
protected:
    WeaponTest() {
        // Index 1 has to exist before its dataCounter can be written, hence two slots. A counter
        // of 2 adds to the plain hit, so kind 1 deals 1 + 2 = 3 times its damage to kind 3.
        controller->bonusCounter.bonusCounter.resize(2);
        controller->bonusCounter.bonusCounter[1].dataCounter[3].counter = 2;
    }

    // Makes a new template on every call and returns the component of the spawned instance, not
    // the template's own. A test that wants the pool to hand back an earlier instance must keep
    // one prefab and spawn from it twice, as the container test does.
    template <class W>
    W* SpawnWeapon(Vector3 at) {
        GameObject* prefab = scene().CreateTemplate("Weapon");
        prefab->AddComponent<W>();
        return ObjectPool::Instance().Spawn(*prefab, at, Quaternion::identity())->template GetComponent<W>();
    }
};

// Calls DealtDamage directly with a blast radius of 2 around the origin, so only distance, side
// and kind decide who is hurt.
TEST_F(WeaponTest, SplashHurtsEveryLivingEnemyInReachByItsOwnCounter) {
    MeleeTroop* owner = Soldier(TypePlayer::Player1, {0, 0, -10}, {.id = 1});
    MeleeTroop* near = Soldier(TypePlayer::Player2, {1, 0, 0}, {.id = 3, .hp = 100});
    // Stands at exactly the blast radius and must still be hurt, so the reach includes its edge.
    // Its kind has no counter set, which leaves the factor at 1.
    MeleeTroop* edge = Soldier(TypePlayer::Player2, {0, 0, 2}, {.id = 0, .hp = 100});
    MeleeTroop* outside = Soldier(TypePlayer::Player2, {2.5f, 0, 0}, {.id = 3, .hp = 100});
    MeleeTroop* friendly = Soldier(TypePlayer::Player1, {0, 0, 1}, {.id = 3, .hp = 100});
    // With these two values a hit is scaled by 1 + 0.5. The near soldier loses 10 * 3 * 1.5 = 45
    // and the one on the edge 10 * 1.5 = 15.
    manager->sign = 1;
    manager->bonusDamageUser = 0.5f;

    auto* weapon = SpawnWeapon<LineWeapon>({0, 0, 0});
    weapon->OnStart(outside, owner, 10, 2);
    ASSERT_EQ(manager->weapon.size(), 1u);
    weapon->DealtDamage();

    EXPECT_FLOAT_EQ(Info(near).CurHp(), 100 - 10 * 3 * 1.5f);
    EXPECT_FLOAT_EQ(Info(edge).CurHp(), 100 - 10 * 1.5f);
    EXPECT_FLOAT_EQ(Info(outside).CurHp(), 100) << "the target itself is out of the blast";
    EXPECT_FLOAT_EQ(Info(friendly).CurHp(), 100);
    EXPECT_TRUE(manager->weapon.empty());
    EXPECT_FALSE(ObjectPool::Instance().IsSpawned(weapon->gameObject()));
}

// Runs one direct blow per case with a second enemy half a unit away, who must stay at full health
// each time. In the tower case that holds in spite of a blast radius of 2.
TEST_F(WeaponTest, SingleTargetRulesByBattleKindAndOwner) {
    struct Case {
        const char* name;
        bool towerBattle;
        bool ownerDead;
        bool targetDead;
        float blast;
        float damage;
    } cases[] = {
        {"plain battle takes the bonus", false, false, false, 0, 10 * 3 * 1.5f},
        {"tower battle: no bonus and no splash", true, false, false, 2, 10 * 3},
        {"a dead owner's weapon does nothing", false, true, false, 0, 0},
        {"a dead target takes nothing", false, false, true, 0, 0},
    };
    GameObject* towerObject = scene().CreateGameObject("Tower");
    auto* tower = towerObject->AddComponent<Tower>();
    manager->sign = 1;
    manager->bonusDamageUser = 0.5f;
    for (const Case& c : cases) {
        // A tower set on the manager is what makes this a tower battle. It switches off the 1.5
        // bonus but not the counter, so the hit is 30 instead of 45.
        manager->tower = c.towerBattle ? tower : nullptr;
        MeleeTroop* owner = Soldier(TypePlayer::Player1, {0, 0, -10}, {.id = 1});
        MeleeTroop* target = Soldier(TypePlayer::Player2, {0, 0, 0}, {.id = 3, .hp = 100});
        MeleeTroop* bystander = Soldier(TypePlayer::Player2, {0.5f, 0, 0}, {.id = 3, .hp = 100});
        auto* weapon = SpawnWeapon<LineWeapon>({0, 0, 0});
        weapon->OnStart(target, owner, 10, c.blast);
        // The deaths are set after OnStart, so they happen while the weapon is already under way.
        // It must still be recycled, or it would stay spawned with nobody to hit.
        Info(owner).IsDie = c.ownerDead;
        Info(target).IsDie = c.targetDead;
        weapon->DealtDamage();
        EXPECT_FLOAT_EQ(100 - Info(target).CurHp(), c.damage) << c.name;
        EXPECT_FLOAT_EQ(Info(bystander).CurHp(), 100) << c.name;
        EXPECT_FALSE(ObjectPool::Instance().IsSpawned(weapon->gameObject()))
            << c.name << ": recycled all the same";
        Info(owner).IsDie = false;
        // The next round puts new enemies on the same spots, so this round's are taken off the
        // list first.
        target->RemoveFromList();
        bystander->RemoveFromList();
    }
}

// Each kind travels its own way and lands once on its target, within its own time: the arrow
// flies under gravity (8.5 units at roughly 8 units per second along the ground), the falling
// weapon drops from 15 units up in 0.75 s, the line weapon slides at its speed, the arrow rain
// drops its arrows from above. Then the target has taken the owner's blow and the shot is back in
// the pool and off the battle's list.
TEST_F(WeaponTest, EachKindLandsOnItsTargetInItsOwnTime) {
    // Has to exist while the frames run, because the arrow's flight depends on its Rigidbody.
    PhysicsWorld world(engine);
    struct Case {
        const char* name;
        Vector3 ownerAt, targetAt;
        // Each kind needs its own prefab set-up, so the table stores a maker. The concrete weapon
        // pointers convert to WeaponGeneral*, which lets one loop drive them all.
        std::function<WeaponGeneral*()> make;
        std::optional<Vector3> startsAt;  // where the shot is put when it starts, when it sets that itself
        int earliest, latest;             // frames until it lands
    };
    auto arrow = [this] {
        GameObject* prefab = scene().CreateTemplate("Arrow");
        prefab->AddComponent<Rigidbody>()->isKinematic = true;
        prefab->AddComponent<WeaponTarget>();
        return ObjectPool::Instance().Spawn(*prefab, {0, 1, 0}, Quaternion::identity())->GetComponent<WeaponTarget>();
    };
    auto line = [this] {
        auto* weapon = SpawnWeapon<LineWeapon>({0, 0, 0});
        // At speed 6 the 4 units of the line case take about 0.67 s, or 40 frames at 60 a second,
        // inside its window of 21 to 60.
        weapon->speed = 6;
        return weapon;
    };
    auto rain = [this] {
        GameObject* prefab = scene().CreateTemplate("Rain");
        prefab->AddComponent<ContainerWeapon>()->prefabChild = scene().CreateTemplate("Arrow");
        return ObjectPool::Instance().Spawn(*prefab)->GetComponent<ContainerWeapon>();
    };
    const Case cases[] = {
        {"arrow", {0, 0, 0}, {3, 0, 8}, arrow, std::nullopt, 41, 89},
        {"falling", {0, 0, -10}, {2, 0, 6}, [this] { return SpawnWeapon<FallWeapon>({0, 0, 0}); },
         Vector3{2, 15, 4}, 45, 46},
        {"line", {0, 0, 0}, {4, 0, 0}, line, std::nullopt, 21, 60},
        {"arrow rain", {0, 0, -10}, {0, 0, 6}, rain, Vector3{0, 15, 1}, 30, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeleeTroop* owner = Soldier(TypePlayer::Player1, c.ownerAt, {.attack = 10});
        MeleeTroop* target = Soldier(TypePlayer::Player2, c.targetAt, {.hp = 100});
        WeaponGeneral* weapon = c.make();
        weapon->OnStart(target, owner, 10, 0);
        if (c.startsAt) {
            EXPECT_TRUE(Vector3::Approximately(weapon->transform().position(), *c.startsAt));
        }
        EXPECT_EQ(manager->weapon, std::vector<GameObject*>{&weapon->gameObject()});
        // Counts frames up to the first loss of health. The cap of 300 lies far above the largest
        // allowed count, 89.
        const int frames = FramesUntil([&] { return Info(target).CurHp() < 100; }, 300);
        EXPECT_GE(frames, c.earliest);
        EXPECT_LE(frames, c.latest);
        // Two more frames give a second hit the chance to show: one blow leaves 100 - 10 = 90, two
        // would leave 80.
        Frames(2);
        EXPECT_FLOAT_EQ(Info(target).CurHp(), 90);
        EXPECT_FALSE(ObjectPool::Instance().IsSpawned(weapon->gameObject()));
        EXPECT_TRUE(manager->weapon.empty());
        // Out of the way of the next case's shot.
        owner->RemoveFromList();
        target->RemoveFromList();
    }
}

// Fires the same container twice and expects the second shot to reuse both the container and its
// arrows.
TEST_F(WeaponTest, APooledArrowContainerReusesItsArrows) {
    GameObject* arrow = scene().CreateTemplate("Arrow");
    GameObject* prefab = scene().CreateTemplate("Rain");
    prefab->AddComponent<ContainerWeapon>()->prefabChild = arrow;
    MeleeTroop* owner = Soldier(TypePlayer::Player1, {0, 0, -10}, {.attack = 10});
    MeleeTroop* target = Soldier(TypePlayer::Player2, {0, 0, 6}, {.hp = 100});

    auto* rain = ObjectPool::Instance().Spawn(*prefab)->GetComponent<ContainerWeapon>();
    rain->OnStart(target, owner, 10, 0);
    ASSERT_EQ(rain->listChild.size(), 25u);
    // A copy, because the second OnStart works on the same container and could change its list.
    // Comparing with the copy checks the same pointers in the same order.
    const std::vector<GameObject*> arrows = rain->listChild;
    EXPECT_TRUE(Vector3::Approximately(rain->transform().position(), {0, 15, 1}));
    Frames(45);
    EXPECT_FLOAT_EQ(Info(target).CurHp(), 90);
    EXPECT_FALSE(ObjectPool::Instance().IsSpawned(rain->gameObject()));

    auto* again = ObjectPool::Instance().Spawn(*prefab)->GetComponent<ContainerWeapon>();
    // The rest only means something if the pool gave back the very same container, so the test
    // stops here if it did not.
    ASSERT_EQ(again, rain);
    again->OnStart(target, owner, 10, 0);
    EXPECT_EQ(again->listChild, arrows);
    EXPECT_TRUE(Vector3::Approximately(arrows.front()->transform().position(), {0, 15, 1}));
}

// The container starts 15 units up, so a radius of 2 measured from there would reach nobody. The
// soldier 1 unit from the target is hurt and the one 8 units away is not.
TEST_F(WeaponTest, AnArrowRainSplashesWhereItsArrowsLand) {
    GameObject* prefab = scene().CreateTemplate("Rain");
    prefab->AddComponent<ContainerWeapon>()->prefabChild = scene().CreateTemplate("Arrow");
    MeleeTroop* owner = Soldier(TypePlayer::Player1, {0, 0, -10}, {.attack = 10});
    MeleeTroop* target = Soldier(TypePlayer::Player2, {0, 0, 6}, {.hp = 100});
    MeleeTroop* beside = Soldier(TypePlayer::Player2, {1, 0, 6}, {.hp = 100});
    MeleeTroop* far = Soldier(TypePlayer::Player2, {8, 0, 6}, {.hp = 100});

    auto* rain = ObjectPool::Instance().Spawn(*prefab)->GetComponent<ContainerWeapon>();
    rain->OnStart(target, owner, 10, 2);  // the container hangs 15 units up; the splash is on the ground
    Frames(45);
    EXPECT_FLOAT_EQ(Info(target).CurHp(), 90);
    EXPECT_FLOAT_EQ(Info(beside).CurHp(), 90);
    EXPECT_FLOAT_EQ(Info(far).CurHp(), 100);
}

// With start and aim point equal there is no direction and no distance to work from, so the
// expected answer is a zero velocity.
TEST(FlyWeaponTest, ALaunchOntoItsOwnSpotHasNoFlight) {
    const Vector3 v = FlyWeapon::LaunchVelocity({2, 1, 2}, {2, 1, 2}, 9.81f, false);
    EXPECT_EQ(v, Vector3::zero());
}

TEST_F(WeaponTest, EffectsGoBackToThePoolAfterTheirLife) {
    GameObject* prefab = scene().CreateTemplate("Spark");
    prefab->AddComponent<ParticleDestroy>()->timeLife = 0.5f;
    GameObject* spark = ObjectPool::Instance().Spawn(*prefab);
    // At 60 frames a second 29 frames are 0.483 s, just short of the half second, and 31 are 0.517
    // s, just past it. Frame 30 falls on the limit itself and is left unchecked.
    Frames(29);
    EXPECT_TRUE(ObjectPool::Instance().IsSpawned(*spark));
    Frames(2);
    EXPECT_FALSE(ObjectPool::Instance().IsSpawned(*spark));
}

}  // namespace
}  // namespace sf::test

/*
 * Follows the field's looks from their data file to the effects seen in play. The plain tests load
 * the shipped file, spoil copies of it, and check prop places and the cell marking. The fixture's
 * tests build the weapon templates, then fire shots, drop coins and attach unit effects. Shots and
 * coins come from the object pool, so what an object keeps from an earlier use matters, and tests
 * that step frames through a flight or fall create a PhysicsWorld first.
 */
#include "scenes/FieldLooks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <tuple>

#include "platform/core/Json.h"
#include "platform/engine/ObjectPool.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Bitmap.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "scenes/GameScene.h"
#include "scenes/Scenery.h"
#include "scenes/WeaponTemplates.h"
#include "support/ScratchDir.h"
#include "ui/CoinEffect.h"
#include "units/Priest.h"
#include "units/UnitFixture.h"
#include "units/weapons/ContainerWeapon.h"
#include "units/weapons/FallWeapon.h"
#include "units/weapons/LineWeapon.h"
#include "units/weapons/WeaponExplosion.h"
#include "units/weapons/WeaponTarget.h"

namespace sf {
namespace {

const std::filesystem::path kAssets = SQUADFORGE_ASSET_DIR;

TEST(FieldLooksTest, TheFourSceneriesDifferInGroundAndAir) {
    std::vector<DataError> errors;
    std::optional<FieldLooks> looks = FieldLooks::Load(kAssets, errors);
    ASSERT_TRUE(looks) << (errors.empty() ? "" : errors[0].ToString());
    std::set<std::tuple<float, float, float>> grounds, skies, fogs;
    for (const SceneryLook& s : looks->sceneries) {
        grounds.insert({s.ground.r, s.ground.g, s.ground.b});
        skies.insert({s.environment.clearColor.r, s.environment.clearColor.g, s.environment.clearColor.b});
        fogs.insert({s.environment.fogColor.r, s.environment.fogColor.g, s.environment.fogColor.b});
        EXPECT_FALSE(s.props.empty()) << s.name;
    }
    // A set drops repeats, so two sceneries with the same ground colour would leave only three
    // entries here.
    EXPECT_EQ(grounds.size(), 4u);
    EXPECT_EQ(skies.size(), 4u);
    EXPECT_EQ(fogs.size(), 4u);
}

TEST(FieldLooksTest, ABrokenValueNamesItsRecordAndKey) {
    // Read once and copied for each case, so the damage done by one case never reaches the next.
    const Json good = *ReadJsonFile(kAssets / FieldLooks::kFile);
    // An empty `record` means the fault belongs to the file as a whole, such as a wrong number of
    // sceneries. A missing effect has no record to name either, so its field carries the path
    // `effects.towerDust`, while a key missing inside a record is reported with that record.
    struct Case {
        const char* name;
        std::function<void(Json&)> spoil;
        const char* record;
        const char* field;
    } cases[] = {
        {"colour", [](Json& j) { j["sceneries"][1]["sky"] = "blue"; }, "scenery 1", "sky"},
        {"prop kind", [](Json& j) { j["sceneries"][2]["props"][0]["kind"] = "palm"; }, "scenery 2 prop 0",
         "kind"},
        {"prop count", [](Json& j) { j["sceneries"][0]["props"][1]["count"] = -3; }, "scenery 0 prop 1",
         "count"},
        {"fog range", [](Json& j) { j["sceneries"][3]["fogEnd"] = 10; }, "scenery 3", "fogEnd"},
        {"scenery count", [](Json& j) { j["sceneries"].erase(3); }, "", "sceneries"},
        {"effect", [](Json& j) { j["effects"]["strike"]["startLifetime"] = 0; }, "effect strike",
         "startLifetime"},
        // The file is the only source of sceneries and effects: nothing is filled in for them.
        {"missing effect", [](Json& j) { j["effects"].erase("towerDust"); }, "", "effects.towerDust"},
        {"missing scenery key", [](Json& j) { j["sceneries"][2].erase("sky"); }, "scenery 2", "sky"},
        {"missing effect key", [](Json& j) { j["effects"]["explosion"].erase("startColor"); },
         "effect explosion", "startColor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ScratchDir dir;
        // An output stream does not create folders, so the one for the data file has to exist
        // before the write.
        std::filesystem::create_directories(dir.path() / "data");
        Json spoilt = good;
        c.spoil(spoilt);
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before Load reads it.
        std::ofstream(dir.path() / FieldLooks::kFile) << spoilt.dump();
        std::vector<DataError> errors;
        EXPECT_FALSE(FieldLooks::Load(dir.path(), errors));
        // One fault must give one error, not a chain of them. The ASSERT also guards the reads of
        // `errors[0]` below.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].file, FieldLooks::kFile);
        EXPECT_EQ(errors[0].record, c.record);
        EXPECT_EQ(errors[0].field, c.field);
    }
}

TEST(FieldLooksTest, PropsStandOutsideThePlayAreaTheSameEveryRun) {
    // Centre and size, not two corners: x runs from -8 to 8 and z from -8 to 22.
    const FieldBox area{{0, 0, 7}, {16, 0, 30}};
    SceneryLook look;
    look.seed = 5;
    const std::vector<Vector3> places = Scenery::PropPlaces(look, area, 60, 3);
    ASSERT_EQ(places.size(), 60u);
    // The same arguments must give the same places, so the result may not depend on earlier calls.
    EXPECT_EQ(places, Scenery::PropPlaces(look, area, 60, 3));
    EXPECT_NE(places, Scenery::PropPlaces(look, area, 60, 4)) << "each prop kind has its own places";
    for (const Vector3& p : places) {
        // A place beyond the far end can share the area's x range and still be outside, so only
        // being within the margin on both axes counts as a failure.
        const bool insideX = std::abs(p.x - area.center.x) <= area.size.x / 2 + Scenery::kPropMargin;
        const bool insideZ = std::abs(p.z - area.center.z) <= area.size.z / 2 + Scenery::kPropMargin;
        EXPECT_FALSE(insideX && insideZ) << p.x << ", " << p.z;
    }
}

TEST(FieldLooksTest, TheCellMarkingIsAWhiteRoundedSquare) {
    const Bitmap& marking = *FieldLooks::CellMarking();
    ASSERT_FALSE(marking.empty());
    EXPECT_EQ(marking.GetPixel(0, 0).a, 0) << "rounded corner";
    EXPECT_EQ(marking.GetPixel(marking.width - 1, marking.height - 1).a, 0);
    // Channels run from 0 to 1 here. The middle may be partly see-through, but it must be visible,
    // while the rim four pixels in from the edge is fully opaque.
    const Color middle = marking.GetPixel(marking.width / 2, marking.height / 2);
    EXPECT_GT(middle.a, 0.3f);
    EXPECT_EQ(middle.r, 1);
    EXPECT_EQ(marking.GetPixel(marking.width / 2, 4).a, 1) << "a bright rim";
}

// Weapons spawned from the real templates, as soldiers fire them.
class WeaponLookTest : public test::UnitTest {
protected:
    WeaponLookTest() {
        std::vector<DataError> errors;
        std::optional<FieldLooks> shipped = FieldLooks::Load(kAssets, errors);
        // The coin tests build their template from these looks through FieldLooks::Current().
        if (shipped) FieldLooks::SetCurrent(std::move(*shipped));
    }

    // Takes a shot from the pool and starts it at once with its target and owner. W may be a base
    // class such as WeaponGeneral, which lets one loop fire several kinds. The template must carry
    // a W, because the component is used without a check, and the pooled object goes on owning the
    // pointer returned.
    template <class W>
    W* Fire(const char* className, Character* target, Character* owner) {
        GameObject* shot =
            ObjectPool::Instance().Spawn(*weapons.Get(className), {0, 0, 0}, Quaternion::identity());
        auto* weapon = shot->GetComponent<W>();
        weapon->OnStart(target, owner, 1, 0);
        return weapon;
    }

    // The base fixture is constructed before this member, so its scene is already there to hold
    // the templates.
    WeaponTemplates weapons{scene()};
};

TEST_F(WeaponLookTest, EveryWeaponShowsItsShot) {
    for (const char* name :
         {"WeaponTarget", "WeaponExplosion", "FallWeapon", "LineWeapon", "ContainerWeapon"}) {
        SCOPED_TRACE(name);
        const GameObject& weapon = *weapons.Get(name);
        const GameObject* shown = &weapon;
        // For the container the picture to check is that of the child it rains down, so the test
        // looks at `prefabChild` instead of the container.
        if (auto* rain = weapon.GetComponent<ContainerWeapon>()) shown = rain->prefabChild;
        ASSERT_NE(shown, nullptr);
        const auto renderers = shown->GetComponentsInChildren<MeshRenderer>(true);
        ASSERT_FALSE(renderers.empty());
        EXPECT_NE(renderers[0]->mesh, nullptr);
        EXPECT_FALSE(renderers[0]->mesh->vertices.empty());
    }
    EXPECT_NE(weapons.Get("WeaponTarget")->GetComponent<WeaponTarget>()->trailRenderer, nullptr);
    EXPECT_NE(weapons.Get("LineWeapon")->GetComponent<LineWeapon>()->trailRenderer, nullptr);
    // Shells and fireballs burst; the fireball burns on its way down.
    for (GameObject* effect :
         {weapons.Get("WeaponExplosion")->GetComponent<WeaponExplosion>()->prefabExplosion,
          weapons.Get("FallWeapon")->GetComponent<FallWeapon>()->prefabExplosion}) {
        ASSERT_NE(effect, nullptr);
        EXPECT_NE(effect->GetComponent<ParticleSystem>(), nullptr);
    }
    // The burning belongs to the fireball's first child, so moving another child to the front
    // would break this lookup.
    EXPECT_NE(weapons.Get("FallWeapon")->transform().GetChild(0)->gameObject().GetComponent<ParticleSystem>(),
              nullptr);
}

TEST_F(WeaponLookTest, ShotsWearTheirOwnersSide) {
    MeleeTroop* blue = Soldier(TypePlayer::Player1, {0, 0, 0});
    MeleeTroop* red = Soldier(TypePlayer::Player2, {0, 0, 10});
    for (const char* name : {"WeaponTarget", "WeaponExplosion", "LineWeapon"}) {
        SCOPED_TRACE(name);
        auto* fromBlue = Fire<WeaponGeneral>(name, red, blue);
        auto* fromRed = Fire<WeaponGeneral>(name, blue, red);
        ASSERT_NE(fromBlue->rend, nullptr);
        // The side picks the material by index: 0 for Player1 and 1 for Player2.
        EXPECT_EQ(fromBlue->rend->material, fromBlue->materialWeapons[0]);
        EXPECT_EQ(fromRed->rend->material, fromRed->materialWeapons[1]);
        // Two separate materials could still look alike, so the colours are compared as well.
        EXPECT_NE(fromBlue->rend->material.color, fromRed->rend->material.color);
    }
    auto* rain = Fire<ContainerWeapon>("ContainerWeapon", blue, red);
    // The count is settled first, since the loop below would pass without checking anything if the
    // list were empty.
    ASSERT_EQ(rain->listChild.size(), 25u);
    for (GameObject* arrow : rain->listChild) {
        EXPECT_EQ(arrow->GetComponent<MeshRenderer>()->material, rain->materialWeapons[1]);
    }
}

TEST_F(WeaponLookTest, AReusedShotStartsWithoutItsOldTrail) {
    MeleeTroop* owner = Soldier(TypePlayer::Player1, {0, 0, 0});
    PhysicsWorld world(engine);
    // Far off to the side, so the bolt (whose step goes by the distance across) stays in flight.
    MeleeTroop* target = Soldier(TypePlayer::Player2, {30, 0, 40});
    for (const char* name : {"LineWeapon", "WeaponTarget"}) {
        SCOPED_TRACE(name);
        auto* shot = Fire<WeaponGeneral>(name, target, owner);
        TrailRenderer* trail = shot->GetComponent<TrailRenderer>();
        // The trail needs frames of flight to gather points. Without them the check after the
        // second start would pass on a trail that had never been drawn.
        Frames(10);
        ASSERT_GT(trail->points().size(), 1u) << "the flight drew a trail";
        // Starting the same object again, with no return to the pool in between, shows that
        // OnStart itself clears the trail.
        shot->OnStart(target, owner, 1, 0);
        EXPECT_TRUE(trail->points().empty());
    }
}

TEST_F(WeaponLookTest, MeleeSoldiersStrikeSparksAndPriestsConvertWithAGlow) {
    GameObject* melee = SoldierTemplate();
    // One call serves both kinds of unit: here it fills the melee troop's `prefabAttack`, and
    // further down the priest's `effectConversations`.
    weapons.AttachUnitEffects(*melee);
    GameObject* sparks = melee->GetComponent<MeleeTroop>()->prefabAttack;
    ASSERT_NE(sparks, nullptr);
    EXPECT_NE(sparks->GetComponent<ParticleSystem>(), nullptr);
    GameObject* priest = scene().CreateTemplate("Priest");
    priest->AddComponent<TroopInfo>();
    priest->AddComponent<Priest>();
    weapons.AttachUnitEffects(*priest);
    // The order matters, because the priest's list is compared element by element with effect 0
    // first. The two must be separate objects and also differ in colour.
    const std::vector<GameObject*> glows = {weapons.ConversionEffect(0), weapons.ConversionEffect(1)};
    EXPECT_EQ(priest->GetComponent<Priest>()->effectConversations, glows);
    EXPECT_NE(weapons.ConversionEffect(0), weapons.ConversionEffect(1));
    EXPECT_NE(weapons.ConversionEffect(0)->GetComponent<ParticleSystem>()->startColor,
              weapons.ConversionEffect(1)->GetComponent<ParticleSystem>()->startColor);
}

TEST_F(WeaponLookTest, ADroppedCoinBouncesSpinsAndLeavesAfterItsTime) {
    PhysicsWorld world(engine);
    // The field's ground: its top at y = 0.
    GameObject* ground = scene().CreateGameObject("Ground");
    // The box is 0.1 high and centred at -0.05, so it reaches from -0.1 up to 0.
    ground->transform().localPosition = Vector3(0, -0.05f, 0);
    ground->AddComponent<BoxCollider>()->size = Vector3(20, 0.1f, 20);
    GameObject* prefab = GameScene::BuildCoinTemplate(scene(), FieldLooks::Current());
    ASSERT_NE(prefab->GetComponent<MeshRenderer>(), nullptr);
    // Dropped where the soldier stood, on the ground.
    GameObject* coin = ObjectPool::Instance().Spawn(*prefab, {0, 0, 0}, Quaternion::identity());
    // Starting the coin also enters it in the manager's list. The end of the test checks that it
    // leaves both that list and the pool's spawned objects.
    coin->GetComponent<CoinEffect>()->OnStartCampaign({0.5f, 5, -0.3f}, {12, 0, 11});
    EXPECT_EQ(manager->coinIngame, std::vector<GameObject*>{coin});

    const Rigidbody& body = *coin->GetComponent<Rigidbody>();
    // Each flag stays set once its moment has been seen. A bounce counts only after a fall faster
    // than 1, so upward speed from the throw is not mistaken for one.
    bool fell = false, bounced = false, spun = false;
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        fell = fell || body.velocity.y < -1;
        bounced = bounced || (fell && body.velocity.y > 0.5f);
        spun = spun || body.angularVelocity.magnitude() > 1;
    }
    EXPECT_TRUE(bounced);
    EXPECT_TRUE(spun);
    EXPECT_NEAR(coin->transform().position().y, 0.1f, 0.15f) << "lies on the ground";

    // The loop above has used 120 frames, or 2 seconds, so only the rest of the lifetime is
    // stepped. The 5 extra frames keep the check clear of the exact end.
    Frames(static_cast<int>((CoinEffect::kLifetime - 2) * 60) + 5);
    EXPECT_FALSE(ObjectPool::Instance().IsSpawned(*coin));
    EXPECT_TRUE(manager->coinIngame.empty());
}

// Nobody sees a headless run's coins: they lie where they fell, for the same time.
TEST_F(WeaponLookTest, AHeadlessCoinLiesStillAndLeavesAfterItsTime) {
    PhysicsWorld world(engine);
    // Set before the coin is spawned and started, so the whole of its life is run without
    // presentation.
    engine.SetSkipPresentation(true);
    GameObject* prefab = GameScene::BuildCoinTemplate(scene(), FieldLooks::Current());
    GameObject* coin = ObjectPool::Instance().Spawn(*prefab, {1, 0, 2}, Quaternion::identity());
    coin->GetComponent<CoinEffect>()->OnStartCampaign({0.5f, 5, -0.3f}, {12, 0, 11});
    EXPECT_EQ(manager->coinIngame, std::vector<GameObject*>{coin});
    Frames(60);
    // The start values are those of the bouncing coin, yet the position must be exactly where it
    // was spawned.
    EXPECT_EQ(coin->transform().position(), Vector3(1, 0, 2));
    // One second has already gone by in the 60 frames above.
    Frames(static_cast<int>((CoinEffect::kLifetime - 1) * 60) + 5);
    EXPECT_FALSE(ObjectPool::Instance().IsSpawned(*coin));
    EXPECT_TRUE(manager->coinIngame.empty());
}

}  // namespace
}  // namespace sf

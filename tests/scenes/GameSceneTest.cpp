#include "scenes/GameScene.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "army/GroundController.h"
#include "army/GroundUnit.h"
#include "battle/EnvironmentManager.h"
#include "battle/Manager.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Json.h"
#include "platform/loading/SceneLoader.h"
#include "platform/navigation/PathService.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/BattleSim.h"
#include "scenes/FieldLooks.h"
#include "scenes/GameRuntime.h"
#include "scenes/LoadingManager.h"
#include "scenes/LoadingWidgets.h"
#include "state/GameController.h"
#include "support/ScratchDir.h"
#include "units/CameraManager.h"
#include "units/Character.h"
#include "units/RVOAgentMovement.h"
#include "units/RangedTroop.h"
#include "units/Tower.h"
#include "units/TroopInfo.h"
#include "units/WatchTower.h"
#include "units/Wizard.h"

namespace sf {
namespace {

const std::filesystem::path kAssets = SQUADFORGE_ASSET_DIR;

// The fixed seed and language make each load start alike. On failure the result is null and
// `errors` says why.
std::unique_ptr<GameRuntime> Start(const std::filesystem::path& assets, const std::filesystem::path& save,
                                   std::vector<std::string>& errors) {
    GameRuntime::Options options;
    options.assetRoot = assets;
    options.saveDir = save;
    options.seed = 1;
    options.systemLanguage = "en";
    return GameRuntime::Create(options, errors);
}

TEST(GameSceneTest, TheLoadedFieldFacesTheTwoGridsAcrossTheStrip) {
    testing::ScratchDir save;
    std::vector<std::string> errors;
    auto runtime = Start(kAssets, save.path(), errors);
    ASSERT_NE(runtime, nullptr);
    std::string why;
    ASSERT_TRUE(BattleSim::LoadGame(*runtime, std::nullopt, std::nullopt, why)) << why;
    const Manager& manager = *runtime->manager();

    for (const GroundController* grid : {manager.groundController1, manager.groundController2}) {
        for (int i = 0; i < GroundController::kCells; ++i) {
            const GroundUnit* cell = grid->groundUnits[static_cast<size_t>(i)];
            ASSERT_NE(cell, nullptr);
            // A cell's ID is its index in the grid, and the same index finds its sprite and
            // collider in the two lists beside it.
            EXPECT_EQ(cell->ID, i);
            EXPECT_TRUE(cell->CompareTag("SquadPosition"));
            EXPECT_NE(grid->spriteRenderers[static_cast<size_t>(i)], nullptr);
            EXPECT_NE(grid->boxColliders[static_cast<size_t>(i)], nullptr);
        }
    }
    // Row 0 of each grid is its front row: the player's lies nearest the strip from below, the
    // enemy's from above, and column 0 of one faces column 6 of the other.
    const float strip = manager.obstacleStripCenter.z;
    auto z = [](const GroundController* g, int i) {
        return g->groundUnits[static_cast<size_t>(i)]->transform().position().z;
    };
    auto x = [](const GroundController* g, int i) {
        return g->groundUnits[static_cast<size_t>(i)]->transform().position().x;
    };
    // A row has seven cells, so cell 42 is column 0 of row 6. Together these four checks put the z
    // order as player's row 6, player's row 0, the strip, enemy's row 0, enemy's row 6.
    EXPECT_LT(z(manager.groundController1, 42), z(manager.groundController1, 0));
    EXPECT_LT(z(manager.groundController1, 0), strip - manager.obstacleStripSize.z / 2);
    EXPECT_GT(z(manager.groundController2, 0), strip + manager.obstacleStripSize.z / 2);
    EXPECT_LT(z(manager.groundController2, 0), z(manager.groundController2, 42));
    // The grids are turned to face each other, so their columns run in opposite directions. The
    // tolerance allows for rounding in the positions.
    EXPECT_NEAR(x(manager.groundController1, 0), x(manager.groundController2, 6), 1e-4f);

    EXPECT_EQ(manager.barriers.size(), 3u);
    EXPECT_EQ(manager.posSpawnWatchTowers.size(), 2u);
    EXPECT_EQ(manager.troop1->position(), Vector3(0, 0, 0));
    EXPECT_NE(runtime->gameController().squadPrefab, nullptr);
    // Loading does not end before the path graph can be used, so a battle may start straight away.
    EXPECT_TRUE(runtime->pathService()->canPlayGame);
}

TEST(GameSceneTest, EverySoldierTemplateIsAUnitAndShootersCarryWeapons) {
    testing::ScratchDir save;
    std::vector<std::string> errors;
    auto runtime = Start(kAssets, save.path(), errors);
    ASSERT_NE(runtime, nullptr);
    const auto& settings = runtime->designData().soldierTemplates.templates;
    const auto& templates = runtime->gameController().troopPrefabs;
    // Settings and templates are both listed by kind, so the class name at an index describes the
    // template at that index.
    for (size_t kind = 0; kind < templates.size(); ++kind) {
        SCOPED_TRACE(templates[kind]->name);
        const GameObject& troop = *templates[kind];
        ASSERT_NE(troop.GetComponent<Character>(), nullptr);
        EXPECT_NE(troop.GetComponent<TroopInfo>(), nullptr);
        EXPECT_NE(troop.GetComponent<RVOAgentMovement>(), nullptr);
        // A ranged troop also needs `parentWeapon`, which must hang below the troop itself so that
        // it moves with the soldier. The wizard is checked for its weapon alone.
        if (settings[kind].className == "RangedTroop") {
            const auto* ranged = troop.GetComponent<RangedTroop>();
            ASSERT_NE(ranged, nullptr);
            EXPECT_NE(ranged->prefabWeapon, nullptr);
            ASSERT_NE(ranged->parentWeapon, nullptr);
            EXPECT_TRUE(ranged->parentWeapon->IsChildOf(troop.transform()));
        } else if (settings[kind].className == "Wizard") {
            ASSERT_NE(troop.GetComponent<Wizard>(), nullptr);
            EXPECT_NE(troop.GetComponent<Wizard>()->prefabWeapon, nullptr);
        }
    }
}

// The battle manager drives the camera rig: the overview while arranging, the battle view once the
// fight starts, and the overview again with the next set-up.
TEST(GameSceneTest, TheCameraFollowsTheBattlePhases) {
    testing::ScratchDir save;
    std::vector<std::string> errors;
    auto runtime = Start(kAssets, save.path(), errors);
    ASSERT_NE(runtime, nullptr);
    std::string why;
    ASSERT_TRUE(BattleSim::LoadGame(*runtime, 7, std::nullopt, why)) << why;
    CameraManager* cameras = CameraManager::instance;
    ASSERT_NE(cameras, nullptr);
    ASSERT_NE(cameras->cam1, nullptr);
    EXPECT_EQ(cameras->stateGame, StateGame::DisposeTroop);
    EXPECT_TRUE(cameras->cam1->gameObject().activeSelf());
    EXPECT_EQ(cameras->eDataCamera, EDataCamera::Default);

    Manager& manager = *runtime->manager();
    manager.OnStart();
    // The camera change is given 120 frames after the start. Both cameras are then checked,
    // because switching one on without switching the other off would leave two active.
    runtime->StepFrames(120);
    EXPECT_TRUE(cameras->cam2->gameObject().activeSelf());
    EXPECT_FALSE(cameras->cam1->gameObject().activeSelf());
    EXPECT_EQ(cameras->stateGame, StateGame::Fight);

    manager.RecycleCharacter();
    // No frames are stepped after this call, so the state and the overview camera must be back as
    // soon as it returns.
    manager.OnPreStart();
    EXPECT_EQ(cameras->stateGame, StateGame::DisposeTroop);
    EXPECT_TRUE(cameras->cam1->gameObject().activeSelf());
}

TEST(GameSceneTest, SceneryChangesEveryTenLevels) {
    // Four maps take turns in blocks of ten levels. Level 40 gives 39 / 10 = 3, and level 41 gives
    // 40 / 10 = 4, which wraps round to map 0. The cases sit on the edges of the blocks, where an
    // error of one level would show.
    const std::pair<int, int> cases[] = {{1, 0},  {10, 0}, {11, 1}, {21, 2}, {30, 2},
                                         {31, 3}, {40, 3}, {41, 0}, {80, 3}, {81, 0}};
    for (auto [level, map] : cases) EXPECT_EQ(EnvironmentManager::MapIndex(level), map) << level;
}

TEST(LoadingManagerTest, PercentRoundsHalvesToEven) {
    EXPECT_EQ(LoadingManager::ProgressText(0.455f), "LOADING...  46%");
    // This is the telling case: 12.5 goes down to the even 12, where rounding halves up would give
    // 13. The 45.5 above becomes 46 by either rule.
    EXPECT_EQ(LoadingManager::ProgressText(0.125f), "LOADING...  12%");
    EXPECT_EQ(LoadingManager::ProgressText(0.9f), "LOADING...  90%");
}

// A fast load waits at 90 % for the first graph scan, then shows 100 % and hands over.
TEST(LoadingManagerTest, HoldsTheGameBackUntilThePathGraphIsScanned) {
    Engine engine;
    Scene& loading = engine.activeScene();
    GameObject* navigation = loading.CreateGameObject("PathService");
    // The object stays inactive until `scanOnStart` is off. Otherwise the service could start a
    // scan by itself and the loader would have nothing to wait for.
    navigation->SetActive(false);
    auto* graph = navigation->AddComponent<PathService>();
    graph->scanOnStart = false;
    navigation->SetActive(true);

    bool built = false;
    SceneLoader::Instance().RegisterScene(1,
                                          SceneRecipe{"Game", {[&](Scene&, Transform&) { built = true; }}});
    GameObject* screen = loading.CreateGameObject("Loading");
    // The loader's image, text and path service are filled in while the screen is inactive, so
    // they are in place when it wakes.
    screen->SetActive(false);
    auto* loader = screen->AddComponent<LoadingManager>();
    loader->loadingImg = screen->AddComponent<FillImage>();
    loader->loadingTxt = screen->AddComponent<TextLabel>();
    loader->pathService = graph;
    screen->SetActive(true);
    // No frame has been stepped yet, so the frame rate is set by the activation itself.
    EXPECT_EQ(engine.targetFrameRate, 60);

    // In 30 frames the game scene gets built, but the loading scene stays the active one. It is
    // the missing scan that holds the game back, not the building.
    engine.StepFrames(30);
    EXPECT_TRUE(built);
    EXPECT_EQ(loader->loadingTxt->text, "LOADING...  90%");
    EXPECT_FLOAT_EQ(loader->loadingImg->fillAmount, 0.9f);
    EXPECT_EQ(engine.activeScene().name(), loading.name());

    graph->Scan();
    // Waits for the scan to end, so that the next frame is certain to find the graph ready.
    graph->WaitForScan();
    ASSERT_TRUE(graph->canPlayGame);
    // The full bar shows for a frame before the scenes change, so `loader` can still be read here.
    // After the two further frames it must not be used.
    engine.StepFrames(1);
    EXPECT_EQ(loader->loadingTxt->text, "LOADING...  100%");
    EXPECT_FLOAT_EQ(loader->loadingImg->fillAmount, 1);
    EXPECT_EQ(engine.activeScene().name(), loading.name());
    engine.StepFrames(2);  // the loading screen and its manager are gone now
    EXPECT_EQ(engine.activeScene().name(), "Game");
}

// A game loaded to the arrangement view of `level`.
class GameSceneLooksTest : public ::testing::Test {
protected:
    // Leaves the runtime and manager set for the test that called it. The manager belongs to the
    // runtime, so the pointer is good only as long as that runtime lives.
    void Load(int level) {
        std::vector<std::string> errors;
        runtime = Start(kAssets, save.path(), errors);
        ASSERT_NE(runtime, nullptr) << (errors.empty() ? "" : errors[0]);
        std::string why;
        ASSERT_TRUE(BattleSim::LoadGame(*runtime, level, std::nullopt, why)) << why;
        manager = runtime->manager();
    }

    // Declared before the runtime and therefore destroyed after it, so the save folder outlives
    // the game that uses it.
    testing::ScratchDir save;
    std::unique_ptr<GameRuntime> runtime;
    Manager* manager = nullptr;
};

TEST_F(GameSceneLooksTest, SceneriesSwitchWithTheLevelAndSetTheirLight) {
    Load(1);
    EnvironmentManager& environment = *EnvironmentManager::instance;
    const FieldLooks& looks = FieldLooks::Current();
    // The levels give maps 0, 1, 2, 3 and then 0 again. The last step shows that a scenery which
    // has been hidden comes back.
    for (int level : {1, 11, 21, 40, 41}) {
        SCOPED_TRACE(level);
        runtime->gameController().SetLevelPlay(level);
        // SetMap takes the level from the controller, so the level has to be set first.
        environment.SetMap();
        const size_t shown = static_cast<size_t>(EnvironmentManager::MapIndex(level));
        for (size_t i = 0; i < environment.maps.size(); ++i) {
            // Every map is checked, not just the wanted one, so a scenery left on from the
            // previous level is found.
            EXPECT_EQ(environment.maps[i]->activeInHierarchy(), i == shown) << i;
        }
        EXPECT_EQ(RenderEnvironment::Current().clearColor, looks.sceneries[shown].environment.clearColor);
        EXPECT_EQ(RenderEnvironment::Current().fogColor, looks.sceneries[shown].environment.fogColor);
        // Ground and props: drawn, and the scenery belongs to the field.
        const auto drawn = environment.maps[shown]->GetComponentsInChildren<MeshRenderer>();
        EXPECT_GT(drawn.size(), 10u);
        EXPECT_TRUE(environment.maps[shown]->transform().IsChildOf(manager->gameplayObj->transform()));
    }
}

TEST_F(GameSceneLooksTest, DefencesTheFlagAndCoinsAreDrawn) {
    Load(1);
    // A null object counts as not drawn, so these checks also catch a field that was never filled
    // in.
    auto drawn = [](const GameObject* object) {
        return object != nullptr && !object->GetComponentsInChildren<MeshRenderer>(true).empty();
    };
    for (const GameObject* barrier : manager->barriers) {
        // Blocks are checked one by one, as a block without a mesh would go unnoticed if only the
        // whole barrier were asked.
        for (const Transform* block : barrier->transform().children())
            EXPECT_TRUE(drawn(&block->gameObject()));
    }
    const Tower& tower = *manager->towerPrefab->GetComponent<Tower>();
    ASSERT_NE(tower.model, nullptr);
    EXPECT_TRUE(drawn(&tower.model->gameObject()));
    EXPECT_TRUE(tower.model->IsChildOf(tower.transform())) << "the model sinks with the tower";
    EXPECT_TRUE(drawn(manager->watchTowerPrefab));
    const GameObject* defender = manager->watchTowerPrefab->GetComponent<WatchTower>()->defensePrefab;
    // The defender is drawn by a ModelRenderer, which `drawn` does not look for, so it has a check
    // of its own.
    EXPECT_NE(defender->GetComponent<ModelRenderer>(), nullptr);
    EXPECT_TRUE(drawn(manager->flag));
    ASSERT_TRUE(drawn(manager->prefabCoin));
    EXPECT_NE(manager->prefabCoin->GetComponent<Rigidbody>(), nullptr);
    ASSERT_NE(manager->prefabAutoSpawnSoldier, nullptr);
    EXPECT_NE(manager->prefabAutoSpawnSoldier->GetComponent<ParticleSystem>(), nullptr);
}

TEST_F(GameSceneLooksTest, TheTowerBurstsWhenItBreaksAndStopsWhenCleared) {
    Load(1);
    Tower& tower = *manager->towerPrefab->GetComponent<Tower>();
    // The tower is switched on and given to the manager by hand, so the test does not depend on a
    // battle to put it there.
    manager->towerPrefab->SetActive(true);
    manager->tower = &tower;
    ASSERT_NE(tower.explosionTower, nullptr);
    const auto bursts = tower.explosionTower->GetComponentsInChildren<ParticleSystem>(true);
    ASSERT_EQ(bursts.size(), 2u) << "dust and debris";
    // A few frames with the tower active show that its bursts do not start just because it was
    // switched on.
    runtime->StepFrames(5);
    for (const ParticleSystem* burst : bursts) EXPECT_FALSE(burst->isPlaying()) << "nothing before the break";

    tower.hp = 10;
    // 20 points against 10 take the tower past zero, so a blow larger than what is left must break
    // it as well.
    tower.TakeDamage(20);
    runtime->StepFrames(2);
    for (const ParticleSystem* burst : bursts) EXPECT_FALSE(burst->particles().empty());

    tower.RecycleTower();
    // Particles already in the air may live on for a while after the tower is cleared, so 300
    // frames pass before the bursts must have stopped.
    runtime->StepFrames(300);
    for (const ParticleSystem* burst : bursts) EXPECT_FALSE(burst->isPlaying());
}

TEST_F(GameSceneLooksTest, CellMarkingsShowTheTintTheGridSets) {
    Load(3);
    manager->SetColliderGroundUnit();
    const GroundController& grid = *manager->groundController1;
    // In rows of seven, cells 7 and 10 share row 1 at columns 0 and 3, and cell 30 is in row 4.
    // The tint therefore differs within a row and is not set row by row.
    const std::pair<int, float> cases[] = {{10, 0.5f}, {7, 0.14f}, {30, 0.14f}};
    for (auto [cell, opacity] : cases) {
        const auto* marking = grid.groundUnits[static_cast<size_t>(cell)]->GetComponent<SpriteRenderer>();
        ASSERT_NE(marking, nullptr);
        // The grid sets tints through its own list, so the entry there must be the very renderer
        // that sits on the cell; otherwise the colour would change on something else.
        EXPECT_EQ(marking, grid.spriteRenderers[static_cast<size_t>(cell)]);
        EXPECT_EQ(marking->sprite, FieldLooks::CellMarking());
        EXPECT_FLOAT_EQ(marking->color.a, opacity) << cell;
    }
    // Cell 10 had an opacity of 0.5 above, so selecting it must replace the whole tint, opacity
    // included, with opaque red.
    grid.groundUnits[10]->SetSelected();
    EXPECT_EQ(grid.groundUnits[10]->GetComponent<SpriteRenderer>()->color, Color(1, 0, 0, 1));
    // The enemy's cells are marked too.
    const auto* enemyCell = manager->groundController2->groundUnits[0]->GetComponent<SpriteRenderer>();
    ASSERT_NE(enemyCell, nullptr);
    EXPECT_TRUE(enemyCell->gameObject().activeInHierarchy());
    // The exact strength is left open for the enemy's side; the marking only has to be visible.
    EXPECT_GT(enemyCell->color.a, 0);
}

}  // namespace
}  // namespace sf

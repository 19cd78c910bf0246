#include "scenes/GameScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "army/CellSprite.h"
#include "army/GroundController.h"
#include "army/GroundUnit.h"
#include "battle/EnvironmentManager.h"
#include "battle/Manager.h"
#include "battle/SquadController.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/engine/Scene.h"
#include "platform/math/Quaternion.h"
#include "platform/navigation/NavObstacle.h"
#include "platform/navigation/PathService.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/FieldLooks.h"
#include "scenes/Scenery.h"
#include "scenes/SoldierLooks.h"
#include "scenes/WeaponTemplates.h"
#include "ui/CoinEffect.h"
#include "units/CameraManager.h"
#include "units/CharacterAnimation.h"
#include "units/CharacterInfo.h"
#include "units/DefenseCharacter.h"
#include "units/Tower.h"
#include "units/WatchTower.h"
#include "units/weapons/ParticleDestroy.h"

namespace sf {

namespace {

GameObject* Child(Scene& scene, const std::string& name, Transform& parent, Vector3 localPosition = {}) {
    GameObject* object = scene.CreateGameObject(name, &parent);
    object->transform().localPosition = localPosition;
    return object;
}

// A solid box that blocks walking and rays.
void AddObstacle(GameObject& object, Vector3 size) {
    object.layer = GameScene::kLayerObstacle;
    object.AddComponent<NavObstacle>()->size = size;
    object.AddComponent<BoxCollider>()->size = size;
}

// A box that only blocks walking, standing on the ground. Towers are hit by aim, not by contact, and
// a solid body would stop the shots flying to and from their defenders.
void AddWalkBlock(GameObject& object, Vector3 size) {
    object.layer = GameScene::kLayerObstacle;
    auto* block = object.AddComponent<NavObstacle>();
    block->size = size;
    block->center = Vector3(0, size.y * 0.5f, 0);
}

GroundController* BuildGrid(Scene& scene, const std::string& name, Transform& parent, Vector3 localPosition,
                            float cellSize) {
    GameObject* root = Child(scene, name, parent, localPosition);
    // Built inactive so the controller looks up its cells once they are all there.
    root->SetActive(false);
    auto* grid = root->AddComponent<GroundController>();
    for (int row = 0; row < GroundController::kColumns; ++row) {
        // Row 0 faces the other army.
        GameObject* rowObject = Child(scene, "Row" + std::to_string(row), root->transform(),
                                      Vector3(0, 0, static_cast<float>(3 - row) * cellSize));
        for (int column = 0; column < GroundController::kColumns; ++column) {
            const int index = row * GroundController::kColumns + column;
            GameObject* cell = Child(scene, "Cell" + std::to_string(index), rowObject->transform(),
                                     Vector3(static_cast<float>(column - 3) * cellSize, 0, 0));
            cell->tag = GroundUnit::kTag;
            cell->layer = GameScene::kLayerGroundUnit;
            auto* sprite = cell->AddComponent<CellSprite>();
            sprite->sprite = FieldLooks::CellMarking();
            sprite->size = Vector2(cellSize * 0.94f, cellSize * 0.94f);
            sprite->color = Color(1, 1, 1, 0.28f);
            cell->AddComponent<BoxCollider>()->size = Vector3(cellSize, 0.1f, cellSize);
            auto* unit = cell->AddComponent<GroundUnit>();
            unit->ID = index;
            unit->sprite = sprite;
            unit->coordinate = Vector3(static_cast<float>(column), 0, static_cast<float>(row));
            grid->groundUnits[static_cast<size_t>(index)] = unit;
        }
    }
    root->SetActive(true);
    return grid;
}

// The defender standing on towers and watch towers: a unit on the soldier layer that shoots from
// a bone above its body.
GameObject* BuildDefenderTemplate(Scene& scene, const FieldLayout& layout, const SoundLibrary* sound,
                                  const SoldierLooks* figures) {
    GameObject* defender = scene.CreateTemplate("TowerDefender");
    defender->layer = GameScene::kLayerSoldier;
    defender->AddComponent<CharacterInfo>()->SizeCharacter = layout.defenderSize;
    defender->AddComponent<CharacterAnimation>();
    auto* shooter = defender->AddComponent<DefenseCharacter>();
    shooter->timeAttack = layout.defenderTimeAttack;
    WeaponTemplates weapons(scene, sound);
    shooter->prefabWeapon = weapons.Get(layout.defenderWeapon);
    GameObject* bone = scene.CreateGameObject("WeaponBone", &defender->transform());
    bone->transform().localPosition = Vector3(0, 1, 0.3f);
    shooter->parentWeapon = &bone->transform();
    auto* body = defender->AddComponent<SphereCollider>();
    body->radius = layout.defenderSize;
    body->center = Vector3(0, layout.defenderSize, 0);
    // Defenders always fight for the enemy side.
    if (figures != nullptr) figures->AttachDefender(*defender, 1);
    return defender;
}

// How far the walkable ground stays from a blocking box: the graph keeps a body's centre an agent
// radius (rounded up to whole cells) off it, plus a cell for the rounding of the box's own edge.
float WalkableClearance() {
    const PathService* graph = PathService::instance;
    const float cell = graph != nullptr ? graph->cellSize : 0.1f;
    const float radius = graph != nullptr ? graph->agentRadius : 0.25f;
    return std::ceil(radius / cell - 1e-4f) * cell + cell;
}

// A structure's body radius in the attackers' reach (measured to its centre), at least out to
// where the walkable ground round its box ends: `halfSpan` is the box's farthest edge point an
// attacker aims across, so even a melee body (range 0) standing at the hole's edge strikes it.
float StructureRadius(float designed, float halfSpan) {
    return std::max(designed, halfSpan + WalkableClearance());
}

GameObject* BuildWatchTowerTemplate(Scene& scene, const FieldLayout& layout, GameObject* defender,
                                    const FieldLooks& looks) {
    GameObject* post = scene.CreateTemplate("WatchTower");
    AddWalkBlock(*post, layout.watchTowerSize);
    looks.AddWatchTower(*post, layout.watchTowerSize);
    auto* watchTower = post->AddComponent<WatchTower>();
    watchTower->defensePrefab = defender;
    watchTower->posSpawnEnemy = layout.watchTowerDefender;
    watchTower->defenderRow = {layout.defenderKind, layout.defenderLevel, layout.defenderRange};
    // Soldiers come at it from every side, corners included.
    const float halfDiagonal = 0.5f * std::hypot(layout.watchTowerSize.x, layout.watchTowerSize.z);
    watchTower->size = StructureRadius(layout.watchTowerRadius, halfDiagonal);
    return post;
}

}  // namespace

GameObject* GameScene::BuildCoinTemplate(Scene& scene, const FieldLooks& looks) {
    GameObject* coin = scene.CreateTemplate("Coin");
    looks.AddCoin(*coin);
    auto* shape = coin->AddComponent<BoxCollider>();
    shape->size = Vector3(0.32f, 0.05f, 0.32f);
    shape->bounciness = 0.8f;
    // Rests until its launch makes it dynamic.
    auto* body = coin->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->angularDrag = 0.5f;
    coin->AddComponent<CoinEffect>();
    return coin;
}

namespace {

GameObject* BuildEffectTemplate(Scene& scene, const char* name, const ParticleLook& look, float life) {
    GameObject* effect = scene.CreateTemplate(name);
    FieldLooks::AddEffect(*effect, look);
    effect->AddComponent<ParticleDestroy>()->timeLife = life;
    return effect;
}

// Dust and falling stones where the tower breaks; they stay put while the tower sinks.
GameObject* BuildTowerExplosion(Scene& scene, Transform& field, Vector3 at, const FieldLooks& looks) {
    GameObject* effect = Child(scene, "TowerExplosion", field, at);
    for (const ParticleLook* look : {&looks.towerDust, &looks.towerDebris}) {
        GameObject* part = Child(scene, look == &looks.towerDust ? "Dust" : "Debris", effect->transform(),
                                 Vector3(0, 1.5f, 0));
        auto* particles = part->AddComponent<ParticleSystem>();
        look->ApplyTo(*particles);
        particles->playOnAwake = false;
    }
    return effect;
}

// Brain on the real camera, the overview and the battle virtual cameras, and the manager that
// switches between them.
void BuildCameraRig(Scene& scene, Transform& rig, const std::filesystem::path& assetRoot) {
    GameObject* eye = Child(scene, "MainCamera", rig);
    eye->AddComponent<Camera>();
    auto* brain = eye->AddComponent<CameraBrain>();
    GameObject* holder = Child(scene, "CameraManager", rig);
    holder->SetActive(false);
    auto* cameras = holder->AddComponent<CameraManager>();
    cameras->camBrain = brain;
    cameras->cam1 = Child(scene, "Cam1", rig)->AddComponent<VirtualCamera>();
    cameras->cam2 = Child(scene, "Cam2", rig)->AddComponent<VirtualCamera>();
    if (!assetRoot.empty()) {
        std::vector<DataError> errors;
        if (!cameras->LoadSettings(assetRoot, errors)) {
            for (const DataError& error : errors) Log::Error(error.ToString());
        }
    }
    holder->SetActive(true);
}

}  // namespace

Manager* GameScene::Build(Scene& scene, Transform& parent, const FieldLayout& layout,
                          const std::filesystem::path& assetRoot, const SoundLibrary* sound,
                          const SoldierLooks* figures) {
    const FieldLooks& looks = FieldLooks::Current();
    GameObject* gameplay = Child(scene, "Gameplay", parent);
    Transform& field = gameplay->transform();

    GameObject* ground =
        Child(scene, "Ground", field, Vector3(layout.ground.center.x, -0.05f, layout.ground.center.z));
    ground->layer = kLayerGround;
    ground->AddComponent<BoxCollider>()->size = Vector3(layout.ground.size.x, 0.1f, layout.ground.size.z);

    GroundController* playerGrid =
        BuildGrid(scene, "GroundController1", field, layout.playerGrid, layout.cellSize);
    GameObject* enemySide = Child(scene, "EnemySide", field, layout.enemySide);
    GroundController* enemyGrid = BuildGrid(scene, "GroundController2", enemySide->transform(),
                                            Vector3(0, 0, layout.enemyGridZ), layout.cellSize);
    // The enemy grid faces the player: its row 0 is its front row too.
    enemyGrid->transform().localRotation = Quaternion::Euler(Vector3(0, 180, 0));

    // Squads are placed at world positions, so their parents stay at the origin unturned.
    GameObject* troop1 = Child(scene, "Troop1", field);
    GameObject* troop2 = Child(scene, "Troop2", field);

    GameObject* flag = Child(scene, "Flag", field, layout.flag);
    looks.AddFlag(*flag);
    flag->SetActive(false);

    GameObject* barrierRoot = Child(scene, "Barriers", field);
    std::vector<GameObject*> barriers;
    for (size_t i = 0; i < layout.barriers.size(); ++i) {
        GameObject* variant = Child(scene, "Barrier" + std::to_string(i + 1), barrierRoot->transform());
        for (size_t b = 0; b < layout.barriers[i].size(); ++b) {
            const FieldBox& box = layout.barriers[i][b];
            GameObject* block = Child(scene, "Block" + std::to_string(b), variant->transform(), box.center);
            AddObstacle(*block, box.size);
            looks.AddBarrier(*block, i, box.size);
        }
        variant->SetActive(false);
        barriers.push_back(variant);
    }

    GameObject* defender = BuildDefenderTemplate(scene, layout, sound, figures);
    GameObject* towerObject = Child(scene, "Tower", field, layout.tower.center);
    AddWalkBlock(*towerObject, layout.tower.size);
    auto* tower = towerObject->AddComponent<Tower>();
    tower->defensePrefab = defender;
    tower->defenderRow = {layout.defenderKind, layout.defenderLevel, layout.defenderRange};
    // Soldiers aim straight across it (at its z), so its half depth is what they must reach past.
    tower->size = StructureRadius(layout.towerRadius, 0.5f * layout.tower.size.z);
    // The model is under the tower so it sinks with it; the shake turns the model alone.
    GameObject* towerModel = Child(scene, "Model", towerObject->transform());
    looks.AddTower(*towerModel);
    tower->model = &towerModel->transform();
    tower->explosionTower = BuildTowerExplosion(scene, field, layout.tower.center, looks);
    towerObject->SetActive(false);
    GameObject* watchTowerTemplate = BuildWatchTowerTemplate(scene, layout, defender, looks);

    GameObject* watchTowerParent = Child(scene, "WatchTowers", field, layout.watchTowerParent);
    GameObject* fx = Child(scene, "Fx", field);

    GameObject* camera = Child(scene, "CameraRig", parent);
    BuildCameraRig(scene, camera->transform(), assetRoot);

    // The sceneries belong to the field; the environment manager shows one and applies its light.
    GameObject* environment = Child(scene, "Environment", parent);
    environment->SetActive(false);
    auto* scenery = environment->AddComponent<EnvironmentManager>();
    for (size_t i = 0; i < scenery->maps.size(); ++i) {
        scenery->maps[i] = Scenery::Build(scene, field, looks.sceneries[i], layout.ground, looks);
        scenery->environments[i] = looks.sceneries[i].environment;
    }
    environment->SetActive(true);

    // The manager's fields are set while its object is inactive, as a scene file would have them.
    GameObject* holder = Child(scene, "Manager", parent);
    holder->SetActive(false);
    auto* manager = holder->AddComponent<Manager>();
    manager->camObj = camera;
    manager->distTroop = layout.distTroop;
    manager->unitRange = layout.unitRange;
    manager->flag = flag;
    manager->gameplayObj = gameplay;
    manager->groundController1 = playerGrid;
    manager->groundController2 = enemyGrid;
    manager->troop1 = &troop1->transform();
    manager->troop2 = &troop2->transform();
    manager->towerPrefab = towerObject;
    manager->prefabCoin = BuildCoinTemplate(scene, looks);
    manager->prefabAutoSpawnSoldier =
        BuildEffectTemplate(scene, "AutoSpawnSoldier", looks.reinforcement, 1.5f);
    manager->barriers = barriers;
    manager->watchTowerParent = &watchTowerParent->transform();
    manager->watchTowerPrefab = watchTowerTemplate;
    manager->posSpawnWatchTowers = layout.watchTowerPlaces;
    manager->fxParent = &fx->transform();
    manager->timeStart = layout.timeStart;
    manager->timeEnd = layout.timeEnd;
    manager->timeSpace = layout.timeSpace;
    manager->obstacleStripCenter = layout.obstacleStrip.center;
    manager->obstacleStripSize = layout.obstacleStrip.size;
    manager->groundEnemyZ = layout.enemyGridZ;
    manager->groundEnemyTowerZ = layout.enemyGridTowerZ;
    manager->posTower = layout.tower.center;
    manager->pathService = PathService::instance;
    holder->SetActive(true);
    return manager;
}

GameObject* GameScene::BuildSquadTemplate(Scene& scene, const FieldLayout& layout) {
    GameObject* squadTemplate = scene.CreateTemplate("Squad");
    squadTemplate->layer = kLayerSquad;
    auto* squad = squadTemplate->AddComponent<SquadController>();
    auto* pick = squadTemplate->AddComponent<BoxCollider>();
    pick->size = layout.squadPickSize;
    pick->center = Vector3(0, layout.squadPickSize.y * 0.5f, 0);
    GameObject* soldiers = scene.CreateGameObject("Soliders", &squadTemplate->transform());
    squad->col = pick;
    squad->soliderParent = &soldiers->transform();
    return squadTemplate;
}

}  // namespace sf

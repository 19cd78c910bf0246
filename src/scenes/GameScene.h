#pragma once

#include <filesystem>

#include "scenes/FieldLayout.h"

namespace sf {

class FieldLooks;
class GameObject;
class Manager;
class Scene;
class SoldierLooks;
class SoundLibrary;
class Transform;

// Builds the game scene's battle field and battle manager from the field layout: the code
// equivalent of the editor's scene. Objects go under `parent` (the loader's staging root), so they
// come to life together when the scene is activated.
class GameScene {
public:
    // Layers of the field's colliders; the game controller gets them as masks.
    static constexpr int kLayerSquad = 8;
    static constexpr int kLayerGroundUnit = 9;
    static constexpr int kLayerGround = 10;
    static constexpr int kLayerObstacle = 11;
    static constexpr int kLayerSoldier = 12;

    // The field with grids, army parents, obstacles, towers, the camera rig and the battle manager;
    // returns the manager. The camera's views come from `assetRoot`; the field is dressed in the
    // current FieldLooks, and defenders get their figure from `figures` (none without it).
    static Manager* Build(Scene& scene, Transform& parent, const FieldLayout& layout,
                          const std::filesystem::path& assetRoot = {}, const SoundLibrary* sound = nullptr,
                          const SoldierLooks* figures = nullptr);
    // The coin a dying enemy drops: it bounces on the ground, spins, and goes back to the pool.
    static GameObject* BuildCoinTemplate(Scene& scene, const FieldLooks& looks);
    // The squad template (in `scene`, usually the persistent one).
    static GameObject* BuildSquadTemplate(Scene& scene, const FieldLayout& layout);
};

}  // namespace sf

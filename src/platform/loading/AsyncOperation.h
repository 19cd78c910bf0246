#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sf {

class Scene;
class Transform;

// One step of building a scene. Objects made under `staging` (an inactive root of the new scene)
// wake up only when the scene is activated, when they become roots in the order made; objects made
// straight at the scene's root come to life at once.
using SceneBuildStep = std::function<void(Scene& scene, Transform& staging)>;

// How to build a scene: one step per frame.
struct SceneRecipe {
    std::string name;
    std::vector<SceneBuildStep> steps;
};

enum class LoadSceneMode {
    Single,    // on activation the scene that was active (the loading scene) is unloaded
    Additive,  // other scenes stay
};

// A scene load in progress. Owned by the SceneLoader and valid for the engine's life.
class AsyncOperation {
public:
    // 0..1; while activation is held back it stops at 0.9 once every step has run.
    float progress() const { return progress_; }
    // The scene is built and active.
    bool isDone() const { return done_; }
    // False holds the finished scene back (progress 0.9) until it is set to true.
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return recipe_.name; }
    // The scene being built (nullptr once the load ended without one).
    Scene* scene() const { return scene_; }

private:
    friend class SceneLoader;

    SceneRecipe recipe_;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    Scene* scene_ = nullptr;
    Transform* staging_ = nullptr;
    std::size_t stepsDone_ = 0;
    float progress_ = 0;
    bool done_ = false;
};

}  // namespace sf

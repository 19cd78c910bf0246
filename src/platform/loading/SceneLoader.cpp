/*
 * Builds scenes from recipes through a hook in the input phase, then swaps each finished scene in.
 * LoadSceneAsync queues an operation, Step passes over the unfinished ones each frame, Advance
 * runs one recipe step or tries to activate, and Activate completes the load. Finished operations
 * stay in the list, which keeps the pointers handed to callers valid.
 */
#include "platform/loading/SceneLoader.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace sf {

SceneLoader* SceneLoader::instance_ = nullptr;

// Ties the loader to the engine's life through the persistent scene.
class SceneLoaderHolder : public ComponentOf<SceneLoaderHolder, Component> {
public:
    SceneLoaderHolder() : loader_(new SceneLoader()) {}
    // Copies hold nothing: one loader per engine.
    SceneLoaderHolder(const SceneLoaderHolder&) {}

private:
    std::unique_ptr<SceneLoader> loader_;
};

SceneLoader& SceneLoader::Instance() {
    if (!instance_) {
        GameObject* holder = Engine::Current().persistentScene().CreateGameObject("[SceneLoader]");
        // Creating the component constructs the loader, and that constructor sets instance_, which
        // the return below relies on.
        holder->AddComponent<SceneLoaderHolder>();
    }
    return *instance_;
}

SceneLoader::SceneLoader() {
    if (!instance_) instance_ = this;
    hookId_ = Engine::Current().AddFrameHook(FramePhase::Input, [this] { Step(); });
}

SceneLoader::~SceneLoader() {
    if (instance_ == this) instance_ = nullptr;
    // The hook captures this, so it must not outlive the loader.
    if (Engine::Exists()) Engine::Current().RemoveFrameHook(hookId_);
}

void SceneLoader::RegisterScene(int buildIndex, SceneRecipe recipe) {
    recipes_[buildIndex] = std::move(recipe);
}

AsyncOperation* SceneLoader::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    auto it = recipes_.find(buildIndex);
    if (it == recipes_.end()) {
        Log::Error("SceneLoader: no scene with build index " + std::to_string(buildIndex));
        return nullptr;
    }
    return LoadSceneAsync(it->second, mode);
}

AsyncOperation* SceneLoader::LoadSceneAsync(SceneRecipe recipe, LoadSceneMode mode) {
    auto operation = std::make_unique<AsyncOperation>();
    operation->recipe_ = std::move(recipe);
    operation->mode_ = mode;
    Scene& scene = Engine::Current().CreateScene(operation->recipe_.name);
    GameObject* staging = scene.CreateGameObject("[Staging]");
    staging->SetActive(false);
    operation->scene_ = &scene;
    operation->staging_ = &staging->transform();
    operations_.push_back(std::move(operation));
    return operations_.back().get();
}

void SceneLoader::Step() {
    // By index: a step may start another load.
    for (std::size_t i = 0; i < operations_.size(); ++i) {
        // Each operation has its own heap allocation, so this reference survives the list growing
        // when a step starts another load.
        AsyncOperation& op = *operations_[i];
        if (!op.done_) Advance(op);
    }
}

void SceneLoader::Advance(AsyncOperation& op) {
    const auto& steps = op.recipe_.steps;
    // With 3 steps progress reads 0.3, 0.6, 0.9, and activation is first tried on the call after
    // the last step. An empty recipe goes straight to activation.
    if (op.stepsDone_ < steps.size()) {
        const SceneBuildStep& step = steps[op.stepsDone_];
        // Calling an empty std::function would throw, so an empty step is skipped but still
        // counts.
        if (step) step(*op.scene_, *op.staging_);
        ++op.stepsDone_;
        op.progress_ =
            static_cast<float>(0.9 * static_cast<double>(op.stepsDone_) / static_cast<double>(steps.size()));
        return;
    }
    op.progress_ = 0.9f;
    if (op.allowSceneActivation) Activate(op);
}

void SceneLoader::Activate(AsyncOperation& op) {
    Engine& engine = Engine::Current();
    Scene& scene = *op.scene_;
    // Must be read before SetActiveScene, or it would be the new scene and nothing would be
    // unloaded.
    Scene& previous = engine.activeScene();
    engine.SetActiveScene(scene);
    // Unloads wait for the frame's end, so the loading screen's own routine finishes this step.
    if (op.mode_ == LoadSceneMode::Single && &previous != &scene && &previous != &engine.persistentScene()) {
        engine.UnloadScene(previous);
    }
    // Staged objects become roots all at once (still asleep), then wake in the order made.
    Transform& staging = *op.staging_;
    // A copy, because reparenting changes the child list being walked.
    std::vector<Transform*> staged(staging.children().begin(), staging.children().end());
    std::vector<bool> wasActive;
    for (Transform* t : staged) {
        // Remembers each object's own flag before clearing it, so objects that a step switched off
        // stay off after activation.
        wasActive.push_back(t->gameObject().activeSelf());
        t->gameObject().SetActive(false);
        t->SetParent(nullptr, false);
    }
    engine.Destroy(staging.gameObject());
    op.staging_ = nullptr;
    for (std::size_t i = 0; i < staged.size(); ++i) {
        if (wasActive[i]) staged[i]->gameObject().SetActive(true);
    }
    op.progress_ = 1;
    op.done_ = true;
}

}  // namespace sf

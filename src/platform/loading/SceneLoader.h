#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/loading/AsyncOperation.h"

namespace sf {

// Builds scenes over frames. One per engine, made on first use and owned by the engine's
// persistent scene (an object called "[SceneLoader]").
//
// Each frame, at the start of the frame's input phase (so a routine watching the load sees this
// frame's progress), every load runs its next step: after k of n steps progress is 0.9 * k / n.
// Once all steps have run and activation is allowed, the new scene becomes the active scene, its
// staged objects come to life, progress becomes 1 and the load is done; in Single mode the scene
// that was active is unloaded at the end of that frame.
class SceneLoader {
public:
    static SceneLoader& Instance();

    // The recipe that LoadSceneAsync(buildIndex) builds. Registering an index again replaces it.
    void RegisterScene(int buildIndex, SceneRecipe recipe);
    bool HasScene(int buildIndex) const { return recipes_.count(buildIndex) > 0; }

    // Starts a load; the first step runs in the next frame. An unregistered index logs an error
    // and returns nullptr.
    AsyncOperation* LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    AsyncOperation* LoadSceneAsync(SceneRecipe recipe, LoadSceneMode mode = LoadSceneMode::Single);

    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;
    ~SceneLoader();

private:
    friend class SceneLoaderHolder;
    SceneLoader();

    void Step();
    void Advance(AsyncOperation& operation);
    void Activate(AsyncOperation& operation);

    static SceneLoader* instance_;

    int hookId_ = 0;
    std::map<int, SceneRecipe> recipes_;
    std::vector<std::unique_ptr<AsyncOperation>> operations_;
};

}  // namespace sf

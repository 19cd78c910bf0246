#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/BehaviourRegistry.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/ComponentOf.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/CoroutineScheduler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/InvokeScheduler.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace sf {

// Points in the frame where other systems plug in (physics, input, tweening, rendering).
enum class FramePhase { FixedStep, Input, Tweens, Render };

// One per run: owns the clock, the schedulers, the scenes and the object pool, and runs frames.
// Tests make one per test. Making a second while one lives throws.
//
// One frame (Step), in order:
//   1. time advances: unscaled by the frame time, game time by frame time x time scale;
//   2. pending Starts;
//   3. fixed steps, as many as the accumulated scaled time asks for (at most maximumDeltaTime of it
//      per frame); each: FixedStep hooks, FixedUpdate, routines waiting for the fixed step;
//   4. Input hooks;  5. Update;
//   6. routines waiting for the next frame, for a time that has come, or for a condition;
//   7. due delayed and repeating calls;  8. LateUpdate;  9. Tweens hooks;  10. Render hooks;
//   11. routines waiting for the end of the frame;  12. deferred destroys and scene unloads.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The live engine; throws when there is none.
    static Engine& Current();
    static bool Exists() { return current_ != nullptr; }

    void Step(float frameSeconds);
    void StepFrames(int frames, float frameSeconds = 1.f / 60);
    bool insideFrame() const { return inFrame_; }
    // The game sets 60; headless runs ignore it.
    int targetFrameRate = -1;
    // For runs whose frames nobody sees (sim): presentational behaviours (poses, trails) do not run
    // their frame callbacks, animators call no pose callback and particles are not moved. What the
    // game reads (animator states, particle counts, the random draws) stays as in a shown run.
    void SetSkipPresentation(bool skip) { behaviours_.skipPresentation = skip; }
    bool skipPresentation() const { return behaviours_.skipPresentation; }

    // --- Scenes ---
    // Kept across scene loads; never unloaded.
    Scene& persistentScene() { return *scenes_.front(); }
    // Where new roots go. At start an empty scene called "Main".
    Scene& activeScene() { return *active_; }
    Scene& CreateScene(std::string name);
    Scene* FindScene(std::string_view name) const;
    void SetActiveScene(Scene& scene);
    // Destroys every object of the scene (OnDisable, OnDestroy, routines stopped, calls cancelled)
    // and the scene itself. Asked for during a frame or a routine step it happens at the frame's
    // end, so no callback's own object disappears under it. The persistent scene cannot be
    // unloaded. When the active scene goes, the newest remaining scene becomes active.
    void UnloadScene(Scene& scene);
    // Moves the object's whole root hierarchy into the persistent scene.
    void DontDestroyOnLoad(GameObject& object);

    // --- Objects ---
    // Deep copy of `original` (names, tags, layers, local transforms, active flags, every component
    // via Clone and then RemapReferences) as the last child of `parent`, in the parent's scene (or
    // the active scene). The copy's local values are the original's. The copy of a template is
    // active and no template; other copies keep the original's active flag. Awake / OnEnable run
    // once the whole copy is in place.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    // As above, then placed at the given world position and rotation before it comes to life.
    GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    // Destroyed at the end of the frame (OnDisable / OnDestroy then) and freed. Destroying twice is
    // harmless.
    void Destroy(GameObject& object);

    // --- Frame hooks ---
    // Hooks of a phase run in the order added; a hook added or removed while its phase runs takes
    // effect from the next run of that phase. Returns an id for RemoveFrameHook.
    int AddFrameHook(FramePhase phase, std::function<void()> hook);
    void RemoveFrameHook(int id);

    // Held around lifecycle callbacks, so that an unload asked for inside one waits for a safe point.
    struct CallbackScope {
        CallbackScope() { ++callbackDepth_; }
        ~CallbackScope() { --callbackDepth_; }
        CallbackScope(const CallbackScope&) = delete;
        CallbackScope& operator=(const CallbackScope&) = delete;
    };

    ObjectPool& pool() { return pool_; }
    CoroutineScheduler& coroutines() { return coroutines_; }
    InvokeScheduler& invokes() { return invokes_; }
    BehaviourRegistry& behaviours() { return behaviours_; }
    TimeState& clock() { return clock_; }
    const TimeState& clock() const { return clock_; }

private:
    friend class GameObject;
    friend class ObjectPool;

    struct Hook {
        int id;
        std::function<void()> run;
        bool removed = false;  // a hook removed while its phase runs is dropped after the run
    };
    struct HookList {
        std::vector<Hook> hooks;
        std::vector<Hook> added;
        bool running = false;
        bool holes = false;
    };

    void RunHooks(FramePhase phase);
    void FlushDeferred();
    void DestroyHierarchy(GameObject& object);
    void DestroyAllObjects(Scene& scene);
    void UnloadNow(Scene& scene);
    GameObject& CopyHierarchy(const GameObject& original, Scene& scene, CloneMap& map,
                              std::vector<Component*>& copies);
    // Copies, links under parent, places (world or local values) and brings the copy to life.
    GameObject* PlaceCopy(const GameObject& original, Transform* parent, const Vector3* position,
                          const Quaternion* rotation, bool localPlacement, const GameObject* poolPrefab);

    static Engine* current_;
    static int callbackDepth_;

    TimeState clock_;
    CoroutineScheduler coroutines_{clock_};
    InvokeScheduler invokes_{clock_};
    BehaviourRegistry behaviours_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    ObjectPool pool_;
    std::array<HookList, 4> hooks_;
    int nextHookId_ = 1;
    bool inFrame_ = false;
    bool shuttingDown_ = false;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Scene*> unloadQueue_;
};

// Shortcuts to the live engine.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
void Destroy(GameObject& object);

}  // namespace sf

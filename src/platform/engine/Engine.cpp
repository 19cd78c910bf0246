/*
 * Runs the frame and decides when objects and scenes come to life and when they are freed. Step
 * advances the clock, then passes control through hooks, behaviours, routines and delayed calls in
 * a fixed order. Instantiate builds an inactive copy through CopyHierarchy, and PlaceCopy wakes it
 * once it is linked and placed. Destroy only queues, and so does UnloadScene while callbacks may
 * be on the stack; FlushDeferred drains both queues as the last act of Step. DestroyHierarchy and
 * UnloadNow blank the queue entries of what they free, so the queues keep no dangling pointers.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/Log.h"

namespace sf {

Engine* Engine::current_ = nullptr;
int Engine::callbackDepth_ = 0;

namespace {

// Fixed steps are counted from sums of float frame times; absorb their rounding.
constexpr double kStepTolerance = 1e-9;

// Lists a parent before its descendants; DestroyHierarchy relies on this order for its callbacks
// and on the reverse for freeing.
void CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (Transform* child : object.transform().children()) CollectSubtree(child->gameObject(), out);
}

}  // namespace

Engine::Engine() {
    if (current_)
        throw std::logic_error("Engine: another engine is still running; only one may exist at a time");
    current_ = this;
    // Must stay the first element: persistentScene() returns scenes_.front(), and UnloadNow counts
    // on it when it checks for fewer than two scenes.
    scenes_.push_back(std::unique_ptr<Scene>(new Scene(*this, "DontDestroyOnLoad")));
    scenes_.push_back(std::unique_ptr<Scene>(new Scene(*this, "Main")));
    active_ = scenes_.back().get();
}

Engine::~Engine() {
    shuttingDown_ = true;
    // Newest scene first, the persistent one last; callbacks still see a live engine.
    for (std::size_t i = scenes_.size(); i-- > 0;) DestroyAllObjects(*scenes_[i]);
    // Requests queued by the callbacks above can be dropped, since the scenes they concern go
    // next. current_ is cleared last so those callbacks could still reach Engine::Current().
    destroyQueue_.clear();
    unloadQueue_.clear();
    scenes_.clear();
    current_ = nullptr;
}

Engine& Engine::Current() {
    if (!current_) throw std::logic_error("Engine::Current: no engine is running");
    return *current_;
}

// The whole frame, in order. Every timing rule of the game is defined by this function.
void Engine::Step(float frameSeconds) {
    if (inFrame_) {
        Log::Error("Engine::Step: called from inside a frame; ignored");
        return;
    }
    // The negated comparison also catches NaN, for which >= is false; isfinite then catches
    // infinity.
    if (!(frameSeconds >= 0) || !std::isfinite(frameSeconds)) {
        Log::Warning("Engine::Step: a frame time must be finite and not negative; using 0");
        frameSeconds = 0;
    }
    // Cleared by a destructor, so an exception leaving a callback does not make later Step calls
    // count as nested.
    struct FrameScope {
        bool& flag;
        explicit FrameScope(bool& f) : flag(f) { flag = true; }
        ~FrameScope() { flag = false; }
    } frame(inFrame_);
    TimeState& c = clock_;

    // 1. Time.
    ++c.frameCount;
    c.unscaledDeltaTime = frameSeconds;
    c.unscaledTime += frameSeconds;
    c.deltaTime = frameSeconds * c.timeScale;
    c.time += c.deltaTime;

    // 2. Starts of behaviours enabled since the last frame.
    behaviours_.RunStarts();

    // 3. Fixed steps.
    c.fixedAccumulator += std::min(c.deltaTime, c.maximumDeltaTime);
    // With fixedDeltaTime 0.02 and 0.05 accumulated, two steps run and 0.01 is carried to the next
    // frame. The tolerance lets 0.0199999995 count as a full step, leaving a tiny negative
    // remainder that is carried too.
    while (c.fixedAccumulator + kStepTolerance >= c.fixedDeltaTime) {
        c.fixedAccumulator -= c.fixedDeltaTime;
        c.fixedTime += c.fixedDeltaTime;
        c.inFixedStep = true;
        RunHooks(FramePhase::FixedStep);
        behaviours_.DispatchFixedUpdate();
        coroutines_.ResumeAfterFixedUpdate();
        c.inFixedStep = false;
    }

    // 4.-5. Input, then Update.
    RunHooks(FramePhase::Input);
    behaviours_.DispatchUpdate();

    // 6.-7. Routines due after Update, then delayed calls.
    coroutines_.ResumeAfterUpdate();
    invokes_.RunDue();

    // 8.-10. LateUpdate, tweens, rendering.
    behaviours_.DispatchLateUpdate();
    RunHooks(FramePhase::Tweens);
    RunHooks(FramePhase::Render);

    // 11.-12. End of frame: routines, then objects and scenes on their way out.
    coroutines_.ResumeAtEndOfFrame();
    // Still inside FrameScope, so an unload asked for by an OnDestroy is queued and picked up by
    // the same flush.
    FlushDeferred();
}

void Engine::StepFrames(int frames, float frameSeconds) {
    for (int i = 0; i < frames; ++i) Step(frameSeconds);
}

// --- Scenes ---

Scene& Engine::CreateScene(std::string name) {
    scenes_.push_back(std::unique_ptr<Scene>(new Scene(*this, std::move(name))));
    return *scenes_.back();
}

// Names are not checked for uniqueness; among equal ones the scene created first is returned.
Scene* Engine::FindScene(std::string_view name) const {
    for (const auto& scene : scenes_) {
        if (scene->name() == name) return scene.get();
    }
    return nullptr;
}

void Engine::SetActiveScene(Scene& scene) {
    if (&scene == &persistentScene()) {
        Log::Error("SetActiveScene: the persistent scene cannot be the active scene");
        return;
    }
    active_ = &scene;
}

void Engine::UnloadScene(Scene& scene) {
    if (&scene == &persistentScene()) {
        Log::Error("UnloadScene: the persistent scene is never unloaded");
        return;
    }
    // Unloads at once only with no frame, lifecycle callback or routine running. A request queued
    // outside a frame waits for the flush of the next Step.
    if (inFrame_ || callbackDepth_ > 0 || coroutines_.insideRoutine()) {
        if (std::find(unloadQueue_.begin(), unloadQueue_.end(), &scene) == unloadQueue_.end()) {
            unloadQueue_.push_back(&scene);
        }
        return;
    }
    UnloadNow(scene);
}

void Engine::UnloadNow(Scene& scene) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
    if (it == scenes_.end()) return;  // already gone (asked twice)
    DestroyAllObjects(scene);
    // The callbacks just run may have queued this scene again. Its entry is blanked, not erased,
    // because FlushDeferred may be walking the queue by index.
    std::replace(unloadQueue_.begin(), unloadQueue_.end(), &scene, static_cast<Scene*>(nullptr));
    // Looked up again because a callback may have created a scene, and growing scenes_ invalidates
    // the earlier iterator.
    it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
    if (active_ == &scene) active_ = nullptr;
    scenes_.erase(it);
    if (!active_) {
        // There is always an active scene for new roots: the newest remaining one.
        if (scenes_.size() < 2) scenes_.push_back(std::unique_ptr<Scene>(new Scene(*this, "Main")));
        active_ = scenes_.back().get();
    }
}

void Engine::DestroyAllObjects(Scene& scene) {
    pool_.ForgetScene(scene);
    // Callbacks may create objects in the dying scene; keep going until it is empty.
    for (int round = 0; round < 100 && scene.objectCount() > 0; ++round) {
        // Walks a copy because destroy callbacks may change the scene's roots; roots they add are
        // met in the next round. The round limit stops callbacks that recreate objects forever.
        std::vector<Transform*> roots = scene.roots_;
        for (Transform* root : roots) DestroyHierarchy(root->gameObject());
    }
    if (scene.objectCount() > 0)
        Log::Error("UnloadScene: objects of '" + scene.name() + "' keep being recreated");
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    if (&root.scene() == &persistentScene()) return;
    root.scene().MoveRootTo(root, persistentScene());
}

// --- Objects ---

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent) {
    return PlaceCopy(original, parent, nullptr, nullptr, false, nullptr);
}

GameObject* Engine::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                                Transform* parent) {
    return PlaceCopy(original, parent, &position, &rotation, false, nullptr);
}

// A null position or rotation keeps the local value copied from the original. localPlacement says
// whether given values are local or world ones.
GameObject* Engine::PlaceCopy(const GameObject& original, Transform* parent, const Vector3* position,
                              const Quaternion* rotation, bool localPlacement, const GameObject* poolPrefab) {
    Scene& scene = parent ? parent->gameObject().scene() : activeScene();
    CloneMap map;
    std::vector<Component*> copies;
    GameObject& copy = CopyHierarchy(original, scene, map, copies);
    // While this is set WantsActive returns false, so linking under an active parent cannot wake a
    // half-built copy.
    copy.building_ = true;  // stays inactive until it is complete and placed
    copy.activeSelf_ = original.isTemplate() ? true : original.activeSelf_;
    copy.poolPrefab_ = poolPrefab;
    // Waits for the whole hierarchy, since a component may refer to an object or component copied
    // later than itself.
    for (Component* component : copies) component->RemapReferences(map);

    Transform& t = copy.transform();
    // Linked before placing, because world values depend on the parent: under an unrotated,
    // unscaled parent at (10,0,0), world position (12,0,0) becomes local (2,0,0).
    t.LinkUnder(parent);
    if (position) {
        if (localPlacement) {
            t.localPosition = *position;
        } else {
            t.SetPosition(*position);
        }
    }
    if (rotation) {
        if (localPlacement) {
            t.localRotation = *rotation;
        } else {
            t.SetRotation(*rotation);
        }
    }
    copy.building_ = false;
    // Awake and OnEnable may run here. A copy that destroys itself in them is only queued, so the
    // returned pointer is still valid.
    copy.RefreshActive();
    return &copy;
}

// Fills map and copies for the remapping in PlaceCopy, without running lifecycle callbacks. The
// top copy is linked to its parent only after the walk, so copying an object under itself does not
// copy the copy.
GameObject& Engine::CopyHierarchy(const GameObject& original, Scene& scene, CloneMap& map,
                                  std::vector<Component*>& copies) {
    GameObject& copy = scene.NewObject(original.name);
    copy.tag = original.tag;
    copy.layer = original.layer;
    copy.activeSelf_ = original.activeSelf_;
    copy.transform_.localPosition = original.transform_.localPosition;
    copy.transform_.localRotation = original.transform_.localRotation;
    copy.transform_.localScale = original.transform_.localScale;
    map.Add(original, copy);
    for (const auto& component : original.components_) {
        std::unique_ptr<Component> clone = component->Clone();
        // A failed clone is left out of the map and the copy, and the other components still go
        // in.
        if (!clone) {
            Log::Error("Instantiate: a component of '" + original.name + "' could not be copied");
            continue;
        }
        map.Add(*component, *clone);
        // The raw pointer stays good after the move below, as only ownership changes hands, not
        // the component's address.
        copies.push_back(clone.get());
        copy.AdoptClone(std::move(clone));
    }
    for (const Transform* child : original.transform_.children_) {
        GameObject& childCopy = CopyHierarchy(child->gameObject(), scene, map, copies);
        childCopy.transform_.LinkUnder(&copy.transform_);
    }
    return copy;
}

// Runs no callbacks: the object stays usable until the flush, which for a call outside a frame
// comes with the next Step. The flags keep an object from being queued twice.
void Engine::Destroy(GameObject& object) {
    if (object.destroyQueued_ || object.destroying_) return;
    object.destroyQueued_ = true;
    destroyQueue_.push_back(&object);
}

void Engine::DestroyHierarchy(GameObject& object) {
    if (object.destroying_) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    // The whole subtree is marked before any callback runs, so a callback can neither reactivate
    // one of these objects nor queue it again.
    for (GameObject* o : subtree) o->destroying_ = true;

    // OnDisable (and routines stopped) through the usual deactivation, then OnDestroy, parent first.
    object.RefreshActive();
    {
        CallbackScope scope;
        for (GameObject* o : subtree) {
            // Walked by index, since a callback may add components and reallocate the list.
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                if (Behaviour* b = o->components_[i]->AsBehaviour()) b->OnObjectDestroyed();
            }
        }
    }

    // Free what is under the object now (callbacks may have re-parented children).
    subtree.clear();
    CollectSubtree(object, subtree);
    object.transform_.Unlink();
    for (GameObject* o : subtree) {
        // If parent and child are both queued, freeing the parent blanks the child's entry and
        // FlushDeferred skips it.
        if (o->destroyQueued_) {
            std::replace(destroyQueue_.begin(), destroyQueue_.end(), o, static_cast<GameObject*>(nullptr));
        }
        pool_.Forget(*o);
        // Anything added to a dying object after its pass still gets its destroy callbacks.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            // Behaviours told in the first pass are called again here, so OnObjectDestroyed has to
            // tolerate a repeat.
            if (Behaviour* b = o->components_[i]->AsBehaviour()) b->OnObjectDestroyed();
        }
    }
    // Reverse order frees children before the parents their transforms point to.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) (*it)->scene_->Free(**it);
}

void Engine::FlushDeferred() {
    // Unloading can queue destroys and destroying can queue unloads, so both queues are drained
    // until neither has entries. The inner loops use indices because callbacks append while they
    // run.
    while (!destroyQueue_.empty() || !unloadQueue_.empty()) {
        for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
            GameObject* object = std::exchange(destroyQueue_[i], nullptr);
            if (!object) continue;
            object->destroyQueued_ = false;
            DestroyHierarchy(*object);
        }
        destroyQueue_.clear();
        for (std::size_t i = 0; i < unloadQueue_.size(); ++i) {
            if (Scene* scene = std::exchange(unloadQueue_[i], nullptr)) UnloadNow(*scene);
        }
        unloadQueue_.clear();
    }
}

// --- Frame hooks ---

int Engine::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    // While the phase runs, the hook waits in added: growing hooks could move the function being
    // executed.
    HookList& list = hooks_[static_cast<std::size_t>(phase)];
    const int id = nextHookId_++;
    (list.running ? list.added : list.hooks).push_back(Hook{id, std::move(hook)});
    return id;
}

void Engine::RemoveFrameHook(int id) {
    // Ids are unique across phases, so the first match ends the search; an unknown id changes
    // nothing.
    for (HookList& list : hooks_) {
        auto pending =
            std::find_if(list.added.begin(), list.added.end(), [&](const Hook& h) { return h.id == id; });
        if (pending != list.added.end()) {
            list.added.erase(pending);
            return;
        }
        auto it =
            std::find_if(list.hooks.begin(), list.hooks.end(), [&](const Hook& h) { return h.id == id; });
        if (it == list.hooks.end()) continue;
        if (list.running) {
            it->removed = true;  // it may be the hook running right now
            list.holes = true;
        } else {
            list.hooks.erase(it);
        }
        return;
    }
}

void Engine::RunHooks(FramePhase phase) {
    HookList& list = hooks_[static_cast<std::size_t>(phase)];
    if (list.hooks.empty()) return;
    list.running = true;
    for (std::size_t i = 0; i < list.hooks.size(); ++i) {
        // A hook removed earlier in this run, before its turn, is already skipped.
        if (!list.hooks[i].removed && list.hooks[i].run) list.hooks[i].run();
    }
    list.running = false;
    if (list.holes) {
        std::erase_if(list.hooks, [](const Hook& h) { return h.removed; });
        list.holes = false;
    }
    // Appended after the loop, so new hooks first run in the phase's next run, behind the older
    // ones.
    for (Hook& h : list.added) list.hooks.push_back(std::move(h));
    list.added.clear();
}

// --- Shortcuts ---

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    return Engine::Current().Instantiate(original, parent);
}

GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    return Engine::Current().Instantiate(original, position, rotation, parent);
}

void Destroy(GameObject& object) {
    Engine::Current().Destroy(object);
}

}  // namespace sf

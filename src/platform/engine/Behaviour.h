#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/FreshOnCopy.h"
#include "platform/engine/GameObject.h"

namespace sf {

// A component with callbacks, frame routines and delayed calls.
//
// Lifecycle (the one place these rules live; GameObject and BehaviourRegistry carry them out):
// - Awake: once, when the behaviour first finds itself on an object active in the hierarchy.
//   AddComponent on an active object awakes it at once; on an inactive object, on its first
//   activation. Components of templates never awake (a template never becomes active).
// - OnEnable: every time it becomes active-and-enabled; the first time right after its Awake.
//   When a hierarchy comes to life at once (Instantiate, SetActive(true) on a parent, re-parenting
//   under an active parent) objects are visited parent first, children in order, and each object
//   runs, per component in order, Awake (if not yet) then OnEnable.
// - Start: once, at the start of the next frame after it first became active-and-enabled (before
//   the fixed steps), so before its first FixedUpdate and Update. Behaviours brought to life by a
//   Start get theirs in the same frame. One disabled before then keeps its Start for its next enable.
// - FixedUpdate / Update / LateUpdate: each frame while active-and-enabled, after Start, ordered by
//   (ExecutionOrder(), order of first enable). One enabled during a pass joins from the next pass
//   of that callback; one disabled during a pass is skipped from then on.
// - OnDisable: when it stops being active-and-enabled (SetEnabled(false), the object or a parent
//   deactivated, destroy). Deactivating the object also stops the behaviour's routines; disabling
//   only the behaviour does not.
// - OnDestroy: when destroyed (Destroy, scene unload, engine shut-down), after OnDisable, and only
//   for behaviours that were awoken. Routines stop and pending delayed calls are cancelled.
// Delayed calls (Invoke...) are NOT cancelled by deactivation or disabling: they keep firing, so
// code that resets an object cancels them itself.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Lower runs earlier. Read once, when the behaviour is first enabled.
    virtual int ExecutionOrder() const { return 0; }
    // Only shows something (poses, trails): its per-frame callbacks are skipped while the engine
    // skips presentation. Read once, when the behaviour is first enabled.
    virtual bool Presentational() const { return false; }

    // --- Frame routines ---
    // Runs the first step inside the call (until the first co_await or the end). On an object that
    // is not active in the hierarchy it logs a warning, frees the routine and returns an empty handle.
    CoroutineHandle StartCoroutine(Coroutine routine);
    // Stops (and frees) a routine of this behaviour and clears the handle. A routine that stops
    // itself runs on to its next co_await and is freed there.
    void StopCoroutine(CoroutineHandle& handle);
    void StopAllCoroutines();
    bool IsRunning(CoroutineHandle handle) const;

    // --- Delayed and repeating calls of registered methods, on scaled game time ---
    // Unregistered names log a warning and do nothing. A negative delay counts as 0.
    void Invoke(std::string_view name, float delay);
    // First call after `time`, then every `repeatRate` seconds (at most once per frame). A rate
    // that is not positive is rejected with a log line.
    void InvokeRepeating(std::string_view name, float time, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

    Behaviour* AsBehaviour() override { return this; }

    // Callback bits for CallbackMask().
    static constexpr unsigned kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kAllCallbacks = 7;

protected:
    Behaviour() = default;
    // A copy keeps the enabled flag and the registered methods; no runtime state.
    Behaviour(const Behaviour& other) = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Which per-frame callbacks the class overrides, so the frame skips the empty ones.
    // ComponentOf works it out; a hand-written subclass gets all of them.
    unsigned CallbackMask() const override { return kAllCallbacks; }

    // Registers a method for Invoke by name. Registering a name again replaces it. The table is
    // copied with the behaviour and always calls the method on the behaviour it belongs to.
    template <class T>
    void RegisterMethod(std::string name, void (T::*method)()) {
        static_assert(std::is_base_of_v<Behaviour, T>, "RegisterMethod needs a method of a behaviour");
        RegisterMethodImpl(std::move(name), static_cast<Method>(method));
    }

private:
    friend class GameObject;
    friend class BehaviourRegistry;
    friend class CoroutineScheduler;
    friend class InvokeScheduler;
    friend class Engine;

    using Method = void (Behaviour::*)();
    struct NamedMethod {
        std::string name;
        Method method;
    };

    void RegisterMethodImpl(std::string name, Method method);
    int FindMethod(std::string_view name) const;

    // Lifecycle steps, driven by GameObject.
    void OnObjectActivated();
    void OnObjectDeactivated();
    void OnObjectDestroyed();
    void BecomeActiveEnabled();
    void StopBeingActiveEnabled();

    // Copied: the enabled flag and the methods callable by name.
    bool enabled_ = true;
    std::vector<NamedMethod> methods_;

    // Where the behaviour is in its life; a copy starts at the beginning of its own.
    struct Life {
        bool awoken = false;
        bool started = false;
        bool activeEnabled = false;  // OnEnable delivered and not yet matched by OnDisable
        bool startQueued = false;
        bool destroyed = false;
        unsigned listedIn = 0;        // callback lists this behaviour sits in
        unsigned callbackMask = 0;    // captured at first enable
        int order = 0;                // ExecutionOrder() captured at first enable
        bool presentational = false;  // Presentational() captured at first enable
        std::uint64_t enableSeq = 0;  // 0 until first enabled
        std::vector<CoroutineHandle> routines;  // running routines started by this behaviour
        std::vector<std::uint32_t> invokes;     // pending delayed-call slots
    };
    FreshOnCopy<Life> life_;
};

}  // namespace sf

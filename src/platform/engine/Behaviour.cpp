/*
 * Carries a behaviour through its life and forwards its routines and delayed calls to the engine's
 * schedulers. GameObject drives the OnObject steps, and SetEnabled makes the same transitions for
 * a behaviour already awoken. Both meet in BecomeActiveEnabled and StopBeingActiveEnabled, which
 * keep the activeEnabled flag, the registry and the OnEnable and OnDisable callbacks in step. The
 * flags change before the user callbacks run, because those callbacks may call back into this
 * class.
 */
#include "platform/engine/Behaviour.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace sf {

namespace {

std::string Describe(const GameObject* object, std::string_view name) {
    std::string text = "'";
    text += name;
    text += "' on '";
    text += object ? object->name : std::string("(unattached)");
    text += "'";
    return text;
}

}  // namespace

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before Awake the flag is all there is: the object's activation reads it.
    if (!life_.value.awoken || !gameObject_ || !gameObject_->activeInHierarchy()) return;
    // The flag is checked as well, so OnEnable and OnDisable stay paired when a callback has
    // already made the change.
    if (enabled && !life_.value.activeEnabled) {
        BecomeActiveEnabled();
    } else if (!enabled && life_.value.activeEnabled) {
        StopBeingActiveEnabled();
    }
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

// --- Lifecycle ---

void Behaviour::OnObjectActivated() {
    if (!life_.value.awoken) {
        // Set before the call so a nested activation cannot run Awake twice. It also lets
        // SetEnabled act at once inside Awake: switching off and on there already delivers
        // OnEnable, and the activeEnabled test below then prevents a second one.
        life_.value.awoken = true;
        Awake();
    }
    // Awake may have disabled us or deactivated the object again.
    if (enabled_ && !life_.value.activeEnabled && gameObject_->activeInHierarchy()) BecomeActiveEnabled();
}

void Behaviour::OnObjectDeactivated() {
    if (life_.value.activeEnabled) StopBeingActiveEnabled();
    // Done even when the behaviour was not enabled, since disabling alone leaves its routines
    // running.
    StopAllCoroutines();
}

void Behaviour::OnObjectDestroyed() {
    if (life_.value.destroyed) return;
    // Marked first, so a destroy that comes round again from OnDisable or OnDestroy returns at
    // once.
    life_.value.destroyed = true;
    if (life_.value.activeEnabled) StopBeingActiveEnabled();
    if (life_.value.awoken) OnDestroy();
    // Routines and delayed calls are cleared after the callbacks, so whatever OnDisable or
    // OnDestroy scheduled goes too.
    StopAllCoroutines();
    CancelInvoke();
    Engine::Current().behaviours().Forget(*this);
}

void Behaviour::BecomeActiveEnabled() {
    // Flag and registry come before OnEnable, so an OnEnable that calls SetEnabled(false) finds a
    // complete state to undo.
    life_.value.activeEnabled = true;
    Engine::Current().behaviours().Enable(*this);
    OnEnable();
}

void Behaviour::StopBeingActiveEnabled() {
    life_.value.activeEnabled = false;
    Engine::Current().behaviours().Disable(*this);
    OnDisable();
}

// --- Frame routines ---

CoroutineHandle Behaviour::StartCoroutine(Coroutine routine) {
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        Log::Warning("StartCoroutine: " + Describe(gameObject_, "routine") +
                     " cannot start, the object is not active");
        return {};  // the routine's frame is freed with `routine`
    }
    return Engine::Current().coroutines().Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(CoroutineHandle& handle) {
    if (!handle) return;
    CoroutineScheduler& scheduler = Engine::Current().coroutines();
    // Ownership matters only while the routine runs; a handle to a finished one skips the warning
    // and is simply cleared.
    if (scheduler.IsRunning(handle) && scheduler.OwnerOf(handle) != this) {
        Log::Warning("StopCoroutine: " + Describe(gameObject_, "routine") +
                     " was asked to stop a routine of another behaviour; it keeps running");
        return;
    }
    scheduler.Stop(handle);
    handle = {};
}

void Behaviour::StopAllCoroutines() {
    if (!life_.value.routines.empty()) Engine::Current().coroutines().StopAll(*this);
}

bool Behaviour::IsRunning(CoroutineHandle handle) const {
    return Engine::Current().coroutines().IsRunning(handle);
}

// --- Delayed calls ---

void Behaviour::RegisterMethodImpl(std::string name, Method method) {
    for (NamedMethod& m : methods_) {
        if (m.name == name) {
            // Replaced in place so the index stays the same: the scheduler is given that index to
            // schedule, cancel and look up calls.
            m.method = method;
            return;
        }
    }
    methods_.push_back(NamedMethod{std::move(name), method});
}

int Behaviour::FindMethod(std::string_view name) const {
    for (std::size_t i = 0; i < methods_.size(); ++i) {
        if (methods_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

void Behaviour::Invoke(std::string_view name, float delay) {
    const int method = FindMethod(name);
    if (method < 0) {
        Log::Warning("Invoke: " + Describe(gameObject_, name) + " is not a registered method");
        return;
    }
    // A rate of -1 marks a single call; InvokeRepeating passes only rates above 0, so the two
    // cannot be confused.
    Engine::Current().invokes().Schedule(*this, method, delay, -1);
}

void Behaviour::InvokeRepeating(std::string_view name, float time, float repeatRate) {
    // Written as a negation so that NaN is rejected too; a test for repeatRate <= 0 would let it
    // through.
    if (!(repeatRate > 0)) {
        Log::Error("InvokeRepeating: " + Describe(gameObject_, name) + " needs a repeat rate above 0");
        return;
    }
    const int method = FindMethod(name);
    if (method < 0) {
        Log::Warning("InvokeRepeating: " + Describe(gameObject_, name) + " is not a registered method");
        return;
    }
    Engine::Current().invokes().Schedule(*this, method, time, repeatRate);
}

void Behaviour::CancelInvoke() {
    // Here -1 stands for every method of this behaviour.
    if (!life_.value.invokes.empty()) Engine::Current().invokes().Cancel(*this, -1);
}

void Behaviour::CancelInvoke(std::string_view name) {
    const int method = FindMethod(name);
    // FindMethod also returns -1 for an unknown name, so without the check a misspelt name would
    // cancel all pending calls.
    if (method >= 0 && !life_.value.invokes.empty()) Engine::Current().invokes().Cancel(*this, method);
}

bool Behaviour::IsInvoking(std::string_view name) const {
    const int method = FindMethod(name);
    return method >= 0 && !life_.value.invokes.empty() && Engine::Current().invokes().IsPending(*this, method);
}

bool Behaviour::IsInvoking() const {
    return !life_.value.invokes.empty();
}

}  // namespace sf

/*
 * Plays a state machine per layer over a shared set of bool and trigger parameters. SetController
 * compiles the controller's names into indexes, and Advance then moves each layer's clock, takes
 * at most one transition and reports the pose. Parameter values are common to the layers, so a
 * trigger used by one layer is gone for those after it. A layer in which nothing can happen is
 * noted as quiet and skipped until its state or the parameter version changes.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace sf {

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

// Drops all values and layer states and starts afresh. A null controller leaves no layers and no
// values, which the range checks elsewhere rely on.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    static std::uint64_t lastStamp = 0;
    controller_ = std::move(controller);
    // The counter is shared by all animators, so each call gets a stamp that no earlier call had.
    controllerStamp_ = ++lastStamp;
    lookup_.reset();
    values_.clear();
    ++valuesVersion_;
    layers_.clear();
    if (!controller_) return;
    BuildLookup();
    for (const AnimatorParameter& p : controller_->parameters) {
        // Entries line up with the controller's parameter list, so one index serves both. Triggers
        // start unset whatever their default says.
        values_.push_back(p.type == AnimatorParameterType::Bool && p.defaultBool);
    }
    for (std::size_t i = 0; i < controller_->layers.size(); ++i) {
        const AnimatorLayer& layer = controller_->layers[i];
        LayerState state;
        if (!layer.states.empty()) {
            // An unknown default name falls back to the first state.
            int start = layer.defaultState.empty() ? 0 : FindState(static_cast<int>(i), layer.defaultState);
            state.state = start < 0 ? 0 : start;
        }
        layers_.push_back(state);
    }
}

// Resolves names once so that the per-frame work compares only integers. It reads through
// FindState and FindParameter, so controller_ must already be set. Compiled transitions keep the
// order of the layer's own list, as one index is used for both.
void Animator::BuildLookup() {
    auto lookup = std::make_shared<Lookup>();
    const auto& params = controller_->parameters;
    for (std::size_t i = 0; i < controller_->layers.size(); ++i) {
        const int layer = static_cast<int>(i);
        const AnimatorLayer& def = controller_->layers[i];
        std::vector<int>& names = lookup->stateName.emplace_back();
        // Each state maps to the first one of the same name: states A, B, A give 0, 1, 0.
        for (const AnimatorState& s : def.states) names.push_back(FindState(layer, s.name));
        std::vector<Lookup::Transition>& list = lookup->transitions.emplace_back();
        std::vector<int>& fromAny = lookup->fromAny.emplace_back();
        std::vector<std::vector<int>>& fromState = lookup->fromState.emplace_back(def.states.size());
        for (const AnimatorTransition& t : def.transitions) {
            Lookup::Transition& compiled = list.emplace_back();
            // A source of -1 means any state, while -2 marks a named state that doesn't exist. The
            // latter enters neither list below, so it never fires, but it still holds its place in
            // the order.
            compiled.from = t.from.empty() ? -1 : FindState(layer, t.from);
            if (!t.from.empty() && compiled.from < 0) compiled.from = -2;
            compiled.to = FindState(layer, t.to);
            for (const AnimatorCondition& c : t.conditions) {
                Lookup::Condition& condition = compiled.conditions.emplace_back();
                condition.parameter = FindParameter(c.parameter);
                condition.value = c.value;
                condition.trigger =
                    condition.parameter >= 0 && params[static_cast<std::size_t>(condition.parameter)].type ==
                                                    AnimatorParameterType::Trigger;
            }
            const int index = static_cast<int>(list.size()) - 1;
            if (compiled.from == -1) fromAny.push_back(index);
            if (compiled.from >= 0) fromState[static_cast<std::size_t>(compiled.from)].push_back(index);
        }
        // Marks states that a transition with an exit time can leave, any-state ones included. For
        // these the passing of time alone can make a transition due, so they must not go quiet.
        std::vector<char>& timed = lookup->timed.emplace_back(def.states.size(), 0);
        for (std::size_t state = 0; state < def.states.size(); ++state) {
            auto hasExit = [&](int index) { return def.transitions[static_cast<std::size_t>(index)].hasExitTime; };
            timed[state] = std::any_of(fromAny.begin(), fromAny.end(), hasExit) ||
                           std::any_of(fromState[state].begin(), fromState[state].end(), hasExit);
        }
    }
    lookup_ = std::move(lookup);
}

// --- Parameters ---

int Animator::FindParameter(std::string_view name) const {
    if (!controller_) return -1;
    const auto& params = controller_->parameters;
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (params[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

namespace {

// The index test comes first, because without a controller FindParameter gives -1 and the pointer
// must not be read.
bool CheckType(const AnimatorController* controller, int index, std::string_view name,
               AnimatorParameterType wanted) {
    if (index < 0) {
        Log::Warning("Animator: no parameter '" + std::string(name) + "'");
        return false;
    }
    if (controller->parameters[static_cast<std::size_t>(index)].type != wanted) {
        Log::Warning("Animator: parameter '" + std::string(name) + "' is not a " +
                     (wanted == AnimatorParameterType::Bool ? "bool" : "trigger"));
        return false;
    }
    return true;
}

}  // namespace

void Animator::SetBool(std::string_view name, bool value) {
    int i = FindParameter(name);
    if (CheckType(controller_.get(), i, name, AnimatorParameterType::Bool))
        Write(static_cast<std::size_t>(i), value);
}

// Takes an index from FindParameter, which holds only for the controller it was looked up in.
void Animator::SetBool(int parameter, bool value) {
    if (IndexHolds(parameter, AnimatorParameterType::Bool)) Write(static_cast<std::size_t>(parameter), value);
}

void Animator::SetTrigger(int parameter) {
    if (IndexHolds(parameter, AnimatorParameterType::Trigger)) Write(static_cast<std::size_t>(parameter), true);
}

// The accepted path builds no strings; text is put together only once the check has failed.
bool Animator::IndexHolds(int parameter, AnimatorParameterType wanted) const {
    const bool known = parameter >= 0 && parameter < static_cast<int>(values_.size());
    if (known && controller_->parameters[static_cast<std::size_t>(parameter)].type == wanted) return true;
    WarnIndex(parameter, wanted);
    return false;
}

void Animator::WarnIndex(int parameter, AnimatorParameterType wanted) const {
    const bool known = parameter >= 0 && parameter < static_cast<int>(values_.size());
    const std::string name =
        known ? controller_->parameters[static_cast<std::size_t>(parameter)].name : "#" + std::to_string(parameter);
    // An index out of range is passed on as -1, so it is reported as a missing parameter under a
    // name such as "#7".
    CheckType(controller_.get(), known ? parameter : -1, name, wanted);
}

bool Animator::GetBool(std::string_view name) const {
    int i = FindParameter(name);
    if (!CheckType(controller_.get(), i, name, AnimatorParameterType::Bool)) return false;
    return values_[static_cast<std::size_t>(i)];
}

// The trigger stays set until a transition uses it or ResetTrigger clears it.
void Animator::SetTrigger(std::string_view name) {
    int i = FindParameter(name);
    if (CheckType(controller_.get(), i, name, AnimatorParameterType::Trigger))
        Write(static_cast<std::size_t>(i), true);
}

void Animator::ResetTrigger(std::string_view name) {
    int i = FindParameter(name);
    if (CheckType(controller_.get(), i, name, AnimatorParameterType::Trigger))
        Write(static_cast<std::size_t>(i), false);
}

bool Animator::IsTriggerSet(std::string_view name) const {
    int i = FindParameter(name);
    if (!CheckType(controller_.get(), i, name, AnimatorParameterType::Trigger)) return false;
    return values_[static_cast<std::size_t>(i)];
}

// --- States ---

int Animator::FindState(int layer, std::string_view name) const {
    if (!controller_ || layer < 0 || layer >= static_cast<int>(controller_->layers.size())) return -1;
    const auto& states = controller_->layers[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Jumps straight to the state, past any transitions, and leaves triggers as they are. Naming the
// current state restarts it, and an unknown name changes nothing.
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    int index = FindState(layer, state);
    if (index < 0) {
        Log::Warning("Animator: no state '" + std::string(state) + "' on layer " + std::to_string(layer));
        return;
    }
    const AnimatorState& s =
        controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(index)];
    LayerState& ls = layers_[static_cast<std::size_t>(layer)];
    ls.state = index;
    // The start is a share of the clip: 0.5 of a 2 second clip begins at 1 second. NaN or infinity
    // would spoil the clock for good, so they count as 0.
    ls.time = std::isfinite(normalizedTime) ? normalizedTime * s.length : 0.0f;
}

// Callers must have checked the layer and its state. The result isn't wrapped: 3 seconds into a 2
// second clip gives 1.5, for looping clips as well.
float Animator::NormalizedTime(int layer) const {
    const LayerState& ls = layers_[static_cast<std::size_t>(layer)];
    const AnimatorState& s =
        controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(ls.state)];
    // A zero-length clip is over as soon as it starts.
    return s.length > 0 ? ls.time / s.length : 1.0f;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    // A layer that is missing or has no state yields an info with its default values.
    if (layer < 0 || layer >= layerCount() || layers_[static_cast<std::size_t>(layer)].state < 0) return info;
    const LayerState& ls = layers_[static_cast<std::size_t>(layer)];
    const AnimatorState& s =
        controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(ls.state)];
    info.name = s.name;
    info.normalizedTime = NormalizedTime(layer);
    info.length = s.length;
    info.loop = s.loop;
    return info;
}

// The view points into the controller's own string, so it must not outlive that controller.
std::string_view Animator::CurrentStateName(int layer) const {
    if (layer < 0 || layer >= layerCount() || layers_[static_cast<std::size_t>(layer)].state < 0) return {};
    const LayerState& ls = layers_[static_cast<std::size_t>(layer)];
    return controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(ls.state)].name;
}

float Animator::CurrentNormalizedTime(int layer) const {
    if (layer < 0 || layer >= layerCount() || layers_[static_cast<std::size_t>(layer)].state < 0) return 0;
    return NormalizedTime(layer);
}

bool Animator::IsInState(int layer, std::string_view stateName) const {
    if (layer < 0 || layer >= layerCount()) return false;
    const int state = layers_[static_cast<std::size_t>(layer)].state;
    if (state < 0) return false;
    const auto& states = controller_->layers[static_cast<std::size_t>(layer)].states;
    const std::string& name = states[static_cast<std::size_t>(state)].name;
    // A nameless state matches nothing, not even an empty query.
    return !name.empty() && name == stateName;
}

// --- Advancing ---

void Animator::Update() {
    Advance(Time::deltaTime());
}

void Animator::Advance(float seconds) {
    if (!controller_) return;
    // Only the pose callback is skipped; clocks and transitions still run, so the logic stays the
    // same without presentation.
    const bool skipPose = Engine::Exists() && Engine::Current().skipPresentation();
    for (int layer = 0; layer < layerCount(); ++layer) {
        LayerState& ls = layers_[static_cast<std::size_t>(layer)];
        if (ls.state < 0) continue;
        const AnimatorState& s =
            controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(ls.state)];
        ls.time += seconds * speed * s.speed;
        // Transitions come between clock and pose, so a state entered now is posed in this same
        // call, at time 0.
        TakeTransitions(layer);
        if (onPose && !skipPose) onPose(layer, GetCurrentAnimatorStateInfo(layer));
    }
}

bool Animator::ConditionsHold(const AnimatorTransition& t, int layer, std::size_t index,
                              float normalizedTime) const {
    // The exit time is a lower bound: 0.9 holds at 0.9 and from then on, not just once per loop.
    if (t.hasExitTime && normalizedTime < t.exitTime) return false;
    const auto& conditions = lookup_->transitions[static_cast<std::size_t>(layer)][index].conditions;
    for (const Lookup::Condition& c : conditions) {
        if (c.parameter < 0) return false;  // a condition on nothing never holds
        bool set = values_[static_cast<std::size_t>(c.parameter)];
        // A trigger only has to be set, whatever value the condition lists; a bool has to equal
        // that value.
        if (c.trigger ? !set : set != c.value) return false;
    }
    return true;
}

// Called only for a transition that is being taken, so triggers of a refused one stay set. The
// trigger flag implies a known parameter, hence no index check.
void Animator::ConsumeTriggers(int layer, std::size_t index) {
    const auto& conditions = lookup_->transitions[static_cast<std::size_t>(layer)][index].conditions;
    for (const Lookup::Condition& c : conditions) {
        if (c.trigger) Write(static_cast<std::size_t>(c.parameter), false);
    }
}

// One transition per layer and frame, any-state ones first, then in the order listed.
void Animator::TakeTransitions(int layer) {
    const auto l = static_cast<std::size_t>(layer);
    const AnimatorLayer& def = controller_->layers[l];
    const auto& compiled = lookup_->transitions[l];
    LayerState& ls = layers_[l];
    // Both must match, so a parameter change or a move to another state voids the note.
    if (ls.state == ls.quietState && ls.quietVersion == valuesVersion_) return;
    const int current = lookup_->stateName[l][static_cast<std::size_t>(ls.state)];
    float normalized = NormalizedTime(layer);
    auto take = [&](int index) {
        const auto i = static_cast<std::size_t>(index);
        const Lookup::Transition& t = compiled[i];
        // An unknown target is refused before any trigger is used up.
        if (!ConditionsHold(def.transitions[i], layer, i, normalized) || t.to < 0) return false;
        ConsumeTriggers(layer, i);
        ls.state = t.to;
        // Time beyond the exit point is dropped, not carried into the new state.
        ls.time = 0;
        return true;
    };
    for (int i : lookup_->fromAny[l]) {
        // An any-state transition into the current state is passed over; otherwise a bool that
        // stays true would restart it every frame. Transitions listed from the state itself may
        // still lead back to it.
        if (compiled[static_cast<std::size_t>(i)].to != current && take(i)) return;
    }
    const auto& fromState = lookup_->fromState[l];
    if (current < 0 || static_cast<std::size_t>(current) >= fromState.size()) return;
    for (int i : fromState[static_cast<std::size_t>(current)]) {
        if (take(i)) return;
    }
    // Nothing due and no exit times: only a parameter change or another state can make one due.
    if (!lookup_->timed[l][static_cast<std::size_t>(current)]) {
        ls.quietState = ls.state;
        ls.quietVersion = valuesVersion_;
    }
}

}  // namespace sf

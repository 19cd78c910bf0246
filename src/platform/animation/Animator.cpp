#include "platform/animation/Animator.h"

#include <cmath>
#include <utility>

#include "platform/core/Log.h"
#include "platform/engine/Time.h"

namespace sf {

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    values_.clear();
    layers_.clear();
    if (!controller_) return;
    for (const AnimatorParameter& p : controller_->parameters) {
        values_.push_back(p.type == AnimatorParameterType::Bool && p.defaultBool);
    }
    for (std::size_t i = 0; i < controller_->layers.size(); ++i) {
        const AnimatorLayer& layer = controller_->layers[i];
        LayerState state;
        if (!layer.states.empty()) {
            int start = layer.defaultState.empty() ? 0 : FindState(static_cast<int>(i), layer.defaultState);
            state.state = start < 0 ? 0 : start;
        }
        layers_.push_back(state);
    }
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
        values_[static_cast<std::size_t>(i)] = value;
}

bool Animator::GetBool(std::string_view name) const {
    int i = FindParameter(name);
    if (!CheckType(controller_.get(), i, name, AnimatorParameterType::Bool)) return false;
    return values_[static_cast<std::size_t>(i)];
}

void Animator::SetTrigger(std::string_view name) {
    int i = FindParameter(name);
    if (CheckType(controller_.get(), i, name, AnimatorParameterType::Trigger))
        values_[static_cast<std::size_t>(i)] = true;
}

void Animator::ResetTrigger(std::string_view name) {
    int i = FindParameter(name);
    if (CheckType(controller_.get(), i, name, AnimatorParameterType::Trigger))
        values_[static_cast<std::size_t>(i)] = false;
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
    ls.time = std::isfinite(normalizedTime) ? normalizedTime * s.length : 0.0f;
}

float Animator::NormalizedTime(int layer) const {
    const LayerState& ls = layers_[static_cast<std::size_t>(layer)];
    const AnimatorState& s =
        controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(ls.state)];
    // A zero-length clip is over as soon as it starts.
    return s.length > 0 ? ls.time / s.length : 1.0f;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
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

// --- Advancing ---

void Animator::Update() {
    Advance(Time::deltaTime());
}

void Animator::Advance(float seconds) {
    if (!controller_) return;
    for (int layer = 0; layer < layerCount(); ++layer) {
        LayerState& ls = layers_[static_cast<std::size_t>(layer)];
        if (ls.state < 0) continue;
        const AnimatorState& s =
            controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(ls.state)];
        ls.time += seconds * speed * s.speed;
        TakeTransitions(layer);
        if (onPose) onPose(layer, GetCurrentAnimatorStateInfo(layer));
    }
}

bool Animator::ConditionsHold(const AnimatorTransition& t, float normalizedTime) const {
    if (t.hasExitTime && normalizedTime < t.exitTime) return false;
    for (const AnimatorCondition& c : t.conditions) {
        int i = FindParameter(c.parameter);
        if (i < 0) return false;  // a condition on nothing never holds
        bool set = values_[static_cast<std::size_t>(i)];
        bool trigger =
            controller_->parameters[static_cast<std::size_t>(i)].type == AnimatorParameterType::Trigger;
        if (trigger ? !set : set != c.value) return false;
    }
    return true;
}

void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        int i = FindParameter(c.parameter);
        if (i >= 0 &&
            controller_->parameters[static_cast<std::size_t>(i)].type == AnimatorParameterType::Trigger) {
            values_[static_cast<std::size_t>(i)] = false;
        }
    }
}

// One transition per layer and frame, any-state ones first, then in the order listed.
void Animator::TakeTransitions(int layer) {
    const AnimatorLayer& def = controller_->layers[static_cast<std::size_t>(layer)];
    LayerState& ls = layers_[static_cast<std::size_t>(layer)];
    const std::string& current = def.states[static_cast<std::size_t>(ls.state)].name;
    float normalized = NormalizedTime(layer);
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : def.transitions) {
            bool anyState = t.from.empty();
            if ((pass == 0) != anyState) continue;
            if (!anyState && t.from != current) continue;
            if (anyState && t.to == current) continue;
            if (!ConditionsHold(t, normalized)) continue;
            int target = FindState(layer, t.to);
            if (target < 0) continue;
            ConsumeTriggers(t);
            ls.state = target;
            ls.time = 0;
            return;
        }
    }
}

}  // namespace sf

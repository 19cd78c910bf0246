#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/engine/ComponentOf.h"

namespace sf {

// Where a layer's current state stands.
struct AnimatorStateInfo {
    std::string name;  // empty when the layer or controller is missing
    float normalizedTime =
        0;             // rounds of the clip played: 0.5 halfway through the first, 1.5 into the second
    float length = 0;  // clip length in seconds
    bool loop = false;

    bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

// Plays an AnimatorController: parameters, states and transitions, advanced on scaled game time in
// Update, after the game's behaviours (so parameters set in this frame's Update act this frame).
// Transitions switch at once (no cross-fade). An inactive animator does not advance and keeps its
// state and parameters.
class Animator : public ComponentOf<Animator> {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    // Playback speed of every layer (1 normal, 0 frozen).
    float speed = 1;
    // Called after each advance, once per layer, for procedural poses.
    std::function<void(int layer, const AnimatorStateInfo&)> onPose;

    // Resets parameters to their defaults and each layer to its default state.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    // Unknown names and names of the other type log a warning and change nothing.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // A trigger stays set until a transition uses it or ResetTrigger.
    void SetTrigger(std::string_view name);
    // For callers that set the same parameters every frame: a parameter's index (-1 for none),
    // good while controllerStamp() stays the same, and the setters above by index. An index out
    // of range or of the other type logs a warning and changes nothing.
    int ParameterIndex(std::string_view name) const { return FindParameter(name); }
    std::uint64_t controllerStamp() const { return controllerStamp_; }
    void SetBool(int parameter, bool value);
    void SetTrigger(int parameter);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    // Jumps to `state` at once at the given normalized time. An unknown state or layer logs a
    // warning and changes nothing.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // Its name and normalizedTime alone, without copying the name: "" and 0 where it has none.
    std::string_view CurrentStateName(int layer) const;
    float CurrentNormalizedTime(int layer) const;
    // GetCurrentAnimatorStateInfo(layer).IsName(stateName), without making the info.
    bool IsInState(int layer, std::string_view stateName) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }

    // Advances by `seconds` of game time (times speed) and takes due transitions. Update calls it.
    void Advance(float seconds);

    // After the game's own Update.
    int ExecutionOrder() const override { return 10000; }

protected:
    void Update() override;

private:
    struct LayerState {
        int state = -1;  // index in the layer's states
        float time = 0;  // seconds into the state's clip, speeds applied
        // The state and parameters a look for a due transition last found none in, where only
        // they decide; the same again needs no look.
        int quietState = -1;
        std::uint64_t quietVersion = 0;
    };

    int FindParameter(std::string_view name) const;
    // Whether `parameter` is an index of that type; warns as the named calls do when it is not.
    bool IndexHolds(int parameter, AnimatorParameterType wanted) const;
    // Out of the way of the setters' usual path.
    [[gnu::cold]] void WarnIndex(int parameter, AnimatorParameterType wanted) const;
    int FindState(int layer, std::string_view name) const;
    bool ConditionsHold(const AnimatorTransition& transition, int layer, std::size_t index,
                        float normalizedTime) const;
    void ConsumeTriggers(int layer, std::size_t index);
    void TakeTransitions(int layer);
    float NormalizedTime(int layer) const;

    // The controller's names turned into indexes once, so a frame compares numbers: a state's
    // name as the index of the first state of that name, a condition's parameter as its index.
    struct Lookup {
        struct Condition {
            int parameter = -1;  // -1: names no parameter, never holds
            bool trigger = false;
            bool value = true;
        };
        struct Transition {
            int from = -1;  // first state named `from`; -1 for any state, -2 for a missing one
            int to = -1;    // first state named `to`, -1 for a missing one
            std::vector<Condition> conditions;
        };
        std::vector<std::vector<int>> stateName;           // per layer, per state
        std::vector<std::vector<Transition>> transitions;  // per layer, as listed
        // Per layer, the indexes of `transitions` a frame may take, in the order listed: those from
        // any state, and those from each state (by its name's index).
        std::vector<std::vector<int>> fromAny;
        std::vector<std::vector<std::vector<int>>> fromState;
        // Per layer, per state (by its name's index): whether a transition it may take has an
        // exit time, so that time alone can make one due.
        std::vector<std::vector<char>> timed;
    };
    void BuildLookup();

    std::shared_ptr<const AnimatorController> controller_;
    std::uint64_t controllerStamp_ = 0;  // renewed by SetController; a copy plays the same controller
    std::shared_ptr<const Lookup> lookup_;
    // Every change of a parameter's value goes through here, so a change is never missed.
    void Write(std::size_t parameter, bool value) {
        if (values_[parameter] == value) return;
        values_[parameter] = value;
        ++valuesVersion_;
    }

    std::vector<bool> values_;  // per parameter: bool value or trigger set
    std::uint64_t valuesVersion_ = 0;  // counts the changes of values_
    std::vector<LayerState> layers_;
};

}  // namespace sf

#pragma once

#include <string>
#include <vector>

namespace sf {

enum class AnimatorParameterType { Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    bool defaultBool = false;  // start value of a bool
};

// One clip played by a state.
struct AnimatorState {
    std::string name;
    float length = 1;  // clip length in seconds at speed 1
    bool loop = true;  // a clip that does not loop holds its last pose (normalized time keeps growing)
    float speed = 1;   // the state's own playback speed, times the animator's
};

// Holds when the bool parameter equals `value`, or, for a trigger, when it is set (`value` ignored).
struct AnimatorCondition {
    std::string parameter;
    bool value = true;
};

// Switches from `from` to `to` when every condition holds and, with hasExitTime, once the state's
// normalized time has reached exitTime. An empty `from` means any state (checked first; it does not
// re-enter the state it leads to). Triggers a transition uses are consumed when it fires.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
};

struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorTransition> transitions;
};

// A controller description, shared by every animator that plays it.
struct AnimatorController {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
};

}  // namespace sf

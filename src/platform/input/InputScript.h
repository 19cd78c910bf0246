#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Json.h"
#include "platform/input/InputSource.h"

namespace sf {

// One step of an input script.
struct InputStep {
    enum class Kind { Down, Move, Up, Wheel, Wait };
    Kind kind = Kind::Wait;
    int fingerId = 0;
    Vector2 position;   // Down, Move: where; Wheel: the scroll amount
    float seconds = 0;  // Wait: how long; Move: how long the glide takes (0 jumps)

    static InputStep Down(int fingerId, Vector2 at) { return {Kind::Down, fingerId, at, 0}; }
    static InputStep Move(int fingerId, Vector2 to, float seconds = 0) {
        return {Kind::Move, fingerId, to, seconds};
    }
    static InputStep Up(int fingerId) { return {Kind::Up, fingerId, {}, 0}; }
    static InputStep Wheel(Vector2 delta) { return {Kind::Wheel, 0, delta, 0}; }
    static InputStep Wait(float seconds) { return {Kind::Wait, 0, {}, seconds}; }
};

// Plays a list of timed steps into Input, from construction (a live engine is needed) to
// destruction. Time is real (unscaled) time counted from the first frame that reads it, where the
// steps before the first wait happen. Waits and glides add up exactly, so a long script does not
// drift by frame boundaries. A glide moves the finger once a frame along a straight line.
class InputScript : public InputSource {
public:
    explicit InputScript(std::vector<InputStep> steps);
    ~InputScript() override;
    InputScript(const InputScript&) = delete;
    InputScript& operator=(const InputScript&) = delete;

    bool done() const { return next_ >= steps_.size(); }
    void Poll(std::vector<InputEvent>& events) override;

    // A script written as JSON, an array of steps:
    //   {"op": "down", "finger": 0, "at": [x, y]}     "finger" may be left out (0)
    //   {"op": "move", "finger": 0, "to": [x, y], "seconds": 0.3}     "seconds" may be left out
    //   {"op": "up", "finger": 0}
    //   {"op": "wheel", "delta": [0, 1]}
    //   {"op": "wait", "seconds": 0.5}
    // Nothing, and the first problem in `error`, when a step is malformed.
    static std::optional<std::vector<InputStep>> Parse(const Json& script, std::string& error);

private:
    // Emits the current step if its time has come; false when it has to wait.
    bool RunStep(const InputStep& step, std::vector<InputEvent>& events);

    std::vector<InputStep> steps_;
    std::size_t next_ = 0;
    bool started_ = false;
    double elapsed_ = 0;  // since the first poll
    double due_ = 0;      // script time at which the current step begins
    bool gliding_ = false;
    Vector2 glideFrom_;
    std::unordered_map<int, Vector2> fingers_;  // last position by finger id
};

}  // namespace sf

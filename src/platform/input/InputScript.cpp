/*
 * Plays a fixed list of steps as input events: Poll adds up unscaled frame time and runs steps in
 * order until one has to wait. due_ is the script time at which the current step starts; Wait and
 * Move push it on by their own length, while the other steps take no time. fingers_ holds where
 * each finger was last put, which Up and Move start from. Parse builds the step list from JSON and
 * refuses the whole script at the first bad step.
 */
#include "platform/input/InputScript.h"

#include <cmath>
#include <limits>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace sf {

namespace {

// Float sums of frame times fall short of the exact total.
constexpr double kTimeTolerance = 1e-6;

}  // namespace

InputScript::InputScript(std::vector<InputStep> steps) : steps_(std::move(steps)) {
    Input::AddSource(*this);
}

InputScript::~InputScript() {
    Input::RemoveSource(*this);
}

void InputScript::Poll(std::vector<InputEvent>& events) {
    // The first poll adds nothing, so script time starts at the first polled frame and leaves out
    // the frame time before it.
    if (started_) elapsed_ += Engine::Current().clock().unscaledDeltaTime;
    started_ = true;
    while (!done() && RunStep(steps_[next_], events)) ++next_;
}

// True lets the next step run in the same poll; false means this step is called again next frame.
bool InputScript::RunStep(const InputStep& step, std::vector<InputEvent>& events) {
    switch (step.kind) {
        case InputStep::Kind::Down:
            fingers_[step.fingerId] = step.position;
            events.push_back({InputEventType::FingerDown, step.fingerId, step.position});
            return true;
        case InputStep::Kind::Up:
            events.push_back({InputEventType::FingerUp, step.fingerId, fingers_[step.fingerId]});
            fingers_.erase(step.fingerId);
            return true;
        case InputStep::Kind::Wheel:
            events.push_back({InputEventType::Wheel, 0, step.position});
            return true;
        case InputStep::Kind::Wait:
            if (elapsed_ + kTimeTolerance < due_ + step.seconds) return false;
            // Advances by the step's length, not to elapsed_, so lateness does not add up. With
            // 0.03 s frames from time 0, two waits of 0.1 end at 0.12 and 0.21; counting from 0.12
            // would end the second at 0.24.
            due_ += step.seconds;
            return true;
        case InputStep::Kind::Move: {
            if (!gliding_) {
                gliding_ = true;
                // Saved once per glide, since fingers_ is overwritten with each frame's position.
                glideFrom_ = fingers_[step.fingerId];
            }
            // Zero seconds arrives at once and avoids the division. For a 0.5 s move due at 1, a
            // poll at 1.25 gives t 0.5, so (0, 0) to (100, 0) sends (50, 0).
            double t = step.seconds > 0 ? (elapsed_ - due_) / step.seconds : 1;
            bool arrived = t + kTimeTolerance >= 1;
            Vector2 at = arrived ? step.position
                                 : Vector2::LerpUnclamped(glideFrom_, step.position, static_cast<float>(t));
            fingers_[step.fingerId] = at;
            events.push_back({InputEventType::FingerMove, step.fingerId, at});
            if (!arrived) return false;
            gliding_ = false;
            due_ += step.seconds;
            return true;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------

namespace {

// The range check keeps the later cast to float finite: 1e39 is a valid double but refused here.
bool FiniteNumber(const Json& value) {
    return value.is_number() && std::isfinite(value.get<double>()) &&
           std::abs(value.get<double>()) <= std::numeric_limits<float>::max();
}

class StepReader {
public:
    StepReader(const Json& step, std::size_t index, std::string& error)
        : step_(step), where_("step " + std::to_string(index) + ": "), error_(error) {}

    bool Point(const char* key, Vector2& out) {
        const Json* v = Member(key);
        if (!v) return Fail(std::string("needs \"") + key + "\" as [x, y]");
        if (!v->is_array() || v->size() != 2 || !FiniteNumber((*v)[0]) || !FiniteNumber((*v)[1])) {
            return Fail(std::string("\"") + key + "\" must be two numbers [x, y]");
        }
        out = {(*v)[0].get<float>(), (*v)[1].get<float>()};
        return true;
    }

    // A missing finger leaves out as it was, so the step keeps its default id. The range is
    // checked as long long first, so 3000000000 is refused rather than narrowed.
    bool Finger(int& out) {
        const Json* v = Member("finger");
        if (!v) return true;
        if (!v->is_number_integer() || v->get<long long>() < std::numeric_limits<int>::min() ||
            v->get<long long>() > std::numeric_limits<int>::max()) {
            return Fail("\"finger\" must be a whole number");
        }
        out = v->get<int>();
        return true;
    }

    bool Seconds(float& out, bool required) {
        const Json* v = Member("seconds");
        if (!v) return required ? Fail("needs \"seconds\"") : true;
        if (!FiniteNumber(*v) || v->get<double>() < 0)
            return Fail("\"seconds\" must be a number of 0 or more");
        out = v->get<float>();
        return true;
    }

    bool Fail(const std::string& problem) {
        error_ = where_ + problem;
        return false;
    }

private:
    const Json* Member(const char* key) const {
        auto it = step_.find(key);
        return it == step_.end() ? nullptr : &*it;
    }

    const Json& step_;
    std::string where_;
    std::string& error_;
};

}  // namespace

std::optional<std::vector<InputStep>> InputScript::Parse(const Json& script, std::string& error) {
    if (!script.is_array()) {
        error = "an input script must be an array of steps";
        return std::nullopt;
    }
    std::vector<InputStep> steps;
    for (std::size_t i = 0; i < script.size(); ++i) {
        const Json& raw = script[i];
        // Reads nothing from raw yet, so it can be made before raw is known to be an object.
        StepReader read(raw, i, error);
        if (!raw.is_object() || !raw.contains("op") || !raw["op"].is_string()) {
            read.Fail("must be an object with an \"op\"");
            return std::nullopt;
        }
        const std::string op = raw["op"].get<std::string>();
        InputStep step;
        bool ok = true;
        if (op == "down") {
            step.kind = InputStep::Kind::Down;
            ok = read.Finger(step.fingerId) && read.Point("at", step.position);
        } else if (op == "move") {
            step.kind = InputStep::Kind::Move;
            ok = read.Finger(step.fingerId) && read.Point("to", step.position) &&
                 read.Seconds(step.seconds, false);
        } else if (op == "up") {
            step.kind = InputStep::Kind::Up;
            ok = read.Finger(step.fingerId);
        } else if (op == "wheel") {
            step.kind = InputStep::Kind::Wheel;
            ok = read.Point("delta", step.position);
        } else if (op == "wait") {
            step.kind = InputStep::Kind::Wait;
            ok = read.Seconds(step.seconds, true);
        } else {
            ok = read.Fail("unknown op \"" + op + "\" (expected down, move, up, wheel or wait)");
        }
        // No partial list gets out. A third step with op "tap" leaves an error starting "step 2:
        // unknown op", as steps are counted from 0.
        if (!ok) return std::nullopt;
        steps.push_back(step);
    }
    return steps;
}

}  // namespace sf

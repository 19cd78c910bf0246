/*
 * Plays a list of script steps into a running game, in order, until one fails or the run is
 * halted. Play hands each step to Run, which passes it to the touch, wait or output code. Frames
 * run only through Frame, which calls the stepFrame hook and returns the seconds that the loops
 * add up. A step's outcome travels back as text, empty for success, with the exit status beside
 * it. Frame sets halted_ and nothing clears it, so a player that was stopped once stays stopped.
 */
#include "app/ScriptPlayer.h"

#include <algorithm>
#include <fstream>

#include "app/PrefsCommand.h"
#include "app/VisibleObjects.h"
#include "battle/Manager.h"
#include "platform/camera/Screen.h"
#include "platform/engine/Engine.h"
#include "platform/input/KeyInput.h"
#include "platform/ui/Text.h"
#include "scenes/GameRuntime.h"

namespace sf {

namespace {

// Float sums of frame times fall short of the exact total.
constexpr double kTimeTolerance = 1e-6;

// to_string writes six decimals, so the trailing zeros go first and then a bare point: 2.5 becomes
// "2.500000" and then "2.5 s", 3 becomes "3." and then "3 s".
std::string Seconds(double s) {
    std::string text = std::to_string(s);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text + " s";
}

}  // namespace

// The hooks hold the runtime by reference, so it has to outlive the player.
ScriptPlayer::ScriptPlayer(GameRuntime& runtime, Shooter shooter)
    : ScriptPlayer(Hooks{[&runtime] { runtime.StepFrames(1); }, std::move(shooter),
                         [&runtime] { return Dump(runtime); }}) {}

ScriptPlayer::ScriptPlayer(Hooks hooks) : hooks_(std::move(hooks)) {}

int ScriptPlayer::Play(const std::vector<ScriptStep>& steps, std::ostream& err) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        int status = kDone;
        const std::string why = Run(steps[i], status);
        // Tested before the text, because a step cut short by a halt usually returns "" and would
        // otherwise pass as done.
        if (halted_) {
            err << "play: stopped at step " << i << " (" << PlayScript::OpName(steps[i].op) << ")\n";
            return kCannotWrite;
        }
        if (!why.empty()) {
            err << "play: step " << i << " (" << PlayScript::OpName(steps[i].op) << "): " << why << '\n';
            return status;
        }
    }
    return kDone;
}

std::string ScriptPlayer::Run(const ScriptStep& step, int& status) {
    // The status for touches and waits; the two output steps replace it before they try to write.
    // Play looks at it only when the returned text is not empty.
    status = kStepFailed;
    switch (step.op) {
        case ScriptStep::Op::Tap:
        case ScriptStep::Op::Hold:
        case ScriptStep::Op::Drag:
            return Touch(step);
        case ScriptStep::Op::Wait:
            Wait(step.seconds);
            return "";
        case ScriptStep::Op::WaitFor:
            return WaitFor(step);
        case ScriptStep::Op::Key:
            KeyInput::Press(step.name);
            Frame();
            return "";
        case ScriptStep::Op::Shot: {
            status = kCannotWrite;
            std::string error;
            // Each side falls back on its own: a step with width 300 and no height, on a screen
            // 960 high, gives 300 x 960.
            const int width = step.width > 0 ? step.width : Screen::width();
            const int height = step.height > 0 ? step.height : Screen::height();
            if (!hooks_.shot) return "no picture can be taken in this run";
            return hooks_.shot(width, height, step.out, error) ? "" : "cannot write " + step.out.string() + ": " + error;
        }
        case ScriptStep::Op::Dump: {
            status = kCannotWrite;
            std::string error;
            return WriteDump(hooks_.dump ? hooks_.dump() : Json::object(), step.out, error) ? "" : error;
        }
    }
    return "";
}

std::string ScriptPlayer::Touch(const ScriptStep& step) {
    // Every point is found before the finger comes down, so a failed step touches nothing.
    Vector2 from;
    Vector2 to;
    std::string why;
    // With ifShown a missing target counts as done and no frame passes. The end point of a drag
    // has no such exception.
    if (!step.target.Resolve(from, why)) return step.ifShown ? "" : why;
    if (step.op == ScriptStep::Op::Drag && !step.to.Resolve(to, why)) return why;

    injector_.Press(kFinger, from);
    // The frame of the press counts towards the hold: at 1/60 s a frame, a hold of 0.05 s is three
    // frames, and the release takes one more.
    double elapsed = Frame();
    if (step.op == ScriptStep::Op::Hold) {
        while (!halted_ && elapsed + kTimeTolerance < step.seconds) elapsed += Frame();
    } else if (step.op == ScriptStep::Op::Drag) {
        // Held still first (a barrack card needs that before it lifts), then timed from the first move.
        while (!halted_ && elapsed + kTimeTolerance < step.holdSeconds) elapsed += Frame();
        // After a hold the first move is at t = 0, on the start point. Without one the press frame
        // already counts: a 0.1 s drag at 1/60 s makes its first move at t = 1/6.
        if (step.holdSeconds > 0) elapsed = 0;
        // A move a frame, along the straight line; the last lands on the end point.
        double t = 0;
        while (!halted_ && t < 1) {
            t = step.seconds > 0 ? std::min(1.0, elapsed / step.seconds) : 1.0;
            // Snapping to 1 puts the last move exactly on the end point and ends the loop.
            if (t + kTimeTolerance >= 1) t = 1;
            injector_.Move(kFinger, Vector2::LerpUnclamped(from, to, static_cast<float>(t)));
            elapsed += Frame();
        }
    }
    // Reached after a halt too, so the finger is not left down; Frame then steps nothing.
    injector_.Release(kFinger);
    Frame();
    return "";
}

std::string ScriptPlayer::WaitFor(const ScriptStep& step) {
    auto arrived = [&] {
        return step.waitForScene ? Engine::Current().activeScene().name() == step.name
                                 : VisibleObjects::Find(step.name) != nullptr;
    };
    double elapsed = 0;
    // Looked at before the first frame, so something already there costs no time, and again after
    // the last one, before the wait is given up.
    while (!arrived()) {
        if (halted_) return "";
        if (elapsed + kTimeTolerance >= step.seconds) {
            if (step.waitForScene)
                return "scene \"" + step.name + "\" not active within " + Seconds(step.seconds) + "; active: \"" +
                       Engine::Current().activeScene().name() + "\"";
            return "\"" + step.name + "\" not visible within " + Seconds(step.seconds) +
                   "; visible: " + VisibleObjects::NamedList();
        }
        elapsed += Frame();
    }
    return "";
}

double ScriptPlayer::Frame() {
    if (halted_) return 0;
    hooks_.stepFrame();
    if (stopped && stopped()) halted_ = true;
    const TimeState& clock = Engine::Current().clock();
    // Read after the step, so it is the length of the frame that just ran.
    return clock.timeScale > 0 ? clock.deltaTime : clock.unscaledDeltaTime;
}

// 0.1 s at 1/60 s a frame takes six frames; without the tolerance a sum just short of 0.1 would
// cost a seventh. Zero seconds run no frame.
void ScriptPlayer::Wait(double seconds) {
    double elapsed = 0;
    while (!halted_ && elapsed + kTimeTolerance < seconds) elapsed += Frame();
}

Json ScriptPlayer::Dump(GameRuntime& runtime) {
    Json dump = Json::object();
    dump["scene"] = runtime.engine().activeScene().name();
    dump["prefs"] = PrefsCommand::DumpJson(runtime.stores());
    Json visible = Json::array();
    Json texts = Json::object();
    for (GameObject* object : VisibleObjects::Named()) {
        visible.push_back(object->name);
        // Keyed by name: if two labels share one, the later text replaces the earlier, while
        // "visible" lists both.
        if (const Text* label = object->GetComponent<Text>()) texts[object->name] = label->text;
    }
    dump["visible"] = std::move(visible);
    dump["texts"] = std::move(texts);
    dump["timeScale"] = runtime.engine().clock().timeScale;
    dump["time"] = runtime.engine().clock().time;
    // Without a manager "isFighting" is left out rather than false, and "counters" exists only
    // during a battle, so a reader has to test for both keys.
    if (const Manager* manager = runtime.manager()) {
        dump["isFighting"] = manager->isFighting;
        if (manager->isFighting)
            dump["counters"] = {{"user", manager->AmountUserSolider()}, {"enemy", manager->AmountEnemySolider()}};
    }
    return dump;
}

bool ScriptPlayer::WriteDump(const Json& dump, const std::filesystem::path& out, std::string& error) {
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    // The replace handler puts a substitute character for invalid UTF-8 in a label, where the
    // default would throw. A file that did not open skips the write and is reported by the test
    // below.
    if (file) file << dump.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    if (!file) {
        error = "cannot write " + out.string();
        return false;
    }
    return true;
}

}  // namespace sf

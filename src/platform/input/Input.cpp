/*
 * Keeps one input state per engine and rebuilds the frame's view of it in Step, which runs as an
 * Input frame hook. Step retires last frame's ended fingers, clears the one-frame flags, polls the
 * sources into a queue, applies events in order until one must wait, then derives deltas and
 * button 0 from the fingers. The state is created by the first AddSource or SetPointerOverUITest
 * call; the reading functions never create it and report no input while it is absent.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace sf {

namespace {

// Button 0's entry is worked out from the fingers at the end of Step; the others change through
// Button, which lets at most one of down and up be set per frame.
struct ButtonState {
    bool held = false;
    bool down = false;  // pressed this frame
    bool up = false;    // released this frame
};

struct Finger {
    Touch touch;
    Vector2 frameStart;  // position when the frame began, for deltaPosition
};

bool IsOver(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

// The input state of one engine, stepped by its Input frame hook.
class InputSystem {
public:
    static InputSystem* instance;

    InputSystem() {
        if (!instance) instance = this;
        hookId_ = Engine::Current().AddFrameHook(FramePhase::Input, [this] { Step(); });
    }
    // The hook captures this, so it must not outlive the system; with no engine left there is
    // nothing to remove it from.
    ~InputSystem() {
        if (instance == this) instance = nullptr;
        if (Engine::Exists()) Engine::Current().RemoveFrameHook(hookId_);
    }
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    static InputSystem& Instance();

    std::vector<InputSource*> sources;
    std::vector<Finger> fingers;
    std::array<ButtonState, Input::kMouseButtons> buttons;
    Vector2 pointer;
    Vector2 wheel;
    Input::PointerOverUITest overUI;

    const Finger* Find(int fingerId) const {
        for (const Finger& f : fingers) {
            if (f.touch.fingerId == fingerId) return &f;
        }
        return nullptr;
    }

private:
    void Step();
    // False when the event must wait for the next frame.
    bool Apply(const InputEvent& e);
    bool FingerDown(int id, Vector2 position);
    void FingerMove(int id, Vector2 position);
    bool FingerEnd(int id, Vector2 position, TouchPhase phase);
    bool Button(int button, bool press);
    // The pointer follows the first listed finger.
    void Place(Finger& f, Vector2 position) {
        f.touch.position = position;
        if (&f == &fingers.front()) pointer = position;
    }
    Finger* FindMutable(int fingerId) { return const_cast<Finger*>(Find(fingerId)); }

    int hookId_ = 0;
    std::vector<InputEvent> pending_;  // polled, not yet applied
    std::vector<InputSource*> polling_;
};

InputSystem* InputSystem::instance = nullptr;

// Owns the engine's input state from a hidden object of the persistent scene, so the state goes
// when the engine goes.
class InputHolder : public ComponentOf<InputHolder, Component> {
public:
    InputHolder() : system_(std::make_unique<InputSystem>()) {}
    // Copies of the holder object hold nothing: one input state per engine.
    InputHolder(const InputHolder&) {}

private:
    std::unique_ptr<InputSystem> system_;
};

// Needs a live engine. Adding the component constructs InputHolder, whose InputSystem sets
// instance in its constructor, so the dereference below is valid.
InputSystem& InputSystem::Instance() {
    if (!instance) {
        GameObject* holder = Engine::Current().persistentScene().CreateGameObject("[Input]");
        holder->AddComponent<InputHolder>();
    }
    return *instance;
}

// A tap reported whole before one frame spreads over three: the down is applied as Began and the
// up is refused; the next Step turns the finger Stationary and applies the up as Ended; the one
// after erases it.
void InputSystem::Step() {
    std::erase_if(fingers, [](const Finger& f) { return IsOver(f.touch.phase); });
    for (Finger& f : fingers) {
        f.touch.phase = TouchPhase::Stationary;
        f.frameStart = f.touch.position;
    }
    // The next finger takes over the pointer when the first has gone.
    if (!fingers.empty()) pointer = fingers.front().touch.position;
    for (ButtonState& b : buttons) b.down = b.up = false;
    wheel = Vector2::zero();
    const bool wasHeld = buttons[0].held;

    // A copy, so a source may remove itself while polled.
    polling_ = sources;
    for (InputSource* source : polling_) {
        // An earlier source in this round may have removed this one, and it may no longer exist,
        // so the live list decides.
        if (std::find(sources.begin(), sources.end(), source) != sources.end()) source->Poll(pending_);
    }
    // Stops at the first refused event and keeps everything behind it too, even for other fingers,
    // so events are never reordered.
    std::size_t applied = 0;
    while (applied < pending_.size() && Apply(pending_[applied])) ++applied;
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(applied));

    bool anyDown = false;
    for (Finger& f : fingers) {
        // The delta runs from the frame's start, or from the press point for a new finger, however
        // many moves arrived. From (10, 5) by way of (30, 5) to (14, 5) gives (4, 0). Began and
        // Ended keep their phase; only a Stationary finger turns Moved.
        f.touch.deltaPosition = f.touch.position - f.frameStart;
        if (f.touch.phase == TouchPhase::Stationary && f.touch.deltaPosition.sqrMagnitude() > 0) {
            f.touch.phase = TouchPhase::Moved;
        }
        anyDown = anyDown || !IsOver(f.touch.phase);
    }
    // If one finger lifts in the frame another comes down, anyDown and wasHeld are both true and
    // button 0 reports neither down nor up.
    buttons[0].held = anyDown;
    buttons[0].down = anyDown && !wasHeld;
    buttons[0].up = !anyDown && wasHeld;
}

// A refused event is applied again next frame, so a false return must leave no change behind; the
// pointer is therefore set only after Button accepts.
bool InputSystem::Apply(const InputEvent& e) {
    switch (e.type) {
        case InputEventType::FingerDown:
            return FingerDown(e.id, e.position);
        case InputEventType::FingerMove:
            FingerMove(e.id, e.position);
            return true;
        case InputEventType::FingerUp:
            return FingerEnd(e.id, e.position, TouchPhase::Ended);
        case InputEventType::FingerCancel:
            return FingerEnd(e.id, e.position, TouchPhase::Canceled);
        case InputEventType::MouseDown:
        case InputEventType::MouseUp: {
            const bool press = e.type == InputEventType::MouseDown;
            if (e.id == 0) {
                return press ? FingerDown(Input::kMouseFingerId, e.position)
                             : FingerEnd(Input::kMouseFingerId, e.position, TouchPhase::Ended);
            }
            if (!Button(e.id, press)) return false;
            pointer = e.position;
            return true;
        }
        case InputEventType::MouseMove:
            // Set outside FingerMove, which ignores the mouse while its primary button is up, so
            // that hovering still moves the pointer.
            pointer = e.position;
            FingerMove(Input::kMouseFingerId, e.position);
            return true;
        case InputEventType::Wheel:
            wheel += e.position;
            return true;
    }
    return true;
}

bool InputSystem::FingerDown(int id, Vector2 position) {
    Finger* f = FindMutable(id);
    if (!f) {
        fingers.push_back({{id, position, Vector2::zero(), TouchPhase::Began}, position});
        // Moves the pointer only when this is the sole listed finger. One that ended this frame is
        // still listed first, so the pointer passes on in the next Step.
        Place(fingers.back(), position);
        return true;
    }
    // The same finger lifted this frame: its new touch begins in the next.
    if (IsOver(f->touch.phase)) return false;
    // Already down: a repeated press is only where it is now.
    Place(*f, position);
    return true;
}

void InputSystem::FingerMove(int id, Vector2 position) {
    Finger* f = FindMutable(id);
    if (f && !IsOver(f->touch.phase)) Place(*f, position);
}

// An end for a finger that is not down is dropped, not refused: it would be refused again every
// frame and block the queue for good.
bool InputSystem::FingerEnd(int id, Vector2 position, TouchPhase phase) {
    Finger* f = FindMutable(id);
    if (!f || IsOver(f->touch.phase)) return true;  // not down: nothing to end
    // A tap inside one frame still shows its Began frame.
    if (f->touch.phase == TouchPhase::Began) return false;
    Place(*f, position);
    f->touch.phase = phase;
    return true;
}

bool InputSystem::Button(int button, bool press) {
    // Button 0 is also left out here, since Step derives it from the fingers.
    if (button < 1 || button >= Input::kMouseButtons) return true;  // buttons we do not track
    ButtonState& b = buttons[static_cast<std::size_t>(button)];
    if (b.held == press) return true;
    // One change per frame, like the fingers.
    if (press ? b.up : b.down) return false;
    b.held = press;
    (press ? b.down : b.up) = true;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

int Input::touchCount() {
    return InputSystem::instance ? static_cast<int>(InputSystem::instance->fingers.size()) : 0;
}

Touch Input::GetTouch(int index) {
    // touchCount is 0 without a system, so this check also guards the dereference below.
    if (index < 0 || index >= touchCount()) {
        Log::Error("Input::GetTouch: no touch at index " + std::to_string(index) + " (touchCount " +
                   std::to_string(touchCount()) + ")");
        return Touch{};
    }
    return InputSystem::instance->fingers[static_cast<std::size_t>(index)].touch;
}

namespace {

const ButtonState* ButtonOf(int button) {
    if (!InputSystem::instance || button < 0 || button >= Input::kMouseButtons) return nullptr;
    return &InputSystem::instance->buttons[static_cast<std::size_t>(button)];
}

}  // namespace

bool Input::GetMouseButton(int button) {
    const ButtonState* b = ButtonOf(button);
    return b && b->held;
}

bool Input::GetMouseButtonDown(int button) {
    const ButtonState* b = ButtonOf(button);
    return b && b->down;
}

bool Input::GetMouseButtonUp(int button) {
    const ButtonState* b = ButtonOf(button);
    return b && b->up;
}

Vector3 Input::mousePosition() {
    if (!InputSystem::instance) return Vector3::zero();
    Vector2 p = InputSystem::instance->pointer;
    return {p.x, p.y, 0};
}

Vector2 Input::mouseScrollDelta() {
    return InputSystem::instance ? InputSystem::instance->wheel : Vector2::zero();
}

void Input::AddSource(InputSource& source) {
    if (!Engine::Exists()) {
        Log::Error("Input::AddSource: no engine; the source is not read");
        return;
    }
    std::vector<InputSource*>& sources = InputSystem::Instance().sources;
    if (std::find(sources.begin(), sources.end(), &source) == sources.end()) sources.push_back(&source);
}

void Input::RemoveSource(InputSource& source) {
    // Uses instance directly, so that removing a source after the engine has gone does not try to
    // create a system.
    if (InputSystem::instance) std::erase(InputSystem::instance->sources, &source);
}

void Input::SetPointerOverUITest(PointerOverUITest test) {
    if (!Engine::Exists()) {
        Log::Error("Input::SetPointerOverUITest: no engine");
        return;
    }
    InputSystem::Instance().overUI = std::move(test);
}

bool Input::IsPointerOverUI(int fingerId) {
    InputSystem* system = InputSystem::instance;
    if (!system || !system->overUI) return false;
    // A finger in its Ended frame is still listed, so a release can be tested against the
    // interface.
    if (const Finger* f = system->Find(fingerId)) return system->overUI(fingerId, f->touch.position);
    if (fingerId == kMouseFingerId) return system->overUI(fingerId, system->pointer);
    return false;
}

}  // namespace sf

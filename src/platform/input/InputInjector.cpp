/*
 * Turns calls into queued input events and hands them over when Input polls it, remembering the
 * last finger and mouse positions so that a release needs none.
 */
#include "platform/input/InputInjector.h"

#include "platform/input/Input.h"

namespace sf {

InputInjector::InputInjector() {
    Input::AddSource(*this);
}

InputInjector::~InputInjector() {
    Input::RemoveSource(*this);
}

void InputInjector::Press(int fingerId, Vector2 position) {
    fingers_[fingerId] = position;
    Push({InputEventType::FingerDown, fingerId, position});
}

void InputInjector::Move(int fingerId, Vector2 position) {
    fingers_[fingerId] = position;
    Push({InputEventType::FingerMove, fingerId, position});
}

// A finger id not seen before gets a default Vector2 here. The entry stays after the release, so
// the position is still known later.
void InputInjector::Release(int fingerId) {
    Push({InputEventType::FingerUp, fingerId, fingers_[fingerId]});
}

void InputInjector::Cancel(int fingerId) {
    Push({InputEventType::FingerCancel, fingerId, fingers_[fingerId]});
}

void InputInjector::MouseDown(int button, Vector2 position) {
    mouse_ = position;
    Push({InputEventType::MouseDown, button, position});
}

void InputInjector::MouseMove(Vector2 position) {
    mouse_ = position;
    Push({InputEventType::MouseMove, 0, position});
}

void InputInjector::MouseUp(int button) {
    Push({InputEventType::MouseUp, button, mouse_});
}

void InputInjector::Wheel(Vector2 delta) {
    Push({InputEventType::Wheel, 0, delta});
}

// Each event is handed over once; those that must wait a frame are kept by Input, not here.
void InputInjector::Poll(std::vector<InputEvent>& events) {
    events.insert(events.end(), queued_.begin(), queued_.end());
    queued_.clear();
}

}  // namespace sf

#pragma once

#include <unordered_map>
#include <vector>

#include "platform/input/InputSource.h"

namespace sf {

// Hands made-up touches, mouse and wheel to Input, for tests and automation. Whatever is told
// between two frames arrives in the next one. Feeds Input from construction (a live engine is
// needed) to destruction.
class InputInjector : public InputSource {
public:
    InputInjector();
    ~InputInjector() override;
    InputInjector(const InputInjector&) = delete;
    InputInjector& operator=(const InputInjector&) = delete;

    void Press(int fingerId, Vector2 position);
    void Move(int fingerId, Vector2 position);
    // Where the finger last was.
    void Release(int fingerId);
    void Cancel(int fingerId);

    void MouseDown(int button, Vector2 position);
    void MouseMove(Vector2 position);
    void MouseUp(int button);
    void Wheel(Vector2 delta);

    // Anything else, as a device would report it.
    void Push(const InputEvent& event) { queued_.push_back(event); }

    void Poll(std::vector<InputEvent>& events) override;

private:
    std::vector<InputEvent> queued_;
    std::unordered_map<int, Vector2> fingers_;  // last position by finger id
    Vector2 mouse_;
};

}  // namespace sf

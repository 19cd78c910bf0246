/*
 * Turns SDL's pointer events into the game's input events and holds them until the next poll.
 * Translate appends to a queue as events arrive, and Poll hands the queue over in that order and
 * empties it. The constructor adds the object to Input and the destructor takes it out again.
 */
#include "platform/window/SdlEventSource.h"

#include <SDL.h>

#include "platform/camera/Screen.h"
#include "platform/input/Input.h"

namespace sf {

namespace {

// SDL counts from the top-left corner in window points; the game from the bottom-left in drawable
// pixels, which are more than the points on a high-density screen.
Vector2 FromWindow(Uint32 windowId, int x, int y) {
    // The scale stays 1 when the window is unknown or reports no size, which also avoids a
    // division by zero.
    float scaleX = 1;
    float scaleY = 1;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window, &width, &height);
        if (width > 0 && height > 0) {
            scaleX = static_cast<float>(Screen::width()) / static_cast<float>(width);
            scaleY = static_cast<float>(Screen::height()) / static_cast<float>(height);
        }
    }
    // With a window of 800 by 600 points and a screen of 1600 by 1200 pixels, the point (100, 50)
    // becomes (200, 1100).
    return Vector2(static_cast<float>(x) * scaleX,
                   static_cast<float>(Screen::height()) - static_cast<float>(y) * scaleY);
}

// Touch positions come normalised to the window.
Vector2 FromTouch(float x, float y) {
    // Only y is flipped: 0.25 from the top of a 1200 pixel screen becomes 900 from the bottom.
    return Vector2(x * static_cast<float>(Screen::width()), (1 - y) * static_cast<float>(Screen::height()));
}

// SDL numbers the middle button before the right one, so the numbers cannot simply be shifted; -1
// marks a button that is not passed on.
int ButtonOf(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

SdlEventSource::SdlEventSource() {
    Input::AddSource(*this);
}

SdlEventSource::~SdlEventSource() {
    Input::RemoveSource(*this);
}

// Keeps the low 31 bits, so a finger has the same number on down, move and up: an id of -1 becomes
// 2147483647.
int SdlEventSource::FingerIdOf(long long sdlFingerId) {
    // Kept non-negative so no finger can pose as the mouse.
    return static_cast<int>(static_cast<unsigned long long>(sdlFingerId) & 0x7fffffffULL);
}

// True means the event is of a kind handled here, not that something was queued: mirrored touches
// and unmapped buttons return true as well.
bool SdlEventSource::Translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL mirrors touches as mouse events; the fingers arrive on their own.
            if (event.button.which == SDL_TOUCH_MOUSEID) return true;
            const int button = ButtonOf(event.button.button);
            if (button < 0) return true;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            queued_.push_back({down ? InputEventType::MouseDown : InputEventType::MouseUp, button,
                               FromWindow(event.button.windowID, event.button.x, event.button.y)});
            return true;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
            queued_.push_back({InputEventType::MouseMove, 0,
                               FromWindow(event.motion.windowID, event.motion.x, event.motion.y)});
            return true;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return true;
            // SDL negates the amounts when the direction is flipped, so a reported -1 is turned
            // back into 1.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            // The vector carries scroll amounts here instead of a position, so it is not converted
            // to pixels.
            queued_.push_back({InputEventType::Wheel, 0,
                               Vector2(flip * static_cast<float>(event.wheel.x),
                                       flip * static_cast<float>(event.wheel.y))});
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const InputEventType type = event.type == SDL_FINGERDOWN ? InputEventType::FingerDown
                                        : event.type == SDL_FINGERUP ? InputEventType::FingerUp
                                                                     : InputEventType::FingerMove;
            queued_.push_back(
                {type, FingerIdOf(event.tfinger.fingerId), FromTouch(event.tfinger.x, event.tfinger.y)});
            return true;
        }
        default:
            return false;
    }
}

void SdlEventSource::Poll(std::vector<InputEvent>& events) {
    // Appends, so events already in the caller's list are kept.
    events.insert(events.end(), queued_.begin(), queued_.end());
    // Without this the same events would be delivered again at the next poll.
    queued_.clear();
}

}  // namespace sf

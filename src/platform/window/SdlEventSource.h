#pragma once

#include <vector>

#include "platform/input/InputSource.h"

union SDL_Event;

namespace sf {

// Feeds Input from SDL's mouse, touch and wheel events. WindowEvents pumps SDL's queue and hands
// the pointer events here; Input polls them once a frame. Positions become pixels from the
// bottom-left corner of the Screen. Registers itself with Input for its lifetime (a live engine is
// needed).
class SdlEventSource : public InputSource {
public:
    SdlEventSource();
    ~SdlEventSource() override;
    SdlEventSource(const SdlEventSource&) = delete;
    SdlEventSource& operator=(const SdlEventSource&) = delete;

    // Takes a mouse, touch-finger or wheel event; false for any other kind (left to the caller).
    bool Translate(const SDL_Event& event);
    void Poll(std::vector<InputEvent>& events) override;

    // An SDL finger id as an Input finger id: never the mouse's.
    static int FingerIdOf(long long sdlFingerId);

private:
    std::vector<InputEvent> queued_;
};

}  // namespace sf

#pragma once

#include <optional>
#include <vector>

#include "platform/window/WindowPlacement.h"

namespace sf {

// The window's place on the desktop, read from and given to the windowing system.
struct WindowPlacer {
    // Each display's usable area (without panels), the primary first; empty without a display.
    static std::vector<WindowRect> Displays();
    // The window's rectangle while it is plainly windowed; nothing while minimised, maximised or
    // full screen, whose sizes are not the ones to come back to.
    static std::optional<WindowRect> Windowed(unsigned windowId);
    // Sizes the window and, with `hasPosition`, moves it there; else centres it where it is.
    static void Place(unsigned windowId, const WindowRect& rect, bool hasPosition);

    // Keeps the video subsystem up while it lives, so reading the displays and then opening the
    // window connect to the windowing system once rather than twice.
    class VideoHold {
    public:
        VideoHold();
        ~VideoHold();
        VideoHold(const VideoHold&) = delete;
        VideoHold& operator=(const VideoHold&) = delete;

    private:
        bool held_ = false;
    };
};

}  // namespace sf

/*
 * Reads display areas and window geometry from SDL, and gives a window a size and place. Windowed
 * and Place look the window up by its SDL id, so an id without a window yields no rectangle or no
 * change. The hold object pairs one start of the video subsystem with one stop.
 */
#include "platform/window/WindowPlacer.h"

#include <SDL.h>

namespace sf {

std::vector<WindowRect> WindowPlacer::Displays() {
    std::vector<WindowRect> displays;
    // Counted by SDL: this holds the video subsystem only for the call.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return displays;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect usable;
        // A display whose query fails is left out, so an index in the result may differ from
        // SDL's.
        if (SDL_GetDisplayUsableBounds(i, &usable) == 0)
            displays.push_back({usable.x, usable.y, usable.w, usable.h});
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return displays;
}

WindowPlacer::VideoHold::VideoHold() : held_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}

// Stops only what this object started, which keeps SDL's count balanced when the start failed.
WindowPlacer::VideoHold::~VideoHold() {
    if (held_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::optional<WindowRect> WindowPlacer::Windowed(unsigned windowId) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window) return std::nullopt;
    const Uint32 flags = SDL_GetWindowFlags(window);
    if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_HIDDEN)) {
        return std::nullopt;
    }
    WindowRect rect;
    SDL_GetWindowPosition(window, &rect.x, &rect.y);
    SDL_GetWindowSize(window, &rect.width, &rect.height);
    return rect;
}

void WindowPlacer::Place(unsigned windowId, const WindowRect& rect, bool hasPosition) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window) return;
    // Sized before it is placed, because centring uses the window's current size.
    if (rect.width > 0 && rect.height > 0) SDL_SetWindowSize(window, rect.width, rect.height);
    if (hasPosition) {
        SDL_SetWindowPosition(window, rect.x, rect.y);
    } else {
        const int display = SDL_GetWindowDisplayIndex(window);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display < 0 ? 0 : display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display < 0 ? 0 : display));
    }
}

}  // namespace sf

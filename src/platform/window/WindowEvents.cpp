#include "platform/window/WindowEvents.h"

#include <SDL.h>

#include "platform/camera/Screen.h"
#include "platform/render/GraphicsContext.h"
#include "platform/window/SdlEventSource.h"

namespace sf {

namespace {

WindowKey KeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
            return WindowKey::Escape;
        case SDLK_F3:
            return WindowKey::F3;
        case SDLK_F11:
            return WindowKey::F11;
        case SDLK_SPACE:
            return WindowKey::Space;
        case SDLK_2:
        case SDLK_KP_2:
            return WindowKey::Digit2;
        default:
            return WindowKey::Other;
    }
}

}  // namespace

WindowEvents::WindowEvents(GraphicsContext* context, SdlEventSource* input)
    : context_(context), input_(input) {}

void WindowEvents::Pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                Window(event.window.event, event.window.data1, event.window.data2);
                break;
            case SDL_KEYDOWN:
                // Held keys repeat; a toggle must flip once per press.
                if (!event.key.repeat) Key(KeyOf(event.key.keysym.sym));
                break;
            default:
                if (input_) input_->Translate(event);
                break;
        }
    }
}

void WindowEvents::Key(WindowKey key) {
    if (key == WindowKey::Escape) quit_ = true;
    if (key == WindowKey::F11 && context_) context_->SetFullscreen(!context_->fullscreen());
    if (onKey) onKey(key);
}

void WindowEvents::Window(int what, int data1, int data2) {
    switch (what) {
        case SDL_WINDOWEVENT_CLOSE:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Resized(data1, data2);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            SetHidden(true);
            break;
        // A minimised window comes back restored, or maximised from the task bar's menu.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            SetHidden(false);
            break;
        default:
            break;
    }
}

void WindowEvents::SetHidden(bool hidden) {
    // Minimising often reports both minimised and hidden; the game hears of it once.
    if (hidden == hidden_) return;
    hidden_ = hidden;
    const std::function<void()>& hook = hidden ? onHidden : onShown;
    if (hook) hook();
}

void WindowEvents::Resized(int width, int height) {
    // The drawable can differ from the window's size on high-density screens; draw at its size.
    if (context_) {
        width = context_->width();
        height = context_->height();
    }
    Screen::SetSize(width, height);
    if (onResize) onResize(Screen::width(), Screen::height());
}

}  // namespace sf

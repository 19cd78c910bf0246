#pragma once

#include <functional>

namespace sf {

class GraphicsContext;
class SdlEventSource;

// The keys the game answers to.
enum class WindowKey { Other, Escape, F3, F11, Space, Digit2 };

// Empties SDL's event queue once a frame: pointer events go to the input source, a window size
// change to Screen (and onResize), keys to onKey, a close request to quitRequested. F11 toggles
// full screen and Escape asks to quit here, before onKey hears of them. Minimising or hiding the
// window calls onHidden once, and its coming back onShown once; focus alone changes nothing (a
// game in a visible window plays on beside another one).
class WindowEvents {
public:
    // Either may be null: no input source drops pointer events, no context ignores F11.
    WindowEvents(GraphicsContext* context, SdlEventSource* input);

    void Pump();

    bool quitRequested() const { return quit_; }
    bool hidden() const { return hidden_; }
    void RequestQuit() { quit_ = true; }

    std::function<void(WindowKey)> onKey;
    std::function<void(int width, int height)> onResize;
    std::function<void()> onHidden;
    std::function<void()> onShown;

private:
    void Key(WindowKey key);
    void Resized(int width, int height);
    void Window(int what, int data1, int data2);
    void SetHidden(bool hidden);

    GraphicsContext* context_;
    SdlEventSource* input_;
    bool quit_ = false;
    bool hidden_ = false;
};

}  // namespace sf

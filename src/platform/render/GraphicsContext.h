#pragma once

#include <memory>
#include <string>

namespace sf {

// A window with an OpenGL 3.3 core context (shaders kept within OpenGL ES 3.0). The only place that
// creates SDL windows. Hidden contexts serve tests, portraits and screenshots; on a machine without
// a display they run on SDL's "offscreen" video driver with Mesa.
class GraphicsContext {
public:
    struct Options {
        std::string title = "Squadforge";
        int width = 540;
        int height = 960;
        bool visible = true;
        bool resizable = true;
        int minWidth = 270;
        int minHeight = 480;
        bool vsync = true;
        // Use SDL's offscreen driver even when a display exists (tests, screenshot).
        bool forceOffscreen = false;

        // A hidden context on the offscreen driver, for rendering into off-screen targets.
        static Options Hidden(int width, int height) {
            Options options;
            options.width = width;
            options.height = height;
            options.visible = false;
            options.resizable = false;
            options.minWidth = options.minHeight = 0;
            options.vsync = false;
            options.forceOffscreen = true;
            return options;
        }
    };

    // Nothing, and the reason in `error`, when no window or context can be made. A visible window
    // asked for on a machine whose only video driver is offscreen or dummy fails with
    // `noDisplay` set, so the caller can say so.
    static std::unique_ptr<GraphicsContext> Create(const Options& options, std::string& error,
                                                   bool* noDisplay = nullptr);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    void MakeCurrent();
    void SwapBuffers();
    // Size of the drawable area in pixels (follows resizes).
    int width() const;
    int height() const;
    void SetFullscreen(bool fullscreen);
    bool fullscreen() const;
    // The video driver in use ("x11", "wayland", "offscreen"...).
    std::string videoDriver() const;
    // The SDL window id, to match window events.
    unsigned windowId() const;
    std::string rendererName() const;  // GL_RENDERER

private:
    struct Impl;
    explicit GraphicsContext(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace sf

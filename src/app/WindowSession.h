#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/GraphicsContext.h"
#include "platform/render/Renderer.h"
#include "platform/window/FramePacer.h"
#include "platform/window/SdlEventSource.h"
#include "platform/window/WindowEvents.h"
#include "platform/window/WindowPlacement.h"

namespace sf {

class Engine;
class GameView;

// The visible game window and its real-time loop: one call of Frame pumps the window's events,
// steps the engine by the real frame time, draws, swaps and waits for the next frame's turn.
//
// A visible window comes back where it was and as large (and full screen) as when the last one
// closed, when that still fits a display: kept in window.json of the folder given to RememberIn.
// Minimised or hidden, the window pauses a battle as its pause button does (the pause panel is up
// when the window comes back), holds the music, draws nothing and tells onHidden; back again,
// onShown, then the music held goes on (a paused battle's waits for the panel's resume).
class WindowSession {
public:
    // The loop's pace while the window is hidden.
    static constexpr int kHiddenFrameRate = 20;
    static constexpr const char* kNoDisplayMessage =
        "squadforge: no display found (set DISPLAY or WAYLAND_DISPLAY); to run the game without a "
        "window use: squadforge sim";

    // Opens the window (portrait, resizable) and its renderer, and sizes the Screen to it. Nothing
    // and the line to print on failure. `videoStarted`, given, runs once the video driver is up on a
    // display, before the window and its GL context are made (the slow part): what it begins on
    // another thread overlaps them.
    static std::unique_ptr<WindowSession> Open(std::string& message, const std::function<void()>& videoStarted = {});
    // With other window options (tests run hidden, off-screen).
    static std::unique_ptr<WindowSession> Open(const GraphicsContext::Options& options, std::string& message,
                                               const std::function<void()>& videoStarted = {});
    // Writes where the window is (window.json) when one was restored from or kept there.
    ~WindowSession();

    // The save folder whose window.json the visible windows opened later restore from and keep to;
    // empty (the start) keeps nothing. Hidden and off-screen windows never take part.
    static void RememberIn(const std::filesystem::path& folder);

    // Starts taking pointer events; needs the engine, so it comes once the game runtime exists.
    // Also gives the view to draw each frame and binds F3 to its frame-time read-out.
    void Attach(GameView& view);
    // Fills the window with one colour at once, so it is not blank while the game starts.
    void Paint(Color color);

    void Frame(Engine& engine);
    // Steps fixed 1/60 s frames without drawing or pacing them until `done` holds, for at most
    // `budget` of real time; true if `done` was reached. A loading screen that everything is ready
    // for would only flash: its frames are run unseen and the first frame shown is the game's.
    bool RunUnseen(Engine& engine, const std::function<bool()>& done, std::chrono::milliseconds budget);
    bool quitRequested() const { return events_.quitRequested(); }
    int framesDrawn() const { return framesDrawn_; }

    // Keys beyond the window's own (Escape, F11, F3), e.g. the battle speed keys.
    std::function<void(WindowKey)> onKey;
    // The window was minimised or hidden (after the music is held), and came back (before it goes
    // on): where the game pauses, e.g. the battle.
    std::function<void()> onHidden;
    std::function<void()> onShown;

    GraphicsContext& context() { return *context_; }
    Renderer& renderer() { return *renderer_; }
    WindowEvents& events() { return events_; }

private:
    WindowSession(std::unique_ptr<GraphicsContext> context, std::filesystem::path placementFile);
    void Listen();
    void Hidden();
    void Shown();
    void NotePlacement();
    void Restore(const WindowPlacement& placement);

    std::unique_ptr<GraphicsContext> context_;
    std::unique_ptr<Renderer> renderer_;
    std::optional<SdlEventSource> input_;
    WindowEvents events_;
    FramePacer pacer_;
    double nextStep_ = 1.0 / 60;
    GameView* view_ = nullptr;
    int framesDrawn_ = 0;
    bool musicHeld_ = false;
    std::filesystem::path placementFile_;  // empty: not kept
    std::optional<WindowRect> windowed_;   // the last plainly windowed geometry
};

}  // namespace sf

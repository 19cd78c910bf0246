#pragma once

#include <string>

#include "platform/render/Bitmap.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Renderer.h"

namespace sf {

class GameObject;
class ShowFps;
class Text;

// What one frame shows: the field from the main camera, then the interface over it (every enabled
// canvas: the game scene's screens, and the view's own labels, the frame-time read-out and a result
// banner, on a canvas of the persistent scene so they outlive the loading scene). Needs a live engine.
class GameView {
public:
    explicit GameView(Renderer& renderer);
    GameView(const GameView&) = delete;
    GameView& operator=(const GameView&) = delete;

    // Draws into the window's back buffer at width x height (the caller swaps).
    void Draw(int width, int height);
    // The same frame drawn off-screen and read back (screenshots).
    Bitmap Capture(int width, int height);

    // F3: the frame-time read-out on or off.
    void ToggleFrameTime();
    bool frameTimeShown() const;
    // A line across the middle of the screen (the battle's result); empty hides it.
    void SetBanner(const std::string& text);
    // Whether the arrangement screen is up: arranging, no battle running or ending.
    static bool NoticeWanted();

    // Of the last Draw or Capture.
    const Renderer::Stats& stats() const { return renderer_.stats(); }
    const DrawList2D& overlay() const { return overlay_; }

private:
    void BuildOverlay();

    Renderer& renderer_;
    DrawList2D overlay_;
    GameObject* canvas_ = nullptr;
    ShowFps* fps_ = nullptr;
    Text* bannerText_ = nullptr;
};

}  // namespace sf

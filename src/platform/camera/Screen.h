#pragma once

namespace sf {

// The screen (window) size in pixels. The window sets it; headless runs keep the portrait default.
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    // Sizes below one pixel are taken as one, so aspect ratios stay finite.
    static void SetSize(int width, int height);

private:
    static int width_;
    static int height_;
};

}  // namespace sf

/*
 * Keeps a window's rectangle and full-screen flag in a JSON file and decides where a window can
 * open. Load checks the file's fields and number ranges, and Restore checks the rectangle against
 * the displays given to it. An empty result from either means there is no usable placement. Fit
 * works apart from them, shrinking a wanted size to a display and centring it.
 */
#include "platform/window/WindowPlacement.h"

#include <fstream>

#include "platform/core/Json.h"

namespace sf {

namespace {

// Beyond any desktop; keeps the sums below from overflowing on a hand-edited file.
constexpr int kMaxCoordinate = 1 << 20;

// Positions may be negative, as on a display left of the main one, but sizes must be positive.
// Within these bounds x + width stays below 2^21.
bool Sane(const WindowRect& r) {
    auto within = [](int v) { return v > -kMaxCoordinate && v < kMaxCoordinate; };
    return within(r.x) && within(r.y) && r.width > 0 && r.height > 0 && r.width < kMaxCoordinate &&
           r.height < kMaxCoordinate;
}

}  // namespace

// Edges may touch, so a window that fills a display exactly counts as inside.
bool WindowRect::Contains(const WindowRect& other) const {
    return other.x >= x && other.y >= y && other.x + other.width <= x + width &&
           other.y + other.height <= y + height;
}

std::optional<WindowPlacement> WindowPlacement::Restore(const WindowPlacement& saved,
                                                        const std::vector<WindowRect>& displays, int minWidth,
                                                        int minHeight) {
    if (displays.empty()) return std::nullopt;
    WindowPlacement restored;
    restored.fullscreen = saved.fullscreen;
    restored.hasPosition = false;
    const WindowRect& r = saved.rect;
    // A rectangle below the minimum size is treated like a broken one, but a saved full-screen
    // flag still survives.
    if (!Sane(r) || r.width < minWidth || r.height < minHeight) {
        if (!saved.fullscreen) return std::nullopt;
        // Full screen on the first display; the windowed size stays the default.
        restored.rect = {};
        return restored;
    }
    // The exact position is kept only if one display holds the whole window; one that straddles
    // two displays falls through to the next loop.
    for (const WindowRect& display : displays) {
        if (saved.hasPosition && display.Contains(r)) {
            restored.rect = r;
            restored.hasPosition = true;
            return restored;
        }
    }
    // Keeps the size but centres it on the first display with room: 800 by 600 on a 1920 by 1080
    // display at (0, 0) goes to (560, 240).
    for (const WindowRect& display : displays) {
        if (r.width <= display.width && r.height <= display.height) {
            restored.rect = {display.x + (display.width - r.width) / 2,
                             display.y + (display.height - r.height) / 2, r.width, r.height};
            restored.hasPosition = true;
            return restored;
        }
    }
    if (!saved.fullscreen) return std::nullopt;
    restored.rect = {};
    return restored;
}

WindowRect WindowPlacement::Fit(int width, int height, const WindowRect& display, int minWidth, int minHeight) {
    int w = width;
    int h = height;
    if (w > 0 && h > 0 && display.width > 0 && display.height > 0 &&
        (w > display.width || h > display.height)) {
        // The tighter of the two sides sets the scale; 64-bit so a large display cannot overflow.
        const bool heightBinds = static_cast<long long>(h) * display.width > static_cast<long long>(w) * display.height;
        // For 1600 by 1200 on 1280 by 720, 1200 * 1280 exceeds 1600 * 720, so the height binds: h
        // is 720 and w is 1600 * 720 / 1200 = 960.
        if (heightBinds) {
            h = display.height;
            w = static_cast<int>(static_cast<long long>(width) * h / height);
        } else {
            w = display.width;
            h = static_cast<int>(static_cast<long long>(height) * w / width);
        }
        // If either side falls below its minimum, both take the minimum, which outranks the aspect
        // ratio and the display's size.
        if (w < minWidth || h < minHeight) {
            w = minWidth;
            h = minHeight;
        }
    }
    return {display.x + (display.width - w) / 2, display.y + (display.height - h) / 2, w, h};
}

std::optional<WindowPlacement> WindowPlacement::Load(const std::filesystem::path& file) {
    std::optional<Json> json = ReadJsonFile(file);
    if (!json || !json->is_object()) return std::nullopt;
    const Json& j = *json;
    // The key is looked for first, because indexing a const object requires it to exist.
    auto whole = [&j](const char* key) { return j.contains(key) && j[key].is_number_integer(); };
    if (!whole("x") || !whole("y") || !whole("width") || !whole("height") || !j.contains("fullscreen") ||
        !j["fullscreen"].is_boolean()) {
        return std::nullopt;
    }
    // Values beyond an int are treated as garbage rather than wrapped.
    for (const char* key : {"x", "y", "width", "height"}) {
        // Read as 64 bits so the range check sees the real number: 4294968096 would wrap to 800 in
        // an int.
        const auto value = j[key].get<long long>();
        if (value <= -kMaxCoordinate || value >= kMaxCoordinate) return std::nullopt;
    }
    WindowPlacement placement;
    // Zero or negative sizes can still get this far; Restore rejects them.
    placement.rect = {j["x"].get<int>(), j["y"].get<int>(), j["width"].get<int>(), j["height"].get<int>()};
    placement.fullscreen = j["fullscreen"].get<bool>();
    return placement;
}

bool WindowPlacement::Save(const std::filesystem::path& file) const {
    const Json j = {{"x", rect.x},
                    {"y", rect.y},
                    {"width", rect.width},
                    {"height", rect.height},
                    {"fullscreen", fullscreen}};
    // Writing beside the real file and renaming at the end keeps the previous save intact if the
    // write fails.
    std::filesystem::path partial = file;
    partial += ".partial";
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(partial, std::ios::trunc);
        if (!out) return false;
        out << j.dump(2) << '\n';
        // Flushing here brings a late write error to light, which the destructor would swallow.
        if (!out.flush()) return false;
    }
    std::error_code error;
    std::filesystem::rename(partial, file, error);
    if (!error) return true;
    // Passing the error code keeps a failed clean-up from throwing; the result is false either
    // way.
    std::filesystem::remove(partial, error);
    return false;
}

}  // namespace sf

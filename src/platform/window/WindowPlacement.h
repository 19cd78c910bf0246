#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace sf {

// A rectangle in the desktop's coordinates (screen units, not drawable pixels).
struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Contains(const WindowRect& other) const;
    bool operator==(const WindowRect&) const = default;
};

// Where the window was and whether it filled the screen, kept between runs in a small JSON file.
// `rect` is the windowed geometry even when full screen, so leaving full screen finds it again; a
// restored one of width 0 leaves the window at its default size.
struct WindowPlacement {
    WindowRect rect;
    bool hasPosition = true;  // false: leave the window where it opens
    bool fullscreen = false;

    static constexpr const char* kFileName = "window.json";

    // What of `saved` to restore on these displays (each display's usable area): the size and place
    // when the window lies wholly within one; the size alone, centred, when it fits a display but the
    // place no longer does (a monitor gone); nothing of the geometry when it fits none or is below
    // the smallest window. Full screen is restored whenever a display exists. Nothing at all without
    // displays.
    static std::optional<WindowPlacement> Restore(const WindowPlacement& saved,
                                                  const std::vector<WindowRect>& displays, int minWidth,
                                                  int minHeight);

    // Where a window of this size opens on a display of this usable area: as it is, centred, when it
    // fits; otherwise shrunk to fit with its aspect kept (never below the smallest window), centred.
    static WindowRect Fit(int width, int height, const WindowRect& display, int minWidth, int minHeight);

    // Nothing for a missing or malformed file: the window then opens as on a first run.
    static std::optional<WindowPlacement> Load(const std::filesystem::path& file);
    // Writes through a temporary file, so a cut-short write never leaves half a file. False on failure.
    bool Save(const std::filesystem::path& file) const;

    bool operator==(const WindowPlacement&) const = default;
};

}  // namespace sf

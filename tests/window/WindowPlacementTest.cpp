/*
 * Checks where the game window opens: a first size fitted to a display, a saved placement brought
 * back onto the displays now present, and the file that keeps it between runs. Fit and Restore
 * work purely on rectangles, so displays are plain table data and no real window is opened. An
 * empty optional from Restore means the saved placement is of no use, and one from Load means the
 * file is missing or unreadable as a placement. Save reports failure through its return value.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/window/WindowPlacement.h"
#include "support/ScratchDir.h"

namespace sf::test {
namespace {

// The smallest window allowed, half of 540 x 960 and so of the same shape. Fit will not shrink
// below it, and Restore refuses a saved size under it.
constexpr int kMinWidth = 270;
constexpr int kMinHeight = 480;

// Two monitors side by side, the primary with a 40-unit panel at its top.
const std::vector<WindowRect> kTwoDisplays = {{0, 40, 1920, 1040}, {1920, 0, 1280, 1024}};

// Fit shrinks the wanted size to the display with its aspect kept, then centres it, offset by the
// display's own corner.
TEST(WindowPlacementTest, FitsTheFirstWindowToTheDisplay) {
    struct Case {
        const char* what;
        WindowRect display;
        WindowRect fitted;
    };
    // Fractions are cut off. On 1280 x 720 the height binds: 540 * 720 / 960 = 405 wide, and x =
    // (1280 - 405) / 2 = 437.5 becomes 437. On 320 x 240 the minimum wins over the display, so y =
    // (240 - 480) / 2 = -120 and the window hangs over the edges.
    const Case cases[] = {
        {"fits: centred at its size", {0, 40, 1920, 1040}, {690, 80, 540, 960}},
        {"720 tall, no panel: shrunk, aspect kept", {0, 0, 1280, 720}, {437, 0, 405, 720}},
        {"narrow and tall: width binds", {0, 0, 400, 2000}, {0, 644, 400, 711}},
        {"smaller than the smallest window", {0, 0, 320, 240}, {25, -120, 270, 480}},
        {"offset display", {1920, 30, 1280, 690}, {2366, 30, 388, 690}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowPlacement::Fit(540, 960, c.display, kMinWidth, kMinHeight), c.fitted);
    }
}

// A window lying wholly on one display keeps its place. Otherwise it is centred on the first
// display its size fits, and if it fits none only a full screen wish survives.
TEST(WindowPlacementTest, RestoresWhatStillFitsADisplay) {
    struct Case {
        const char* what;
        WindowPlacement saved;
        std::vector<WindowRect> displays;
        std::optional<WindowPlacement> restored;
    };
    // Under the panel, y = 0 lies above the display's top of 40, so the window moves to x = (1920
    // - 600) / 2 = 660 and y = 40 + (1040 - 900) / 2 = 110. A position far off any desktop is
    // dropped rather than centred, even though its size would fit. With no display, even a full
    // screen wish gives nothing.
    const Case cases[] = {
        {"on the primary",
         {{100, 60, 600, 900}, true, false},
         kTwoDisplays,
         WindowPlacement{{100, 60, 600, 900}, true, false}},
        {"on the second",
         {{2000, 10, 540, 960}, true, false},
         kTwoDisplays,
         WindowPlacement{{2000, 10, 540, 960}, true, false}},
        {"full screen keeps the windowed geometry",
         {{100, 60, 600, 900}, true, true},
         kTwoDisplays,
         WindowPlacement{{100, 60, 600, 900}, true, true}},
        {"second monitor gone: centred on the primary",
         {{2000, 10, 540, 960}, true, false},
         {kTwoDisplays[0]},
         WindowPlacement{{690, 80, 540, 960}, true, false}},
        {"across two monitors: centred on the first it fits",
         {{1800, 50, 540, 900}, true, false},
         kTwoDisplays,
         WindowPlacement{{690, 110, 540, 900}, true, false}},
        {"under the panel: centred",
         {{100, 0, 600, 900}, true, false},
         kTwoDisplays,
         WindowPlacement{{660, 110, 600, 900}, true, false}},
        {"taller than any display", {{0, 40, 540, 1100}, true, false}, kTwoDisplays, std::nullopt},
        {"taller than any, but full screen",
         {{0, 40, 540, 1100}, true, true},
         kTwoDisplays,
         WindowPlacement{{}, false, true}},
        {"smaller than the smallest window", {{100, 60, 200, 300}, true, false}, kTwoDisplays, std::nullopt},
        {"no size", {{100, 60, 0, 0}, true, false}, kTwoDisplays, std::nullopt},
        {"far off any desktop", {{2000000000, 60, 540, 960}, true, false}, kTwoDisplays, std::nullopt},
        {"no display", {{100, 60, 600, 900}, true, true}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<WindowPlacement> restored =
            WindowPlacement::Restore(c.saved, c.displays, kMinWidth, kMinHeight);
        // Stops on a mismatch, since the lines below read both optionals whenever restored has a
        // value.
        ASSERT_EQ(restored.has_value(), c.restored.has_value());
        if (restored) {
            EXPECT_EQ(restored->rect, c.restored->rect)
                << restored->rect.x << "," << restored->rect.y << " " << restored->rect.width << "x"
                << restored->rect.height;
            EXPECT_EQ(restored->hasPosition, c.restored->hasPosition);
            EXPECT_EQ(restored->fullscreen, c.restored->fullscreen);
        }
    }
}

TEST(WindowPlacementTest, KeptInAFileThatABrokenCopyCannotTrip) {
    testing::ScratchDir folder;
    const auto file = folder.path() / WindowPlacement::kFileName;
    EXPECT_FALSE(WindowPlacement::Load(file));  // first run

    // The negative x must survive the round trip, as a monitor to the left of the primary has such
    // coordinates.
    const WindowPlacement kept{{-300, 25, 720, 1280}, true, true};
    ASSERT_TRUE(kept.Save(file));
    EXPECT_EQ(WindowPlacement::Load(file), kept);
    // A finished save leaves no partial file beside the real one.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "window.json.partial"));

    // Each text spoils one thing: nothing at all, cut short, an array, no fullscreen, a width in
    // quotes, a fractional x, a number for a boolean, and a width too big for a 32-bit int.
    const char* broken[] = {
        "",
        "{\"x\": 1, \"y\": 2, \"width\": 600",
        "[1, 2, 600, 900]",
        R"({"x": 1, "y": 2, "width": 600, "height": 900})",
        R"({"x": 1, "y": 2, "width": "600", "height": 900, "fullscreen": false})",
        R"({"x": 1.5, "y": 2, "width": 600, "height": 900, "fullscreen": false})",
        R"({"x": 1, "y": 2, "width": 600, "height": 900, "fullscreen": 1})",
        R"({"x": 1, "y": 2, "width": 6000000000, "height": 900, "fullscreen": false})",
    };
    for (const char* text : broken) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before Load reads it.
        std::ofstream(file, std::ios::trunc) << text;
        EXPECT_FALSE(WindowPlacement::Load(file)) << text;
    }
    // Save does not create the folder it is pointed at; it returns false.
    EXPECT_FALSE(kept.Save(folder.path() / "no-such-folder" / WindowPlacement::kFileName));
}

}  // namespace
}  // namespace sf::test

/*
 * Draws small SVG texts with the rasteriser and checks the resulting pixels, sizes and error
 * messages. One 64 x 32 fixture serves both the drawing test and the refusal test; in the latter
 * it is a good drawing and only the requested size is wrong. Pixels are read straight from the
 * bitmap's byte array, four bytes each, row after row.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/render/Bitmap.h"
#include "platform/render/SvgRasterizer.h"

namespace sf {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

Rgba At(const Bitmap& b, int x, int y) {
    // There is no range check, so x and y must lie inside the bitmap. In a bitmap 128 wide, pixel
    // (20, 20) starts at byte (20 * 128 + 20) * 4 = 10320.
    const std::uint8_t* p = &b.rgba[(static_cast<std::size_t>(y) * b.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// 64 x 32: a green strip along the top, opaque red on the left, blue at half opacity on the right.
constexpr const char* kFixture = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32" viewBox="0 0 64 32">
  <rect x="0" y="8" width="32" height="24" fill="#FF0000"/>
  <rect x="32" y="8" width="32" height="24" fill="#0000FF" fill-opacity="0.5"/>
  <rect x="0" y="0" width="64" height="8" fill="#00FF00"/>
</svg>)";

TEST(SvgRasterizerTest, RasterisesAtTheSizeAskedWithStraightAlphaAndTheBottomRowFirst) {
    Bitmap out;
    std::string error;
    // Twice the fixture's size, so its coordinates double: the 8-unit strip covers 16 rows, which
    // are bitmap rows 48 to 63.
    ASSERT_TRUE(SvgRasterizer::RasterizeText(kFixture, 128, 64, out, error)) << error;
    ASSERT_EQ(out.width, 128);
    ASSERT_EQ(out.height, 64);
    EXPECT_EQ(At(out, 20, 20), (Rgba{255, 0, 0, 255}));
    // Straight alpha: the colour stays full while alpha halves.
    auto blue = At(out, 100, 20);
    EXPECT_EQ(blue[2], 255);
    EXPECT_NEAR(blue[3], 128, 2);
    // The SVG's top strip is the bitmap's last row.
    EXPECT_EQ(At(out, 10, 63), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(At(out, 10, 0), (Rgba{255, 0, 0, 255}));

    // The drawing keeps its aspect: a square request fits the width.
    ASSERT_TRUE(SvgRasterizer::RasterizeText(kFixture, 32, 32, out, error)) << error;
    // The scale is 32 / 64 = 0.5, so the height becomes 32 * 0.5 = 16 and not the 32 asked for.
    EXPECT_EQ(out.width, 32);
    EXPECT_EQ(out.height, 16);
}

TEST(SvgRasterizerTest, ReadsTheDrawingsSizeFromItsRootElement) {
    // Explicit width and height win over the viewBox, which serves when they are absent. A
    // stroke-width must not pass for a width.
    struct Case {
        const char* svg;
        bool ok;
        float w, h;
    } cases[] = {
        {R"(<svg width="48px" height="24" viewBox="0 0 10 10"></svg>)", true, 48, 24},
        {R"(<svg stroke-width="3" viewBox="0 0 128 96"></svg>)", true, 128, 96},
        {R"(<svg viewBox="0,0,12,0"></svg>)", false, 0, 0},
        {R"(<svg width="50%" height="10"></svg>)", false, 0, 0},
        {"<html></html>", false, 0, 0},
    };
    for (const Case& c : cases) {
        Vector2 size;
        EXPECT_EQ(SvgRasterizer::ReadSize(c.svg, size), c.ok) << c.svg;
        if (c.ok) {
            EXPECT_EQ(size, Vector2(c.w, c.h)) << c.svg;
        }
    }
}

TEST(SvgRasterizerTest, NamesTheFileOrTextThatCannotBeDrawn) {
    Bitmap out;
    std::string error;
    EXPECT_FALSE(SvgRasterizer::RasterizeFile("/no/such/folder/coin.svg", 32, 32, out, error));
    EXPECT_NE(error.find("/no/such/folder/coin.svg"), std::string::npos) << error;

    struct Case {
        const char* text;
        int size;
    } cases[] = {
        {"not a drawing at all", 32},
        {R"(<svg width="64" height="64"><rect width="10" height="10"/>)", 32},  // cut off
        {R"(<svg><rect width="10" height="10"/></svg>)", 32},                   // no size
        {kFixture, 0},
        {kFixture, 100000},
    };
    for (const Case& c : cases) {
        // Without this, a message left by the case before could satisfy the prefix check.
        error.clear();
        EXPECT_FALSE(SvgRasterizer::RasterizeText(c.text, c.size, c.size, out, error, "broken.svg")) << c.text;
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix.
        EXPECT_EQ(error.rfind("broken.svg: ", 0), 0u) << error;
    }
}

}  // namespace
}  // namespace sf

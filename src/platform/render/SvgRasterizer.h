#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/math/Vector2.h"

namespace sf {

struct Bitmap;

// Turns SVG art into bitmaps (straight alpha, row 0 at the bottom like every Bitmap). The drawing
// keeps its aspect: it is scaled to fit width x height, and the bitmap takes the scaled size, so a
// square view box asked for 100 x 50 comes back 50 x 50. Safe to call from worker threads.
//
// The rasteriser draws paths, basic shapes, solid fills and strokes, opacity, and gradients given in
// user space (gradientUnits="userSpaceOnUse" with absolute coordinates); it ignores <text>, filters,
// masks and clip paths.
class SvgRasterizer {
public:
    // False and a reason naming `path` when the file is missing, unreadable or not an SVG drawing.
    static bool RasterizeFile(const std::filesystem::path& path, int width, int height, Bitmap& out,
                              std::string& error);
    // `name` goes into the error (a file name, or what the text is).
    static bool RasterizeText(std::string_view svg, int width, int height, Bitmap& out, std::string& error,
                              std::string_view name = "SVG text");
    // The drawing's own size in user units: the root element's width and height, else its view box.
    // False when neither is there or they are not positive.
    static bool ReadSize(std::string_view svg, Vector2& size);
};

}  // namespace sf

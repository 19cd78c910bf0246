#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sf {

struct Bitmap;

// One TrueType font file, usable at any pixel size (SDL2_ttf underneath). Glyphs are rasterised
// on first use into atlas pages, one set of pages per pixel size; a page never changes size (so
// texture coordinates stay valid), a new page is opened when one is full. Sizes and positions
// are whole pixels, y up, relative to the pen on the baseline.
class Font {
public:
    struct Metrics {
        int ascent = 0;    // baseline to the top of the tallest glyph
        int descent = 0;   // baseline to the bottom, negative
        int lineSkip = 0;  // baseline to baseline
    };
    struct GlyphInfo {
        bool provided = false;  // the font has it (otherwise a box or nothing is drawn)
        int advance = 0;
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
    };
    // Where a rasterised glyph lies in its page.
    struct GlyphImage {
        int page = -1;                            // -1: nothing to draw (space, missing)
        int x = 0, y = 0, width = 0, height = 0;  // pixels in the page, row 0 at the bottom
        int offsetX = 0, offsetY = 0;             // bottom-left of the image from the pen
    };

    // Null and a reason in `error` when the file cannot be opened as a font.
    static std::shared_ptr<Font> Load(const std::filesystem::path& path, std::string* error = nullptr);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Sizes below 1 count as 1; above 512 as 512.
    Metrics GetMetrics(int pixelSize);
    const GlyphInfo& GetGlyphInfo(char32_t c, int pixelSize);
    const GlyphImage& GetGlyphImage(char32_t c, int pixelSize);
    int GetKerning(char32_t previous, char32_t next, int pixelSize);
    bool HasGlyph(char32_t c);
    // Pen advance of a line, kerning included.
    int MeasureWidth(std::u32string_view line, int pixelSize);

    int pageCount(int pixelSize);
    std::shared_ptr<const Bitmap> page(int pixelSize, int index);

    static constexpr int kPageSize = 512;

private:
    struct Face;
    explicit Font(std::filesystem::path path);
    Face* FaceFor(int pixelSize);

    std::filesystem::path path_;
    std::map<int, std::unique_ptr<Face>> faces_;
};

}  // namespace sf

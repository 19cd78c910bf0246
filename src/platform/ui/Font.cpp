/*
 * Opens a font file through SDL_ttf and serves glyph metrics, kerning and rendered glyphs per
 * pixel size. FaceFor opens a size on first use and keeps it; the query methods go through it and
 * give empty results when it fails. GetGlyphImage draws a glyph once, crops it and packs it into a
 * bitmap page of that size, then caches where it went. Pages hold white pixels with the glyph's
 * coverage in alpha. The caches are filled on demand without locks, so calls on one font must not
 * overlap between threads.
 */
#include "platform/ui/Font.h"
#include "platform/system/DriverAllocations.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/Bitmap.h"

namespace sf {

// Owns the open TTF_Font of one size. shelfX and shelfY mark the next free spot in the last page,
// and shelfHeight is the tallest glyph on the current shelf.
struct Font::Face {
    TTF_Font* ttf = nullptr;
    Metrics metrics;
    std::unordered_map<char32_t, GlyphInfo> infos;
    std::unordered_map<char32_t, GlyphImage> images;
    std::vector<std::shared_ptr<Bitmap>> pages;
    // Shelf packing in the last page.
    int shelfX = 0, shelfY = 0, shelfHeight = 0;

    ~Face() {
        if (ttf) TTF_CloseFont(ttf);
    }
};

namespace {

constexpr int kPadding = 1;  // keeps neighbours from bleeding in when sampled

bool EnsureTtf(std::string* error) {
    // TTF_Init counts its calls, so it is skipped when the library already runs.
    if (TTF_WasInit()) return true;
    [[maybe_unused]] DriverAllocations driverAllocations;
    if (TTF_Init() == 0) return true;
    if (error) *error = std::string("cannot start the font renderer: ") + TTF_GetError();
    return false;
}

int ClampSize(int pixelSize) {
    return std::clamp(pixelSize, 1, 512);
}

}  // namespace

Font::Font(std::filesystem::path path) : path_(std::move(path)) {}

// Defined here, where Face is complete, because destroying faces_ deletes the faces.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::filesystem::path& path, std::string* error) {
    if (!EnsureTtf(error)) return nullptr;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        if (error) *error = "no font file at " + path.string();
        return nullptr;
    }
    // The trial open only proves that the file opens as a font. FaceFor opens it again from the
    // path, so the file must stay in place.
    TTF_Font* probe = TTF_OpenFont(path.string().c_str(), 16);
    if (!probe) {
        if (error) *error = "cannot open " + path.string() + " as a font: " + TTF_GetError();
        return nullptr;
    }
    TTF_CloseFont(probe);
    return std::shared_ptr<Font>(new Font(path));
}

Font::Face* Font::FaceFor(int pixelSize) {
    pixelSize = ClampSize(pixelSize);
    auto it = faces_.find(pixelSize);
    if (it != faces_.end()) return it->second.get();
    TTF_Font* ttf = TTF_OpenFont(path_.string().c_str(), pixelSize);
    if (!ttf) {
        Log::Error("font " + path_.string() + " at " + std::to_string(pixelSize) + " px: " + TTF_GetError());
        // A failure is not cached, so the next call tries again.
        return nullptr;
    }
    TTF_SetFontKerning(ttf, 1);
    auto face = std::make_unique<Face>();
    face->ttf = ttf;
    face->metrics = {TTF_FontAscent(ttf), TTF_FontDescent(ttf), TTF_FontLineSkip(ttf)};
    Face* raw = face.get();
    faces_.emplace(pixelSize, std::move(face));
    return raw;
}

Font::Metrics Font::GetMetrics(int pixelSize) {
    Face* face = FaceFor(pixelSize);
    return face ? face->metrics : Metrics{};
}

const Font::GlyphInfo& Font::GetGlyphInfo(char32_t c, int pixelSize) {
    static const GlyphInfo kNone;
    Face* face = FaceFor(pixelSize);
    if (!face) return kNone;
    auto it = face->infos.find(c);
    if (it != face->infos.end()) return it->second;
    GlyphInfo info;
    info.provided = TTF_GlyphIsProvided32(face->ttf, c) != 0;
    if (TTF_GlyphMetrics32(face->ttf, c, &info.minX, &info.maxX, &info.minY, &info.maxY, &info.advance) !=
        0) {
        info = {};
    }
    // unordered_map keeps references to its elements valid when it grows, so the returned one
    // survives later lookups.
    return face->infos.emplace(c, info).first->second;
}

const Font::GlyphImage& Font::GetGlyphImage(char32_t c, int pixelSize) {
    static const GlyphImage kNone;
    Face* face = FaceFor(pixelSize);
    if (!face) return kNone;
    auto it = face->images.find(c);
    if (it != face->images.end()) return it->second;
    GlyphImage image;
    const GlyphInfo& info = GetGlyphInfo(c, pixelSize);

    SDL_Surface* rendered = nullptr;
    if (c != U' ' && c != U'\t' && c != U'\n') {
        rendered = TTF_RenderGlyph32_Blended(face->ttf, c, SDL_Color{255, 255, 255, 255});
    }
    // RGBA32 fixes the byte order in memory, so alpha is at offset 3 on any platform.
    SDL_Surface* surface = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (rendered) SDL_FreeSurface(rendered);
    if (surface) {
        // The rendered glyph's box, cropped to its visible pixels.
        auto alphaAt = [&](int x, int y) {
            return static_cast<const std::uint8_t*>(surface->pixels)[y * surface->pitch + x * 4 + 3];
        };
        // Starts as an inverted box; if no pixel is visible, x1 stays below x0 and an image
        // without a place on a page is cached.
        int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
        for (int y = 0; y < surface->h; ++y) {
            for (int x = 0; x < surface->w; ++x) {
                if (alphaAt(x, y) == 0) continue;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
        if (x1 >= x0) {
            int w = x1 - x0 + 1, h = y1 - y0 + 1;
            // Find room: next spot on the shelf, a new shelf, or a new page.
            auto& pages = face->pages;
            // A glyph larger than kPageSize gets a page grown to fit it with its padding.
            int pageW = std::max(kPageSize, w + 2 * kPadding), pageH = std::max(kPageSize, h + 2 * kPadding);
            bool fits = !pages.empty();
            // On a page 100 wide with shelfX 80, a glyph 20 wide needs 80 + 20 + 1 = 101, so a new
            // shelf starts above the tallest glyph of the old one.
            if (fits && face->shelfX + w + kPadding > pages.back()->width) {
                face->shelfY += face->shelfHeight + kPadding;
                face->shelfX = kPadding;
                face->shelfHeight = 0;
            }
            // Width is tested again because the glyph may be wider than the page itself. Earlier
            // pages are not searched for gaps.
            if (fits && (face->shelfY + h + kPadding > pages.back()->height ||
                         face->shelfX + w + kPadding > pages.back()->width)) {
                fits = false;
            }
            if (!fits) {
                pages.push_back(std::make_shared<Bitmap>(pageW, pageH, Color::clear()));
                face->shelfX = kPadding;
                face->shelfY = kPadding;
                face->shelfHeight = 0;
            }
            Bitmap& page = *pages.back();
            image.page = static_cast<int>(pages.size()) - 1;
            image.x = face->shelfX;
            image.y = face->shelfY;
            image.width = w;
            image.height = h;
            face->shelfX += w + kPadding;
            face->shelfHeight = std::max(face->shelfHeight, h);
            // Surface rows run top-down, the page's bottom-up.
            for (int row = 0; row < h; ++row) {
                // With h = 3, row 0 goes to image.y + 2 and row 2 to image.y.
                int destY = image.y + (h - 1 - row);
                for (int col = 0; col < w; ++col) {
                    std::size_t at = (static_cast<std::size_t>(destY) * page.width + image.x + col) * 4;
                    page.rgba[at] = page.rgba[at + 1] = page.rgba[at + 2] = 255;
                    page.rgba[at + 3] = alphaAt(x0 + col, y0 + row);
                }
            }
            ++page.version;
            // The surface's top-left sits at the pen's min(0, minX) across and max(ascent, maxY) up.
            int surfaceLeft = std::min(0, info.minX);
            int surfaceTop = std::max(face->metrics.ascent, info.maxY);
            image.offsetX = surfaceLeft + x0;
            // Bottom edge relative to the baseline: surfaceTop 12 and y1 11 give 0, resting on it;
            // y1 14 gives -3, below it.
            image.offsetY = surfaceTop - (y1 + 1);
        }
        SDL_FreeSurface(surface);
    }
    return face->images.emplace(c, image).first->second;
}

int Font::GetKerning(char32_t previous, char32_t next, int pixelSize) {
    // 0 stands for the start of a line, where there is nothing to kern against.
    if (previous == 0) return 0;
    Face* face = FaceFor(pixelSize);
    if (!face) return 0;
    return TTF_GetFontKerningSizeGlyphs32(face->ttf, previous, next);
}

bool Font::HasGlyph(char32_t c) {
    Face* face = FaceFor(16);
    return face && TTF_GlyphIsProvided32(face->ttf, c) != 0;
}

// Sums advances and kerning: advances 8 and 7 with kerning -1 give 14.
int Font::MeasureWidth(std::u32string_view line, int pixelSize) {
    int width = 0;
    char32_t prev = 0;
    for (char32_t c : line) {
        width += GetKerning(prev, c, pixelSize) + GetGlyphInfo(c, pixelSize).advance;
        prev = c;
    }
    return width;
}

int Font::pageCount(int pixelSize) {
    Face* face = FaceFor(pixelSize);
    return face ? static_cast<int>(face->pages.size()) : 0;
}

// The last page may still gain glyphs after it is handed out; its version goes up with each one.
std::shared_ptr<const Bitmap> Font::page(int pixelSize, int index) {
    Face* face = FaceFor(pixelSize);
    if (!face || index < 0 || index >= static_cast<int>(face->pages.size())) return nullptr;
    return face->pages[static_cast<std::size_t>(index)];
}

}  // namespace sf

/*
 * Turns SVG text into a bottom-up RGBA Bitmap. RasterizeFile only reads the file and hands over to
 * RasterizeText, which checks the requested size and the markup, lets SDL_image draw, and passes
 * the surface to CopyFlipped. The small parsers at the top look at the root tag alone, to find the
 * drawing's size. Failures return false with a reason in `error`, and `out` is replaced only once
 * a complete picture exists.
 */
#include "platform/render/SvgRasterizer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cctype>
#include <charconv>
#include <cstring>
#include <memory>

#include "platform/core/Json.h"
#include "platform/render/Bitmap.h"

namespace sf {
namespace {

// Limit for each requested side in pixels; 8192 x 8192 in RGBA already takes 256 MiB.
constexpr int kMaxSide = 8192;

// The root element's start tag, or empty.
std::string_view RootTag(std::string_view svg) {
    std::size_t start = svg.find("<svg");
    if (start == std::string_view::npos) return {};
    std::size_t end = svg.find('>', start);
    if (end == std::string_view::npos) return {};
    return svg.substr(start, end - start);
}

// The value of an attribute of a start tag; empty when it is absent. The name must follow white space
// so that "width" does not match "stroke-width".
std::string_view Attribute(std::string_view tag, std::string_view name) {
    // A hit inside another name or a value is skipped and the search resumes one character on. To
    // count, the name needs white space before it, then an equals sign and a quote, with white
    // space allowed around the sign.
    for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
        std::size_t i = at + name.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        // The value ends at the same kind of quote that opened it, so the other kind may appear
        // inside.
        std::size_t close = tag.find(tag[i], i + 1);
        if (close == std::string_view::npos) return {};
        return tag.substr(i + 1, close - i - 1);
    }
    return {};
}

// Leading number of a length such as "128" or "128px"; false when there is none.
bool ParseLength(std::string_view text, float& value) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    auto [rest, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc()) return false;
    std::string_view unit(rest, static_cast<std::size_t>(text.data() + text.size() - rest));
    // Other units, such as the percent sign in "100%", are refused, which sends ReadSize on to the
    // view box.
    return (unit.empty() || unit == "px") && value > 0;
}

// Reads four numbers separated by spaces or commas and keeps the last two: "0 0 24 32" gives 24 x
// 32. The origin must parse but is otherwise ignored. `size` is already overwritten when the
// result is false because a side is not positive.
bool ParseViewBox(std::string_view text, Vector2& size) {
    float numbers[4] = {};
    for (float& n : numbers) {
        while (!text.empty() && (std::isspace(static_cast<unsigned char>(text.front())) || text.front() == ','))
            text.remove_prefix(1);
        auto [rest, problem] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (problem != std::errc()) return false;
        text.remove_prefix(static_cast<std::size_t>(rest - text.data()));
    }
    size = {numbers[2], numbers[3]};
    return size.x > 0 && size.y > 0;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Copies a 32-bit RGBA surface into `out`, flipping it so row 0 is the bottom.
bool CopyFlipped(SDL_Surface* surface, Bitmap& out, std::string& error, std::string_view name) {
    // Owns the converted copy, if one is made, until the pixels are copied; the surface passed in
    // stays the caller's.
    SurfacePtr converted;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        converted.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
        if (!converted) {
            error = std::string(name) + ": cannot convert the raster: " + SDL_GetError();
            return false;
        }
        surface = converted.get();
    }
    Bitmap result(surface->w, surface->h);
    const std::size_t rowBytes = static_cast<std::size_t>(surface->w) * 4;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        // Steps by the surface's pitch, which may be larger than rowBytes because of padding, so
        // rows are copied one at a time. In a surface 3 high, row 0 of the result comes from row
        // 2.
        const std::uint8_t* row = pixels + static_cast<std::size_t>(surface->h - 1 - y) * surface->pitch;
        std::memcpy(&result.rgba[static_cast<std::size_t>(y) * rowBytes], row, rowBytes);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // Taken from the old bitmap before it is overwritten, so the version rises when the same
    // Bitmap is filled again.
    result.version = out.version + 1;
    out = std::move(result);
    return true;
}

}  // namespace

bool SvgRasterizer::ReadSize(std::string_view svg, Vector2& size) {
    std::string_view tag = RootTag(svg);
    if (tag.empty()) return false;
    float w = 0, h = 0;
    // Both sides must be usable; a width without a height falls back to the view box rather than
    // being mixed with it.
    if (ParseLength(Attribute(tag, "width"), w) && ParseLength(Attribute(tag, "height"), h)) {
        size = {w, h};
        return true;
    }
    return ParseViewBox(Attribute(tag, "viewBox"), size);
}

bool SvgRasterizer::RasterizeFile(const std::filesystem::path& path, int width, int height, Bitmap& out,
                                  std::string& error) {
    std::optional<std::string> text = ReadTextFile(path);
    if (!text) {
        error = path.string() + ": cannot read the file";
        return false;
    }
    return RasterizeText(*text, width, height, out, error, path.string());
}

bool SvgRasterizer::RasterizeText(std::string_view svg, int width, int height, Bitmap& out, std::string& error,
                                  std::string_view name) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        error = std::string(name) + ": cannot rasterise at " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels";
        return false;
    }
    // The rasteriser draws whatever part of a cut-off file it could parse; a drawing must be whole.
    Vector2 size;
    // The size read here only proves that the drawing has one; the loader does its own scaling.
    if (!ReadSize(svg, size) || svg.find("</svg>") == std::string_view::npos) {
        error = std::string(name) + ": not an SVG drawing (needs an <svg> element with a size or view box, "
                                    "closed by </svg>)";
        return false;
    }
    // The loader reads the text in place but wants a writable copy it may change.
    std::string copy(svg);
    // The stream points into `copy` without owning it, so `copy` must outlive it.
    SDL_RWops* stream = SDL_RWFromMem(copy.data(), static_cast<int>(copy.size()));
    if (!stream) {
        error = std::string(name) + ": " + SDL_GetError();
        return false;
    }
    SurfacePtr surface(IMG_LoadSizedSVG_RW(stream, width, height));
    // The loader leaves the stream open. Closing it before the check below covers success and
    // failure alike.
    SDL_RWclose(stream);
    if (!surface) {
        error = std::string(name) + ": cannot rasterise: " + IMG_GetError();
        return false;
    }
    return CopyFlipped(surface.get(), out, error, name);
}

}  // namespace sf

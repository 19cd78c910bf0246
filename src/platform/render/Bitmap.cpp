/*
 * Gives pixel access to a bottom-first RGBA bitmap and moves it to and from PNG files, flipping
 * the row order both ways. Saving uses libpng's low-level writer, whose errors come back through
 * longjmp; loading uses its simplified API, which reports failure by return value. SetPixel and
 * Fill leave `version` alone, so the caller must raise it after drawing.
 */
#include "platform/render/Bitmap.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>

namespace sf {

namespace {

// Clamped first, as a value outside 0..1 would not fit the byte. 0.5 gives 127.5, which lround
// takes to 128.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// libpng reports errors through longjmp; the message is kept for the caller.
struct PngErrorState {
    std::jmp_buf jump;
    std::string message;
};

// libpng requires that an error handler does not return, hence the jump back into SavePng, which
// puts the stored message into its `error`.
void OnPngError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
    state->message = message ? message : "unknown PNG error";
    std::longjmp(state->jump, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

}  // namespace

// Negative sizes become 0, which gives an empty bitmap without pixel storage.
Bitmap::Bitmap(int w, int h, Color fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    Fill(fill);
}

Color Bitmap::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

void Bitmap::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Bitmap::Fill(Color c) {
    const std::uint8_t bytes[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) std::copy(bytes, bytes + 4, &rgba[i]);
}

bool Bitmap::SavePng(const std::filesystem::path& path, std::string& error) const {
    // The fields are public, so rgba can be shorter than the size claims; the row pointers built
    // below would then reach past its end.
    if (empty() || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
        error = "cannot save an empty bitmap to " + path.string();
        return false;
    }
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (!file) {
        error = "cannot open " + path.string() + " for writing";
        return false;
    }
    PngErrorState state;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        error = "cannot start PNG writer for " + path.string();
        return false;
    }
    // Made before setjmp, so an error jump does not pass over the vector's destructor.
    std::vector<png_bytep> rows(height);
    // Our row 0 is the bottom; PNG starts at the top.
    for (int y = 0; y < height; ++y) {
        rows[y] = const_cast<png_bytep>(&rgba[static_cast<std::size_t>(height - 1 - y) * width * 4]);
    }
    volatile bool ok = false;  // survives the longjmp
    // setjmp gives 0 on the direct call and 1 when OnPngError jumps back, which skips the block
    // and leaves ok false.
    if (setjmp(state.jump) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only on closing, so a failed close counts as a failed save
    // and the partial file is removed.
    bool closed = std::fclose(file) == 0;
    if (!ok || !closed) {
        error = "cannot write " + path.string() + ": " + (ok ? std::string("write failed") : state.message);
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return false;
    }
    return true;
}

bool Bitmap::LoadPng(const std::filesystem::path& path, Bitmap& out, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.string().c_str())) {
        error = "cannot read " + path.string() + ": " + image.message;
        return false;
    }
    // Checked before the pixels are allocated, since the header alone sets the size: 16384 by
    // 16384 already takes 1 GiB.
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        error = "cannot read " + path.string() + ": unsupported size";
        png_image_free(&image);
        return false;
    }
    // Set after the header is read, because that call fills in the file's own format; libpng
    // converts to this one while finishing the read.
    image.format = PNG_FORMAT_RGBA;
    Bitmap result(static_cast<int>(image.width), static_cast<int>(image.height));
    // A negative stride turns the file's top-first rows into our bottom-first ones.
    auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    if (!png_image_finish_read(&image, nullptr, result.rgba.data(), stride, nullptr)) {
        error = "cannot read " + path.string() + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    // Counts on from the replaced bitmap, so a GPU copy of the old pixels is seen as outdated.
    // `out` stays untouched on every failure above.
    result.version = out.version + 1;
    out = std::move(result);
    return true;
}

}  // namespace sf

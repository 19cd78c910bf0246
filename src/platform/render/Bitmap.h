#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/math/Color.h"

namespace sf {

// Pixels in memory, 8-bit RGBA, row 0 at the BOTTOM (as OpenGL reads and samples them). Textures,
// sprites, glyph atlases, portraits and screenshots are bitmaps; the renderer uploads one to the GPU
// the first time it is drawn and again whenever `version` changes.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4
    std::uint64_t version = 0;       // bump after changing the pixels so the GPU copy follows

    Bitmap() = default;
    Bitmap(int w, int h, Color fill = Color::clear());

    bool empty() const { return width <= 0 || height <= 0; }
    Color GetPixel(int x, int y) const;    // outside: clear
    void SetPixel(int x, int y, Color c);  // outside: ignored
    void Fill(Color c);
    // Writes a PNG (top row first, as image viewers expect). False and a reason in `error` on failure.
    bool SavePng(const std::filesystem::path& path, std::string& error) const;
    // Reads a PNG of any colour type into 8-bit RGBA. False and a reason in `error` on failure.
    static bool LoadPng(const std::filesystem::path& path, Bitmap& out, std::string& error);
};

}  // namespace sf

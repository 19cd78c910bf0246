// Renders the game's SVG icon into the PNG sizes desktops look up in the hicolor theme:
//   squadforge_icons ICON.svg OUT_DIR SIZE...  ->  OUT_DIR/SIZExSIZE/apps/squadforge.png
#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "platform/render/Bitmap.h"
#include "platform/render/SvgRasterizer.h"

// Sizes are handled in the order given and the first failure ends the run, so the icons of earlier
// sizes are already on disk by then. Status 2 means a bad argument, 1 a failed drawing or save.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: squadforge_icons ICON.svg OUT_DIR SIZE...\n";
        return 2;
    }
    const std::filesystem::path svg = argv[1];
    const std::filesystem::path out = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string_view text = argv[i];
        int size = 0;
        auto [rest, problem] = std::from_chars(text.data(), text.data() + text.size(), size);
        // from_chars stops at the first character that is no digit, so the end is compared too:
        // "64px" parses as 64 but leaves "px" and is refused.
        if (problem != std::errc() || rest != text.data() + text.size() || size < 1 || size > 4096) {
            std::cerr << "squadforge_icons: \"" << text << "\" is not a size from 1 to 4096\n";
            return 2;
        }
        sf::Bitmap icon;
        std::string error;
        // The SVG is drawn anew at each size, not scaled from a larger picture.
        if (!sf::SvgRasterizer::RasterizeFile(svg, size, size, icon, error)) {
            std::cerr << "squadforge_icons: " << error << '\n';
            return 1;
        }
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        std::error_code made;
        std::filesystem::create_directories(out / name / "apps", made);
        if (!icon.SavePng(out / name / "apps" / "squadforge.png", error)) {
            std::cerr << "squadforge_icons: " << error << '\n';
            return 1;
        }
    }
    return 0;
}

#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/ui/FontStyle.h"

namespace sf {

class Font;
class Settings;

// The game's two fonts, regular and bold, found at start-up: the file named by the settings key
// "fonts.regular" / "fonts.bold" when given, else the Debian fonts-dejavu-core files. Texts
// without a font of their own use these. Shared by the whole run.
class FontLibrary {
public:
    static constexpr const char* kRegularKey = "fonts.regular";
    static constexpr const char* kBoldKey = "fonts.bold";
    static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // False and a message naming the setting and the Debian package when a font cannot be found or
    // opened; the caller decides to stop. A set path that is missing falls back to the standard path
    // with a warning. `settings` may be null.
    static bool Load(const Settings* settings, std::string& error);
    // The two files given; same messages.
    static bool LoadFiles(const std::filesystem::path& regular, const std::filesystem::path& bold,
                          std::string& error);
    static bool loaded();
    // Null until loaded.
    static std::shared_ptr<Font> Get(FontStyle style);
    static void Unload();

    // The text of the error for a font that is missing.
    static std::string NotFoundMessage(const char* key, const std::filesystem::path& tried);
};

}  // namespace sf

/*
 * Finds and opens the regular and bold fonts and keeps them in one static pair that Get hands out.
 * Load chooses a path for each from the settings, LoadFiles opens both, and the pair is replaced
 * only when both have opened, so a failed load leaves the earlier pair as it was. Before the first
 * success and after Unload, Get returns null.
 */
#include "platform/ui/FontLibrary.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/ui/Font.h"

namespace sf {
namespace {

struct Loaded {
    std::shared_ptr<Font> regular;
    std::shared_ptr<Font> bold;
};
// Function-local static, so it is built on first use, whatever order other static objects start
// in.
Loaded& State() {
    static Loaded state;
    return state;
}

std::shared_ptr<Font> Open(const char* key, const std::filesystem::path& path, std::string& error) {
    std::string reason;
    auto font = Font::Load(path, &reason);
    if (!font) error = FontLibrary::NotFoundMessage(key, path) + " (" + reason + ")";
    return font;
}

// The set path when the file is there, else the standard one.
std::filesystem::path Choose(const Settings* settings, const char* key, const char* standard) {
    if (!settings || !settings->Has(key)) return standard;
    std::filesystem::path set = settings->GetString(key);
    std::error_code ec;
    // The error_code overload does not throw: a path that cannot be examined counts as missing and
    // takes the fallback.
    if (!set.empty() && std::filesystem::is_regular_file(set, ec)) return set;
    Log::Warning(std::string("font \"") + set.string() + "\" from \"" + key + "\" not found; trying " +
                 standard);
    return standard;
}

}  // namespace

std::string FontLibrary::NotFoundMessage(const char* key, const std::filesystem::path& tried) {
    return std::string("font not found: set \"") + key +
           "\" in assets/settings.json or install the Debian package fonts-dejavu-core (tried " +
           tried.string() + ")";
}

bool FontLibrary::Load(const Settings* settings, std::string& error) {
    return LoadFiles(Choose(settings, kRegularKey, kRegularPath), Choose(settings, kBoldKey, kBoldPath),
                     error);
}

bool FontLibrary::LoadFiles(const std::filesystem::path& regular, const std::filesystem::path& bold,
                            std::string& error) {
    auto r = Open(kRegularKey, regular, error);
    if (!r) return false;
    auto b = Open(kBoldKey, bold, error);
    if (!b) return false;
    // Replaces both fonts together; whoever still holds an old shared_ptr keeps that font alive.
    State() = {std::move(r), std::move(b)};
    return true;
}

bool FontLibrary::loaded() {
    return State().regular != nullptr;
}

std::shared_ptr<Font> FontLibrary::Get(FontStyle style) {
    return style == FontStyle::Bold ? State().bold : State().regular;
}

void FontLibrary::Unload() {
    State() = {};
}

}  // namespace sf

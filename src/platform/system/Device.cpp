#include "platform/system/Device.h"
#include "platform/system/DriverAllocations.h"

#include <SDL.h>

#include <cstdlib>
#include <system_error>

namespace sf {

namespace {

std::string_view Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string LanguageCodeOfLocale(std::string_view locale) {
    // "ll_CC.codeset@modifier" or "ll-CC": the language is the leading run of letters.
    std::size_t length = 0;
    while (length < locale.size() && IsLetter(locale[length])) ++length;
    const bool separated = length == locale.size() || locale[length] == '_' || locale[length] == '-' ||
                           locale[length] == '.' || locale[length] == '@';
    if (length < 2 || length > 3 || !separated) return "en";
    std::string code(locale.substr(0, length));
    for (char& c : code) c = static_cast<char>(c | 0x20);  // ASCII lower case
    return code;  // "C" and "POSIX" never get here: one letter, five letters
}

namespace {

// The desktop's preferred languages, once SDL runs; empty when it does not or has none.
std::string PreferredLocaleOfSdl() {
    if (SDL_WasInit(0) == 0) return {};
    [[maybe_unused]] DriverAllocations driverAllocations;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return {};
    std::string language = locales[0].language ? locales[0].language : "";
    SDL_free(locales);
    return language;
}

}  // namespace

std::string SystemLanguageCode() {
    if (std::string preferred = PreferredLocaleOfSdl(); !preferred.empty()) {
        return LanguageCodeOfLocale(preferred);
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (std::string_view value = Env(name); !value.empty()) return LanguageCodeOfLocale(value);
    }
    // LANGUAGE is a list in order of preference: "de:en".
    std::string_view list = Env("LANGUAGE");
    return LanguageCodeOfLocale(list.substr(0, list.find(':')));
}

std::filesystem::path DefaultSaveDir() {
    constexpr const char* kFolder = "squadforge";
    // Relative XDG paths are to be ignored.
    if (std::filesystem::path data(Env("XDG_DATA_HOME")); data.is_absolute()) return data / kFolder;
    if (std::string_view home = Env("HOME"); !home.empty()) {
        return std::filesystem::path(home) / ".local" / "share" / kFolder;
    }
    std::error_code error;
    std::filesystem::path here = std::filesystem::current_path(error);
    return (error ? std::filesystem::path(".") : here) / ".squadforge";
}

}  // namespace sf

/*
 * Checks a resource name against a small ASCII alphabet, builds the file path from it and reads
 * the text. Refused names are logged only through Printable, so control characters in them cannot
 * break up a log line.
 */
#include "platform/core/TextResources.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace sf {

namespace {

// The name as it may appear in a log line: anything unprintable is shown as '?'.
std::string Printable(std::string_view name) {
    constexpr std::size_t kMaxShown = 64;
    std::string shown;
    for (char c : name.substr(0, kMaxShown)) shown += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (name.size() > kMaxShown) shown += "...";
    return shown;
}

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

TextResources::TextResources(std::filesystem::path folder) : folder_(std::move(folder)) {}

// Dots and slashes are outside the alphabet, so "../x" is refused before any path is built.
bool TextResources::IsValidName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        if (!IsNameChar(c)) return false;
    }
    return true;
}

std::optional<std::string> TextResources::Load(std::string_view name) const {
    if (!IsValidName(name)) {
        Log::Warning("text resource name \"" + Printable(name) +
                     "\" refused: only letters, digits, '_' and '-'");
        return std::nullopt;
    }
    const std::filesystem::path file = folder_ / (std::string(name) + ".json");
    std::optional<std::string> text = ReadTextFile(file);
    // The name has passed the check by now, so it is logged as it is.
    if (!text)
        Log::Warning("text resource \"" + std::string(name) + "\" cannot be read from " + file.string());
    return text;
}

}  // namespace sf

#include "platform/core/Json.h"

#include <fstream>
#include <sstream>

namespace sf {

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
    Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!value.is_discarded()) return value;
    // Parse again with exceptions only to learn where it broke; bad input is the rare path. A number
    // too large for a double is an out-of-range error there, not a parse error.
    try {
        const Json unused = Json::parse(text);
    } catch (const Json::exception& e) {
        if (error) *error = e.what();
    }
    return std::nullopt;
}

std::optional<std::string> ReadTextFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<Json> ReadJsonFile(const std::filesystem::path& file, std::string* error) {
    std::optional<std::string> text = ReadTextFile(file);
    if (!text) {
        if (error) *error = "cannot be read";
        return std::nullopt;
    }
    return ParseJson(*text, error);
}

}  // namespace sf

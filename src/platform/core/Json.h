#pragma once

// The JSON reader of the engine layer. Game code names `Json` and never the library behind it.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sf {

using Json = nlohmann::json;

// Parses text; on failure returns nothing and, when `error` is given, a one-line reason.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);

// Reads and parses a whole file; on failure returns nothing with a reason naming the problem.
std::optional<Json> ReadJsonFile(const std::filesystem::path& file, std::string* error = nullptr);

// Reads a whole text file; nothing when it cannot be opened.
std::optional<std::string> ReadTextFile(const std::filesystem::path& file);

}  // namespace sf

/*
 * Loads a JSON object from a file and answers typed lookups by dotted path. The getters go through
 * Find and check the JSON type before converting, so a wrong type yields the default instead of an
 * exception.
 */
#include "platform/core/Settings.h"

#include <limits>

namespace sf {

std::optional<Settings> Settings::Load(const std::filesystem::path& file, std::string* error) {
    std::string reason;
    std::optional<Json> root = ReadJsonFile(file, &reason);
    // Valid JSON such as an array leaves no reason from the reader, so one is set here.
    if (root && !root->is_object()) reason = "is not a JSON object";
    if (!root || !root->is_object()) {
        if (error) *error = "settings file " + file.string() + ": " + reason;
        return std::nullopt;
    }
    return Settings(std::move(*root));
}

Settings::Settings(Json root) : root_(std::move(root)) {}

// Walks one object level per path segment: "a.b" looks up "a", drops two characters, then looks up
// "b". Arrays cannot be indexed, and a key that itself contains a dot cannot be reached. The
// result points into root_ and lives no longer than it.
const Json* Settings::Find(std::string_view path) const {
    const Json* node = &root_;
    while (true) {
        const std::size_t dot = path.find('.');
        const std::string_view name = path.substr(0, dot);
        if (!node->is_object()) return nullptr;
        auto found = node->find(name);
        if (found == node->end()) return nullptr;
        node = &*found;
        if (dot == std::string_view::npos) return node;
        path.remove_prefix(dot + 1);
    }
}

// A value of JSON null counts as present, though the typed getters give their default for it.
bool Settings::Has(std::string_view path) const {
    return Find(path) != nullptr;
}

std::string Settings::GetString(std::string_view path, std::string_view defaultValue) const {
    const Json* value = Find(path);
    return value && value->is_string() ? value->get<std::string>() : std::string(defaultValue);
}

int Settings::GetInt(std::string_view path, int defaultValue) const {
    const Json* value = Find(path);
    if (!value || !value->is_number_integer()) return defaultValue;
    // Unsigned values are compared as unsigned first; read as int64, 18446744073709551615 would
    // turn into -1 and pass the range check. 3000000000 does not fit an int and gives the default,
    // as does 5.0, which is stored as a float.
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        return number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                   ? static_cast<int>(number)
                   : defaultValue;
    }
    const auto number = value->get<std::int64_t>();
    const bool fits = number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
    return fits ? static_cast<int>(number) : defaultValue;
}

float Settings::GetFloat(std::string_view path, float defaultValue) const {
    const Json* value = Find(path);
    return value && value->is_number() ? value->get<float>() : defaultValue;
}

bool Settings::GetBool(std::string_view path, bool defaultValue) const {
    const Json* value = Find(path);
    return value && value->is_boolean() ? value->get<bool>() : defaultValue;
}

std::vector<std::string> Settings::GetStringArray(std::string_view path) const {
    std::vector<std::string> strings;
    const Json* value = Find(path);
    if (!value || !value->is_array()) return strings;
    for (const Json& element : *value) {
        if (element.is_string()) strings.push_back(element.get<std::string>());
    }
    return strings;
}

}  // namespace sf

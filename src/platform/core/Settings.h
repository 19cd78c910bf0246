#pragma once

#include "platform/core/Json.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sf {

// The build settings file (assets/settings.json): advert ids, addresses, the protected store's key.
// Values are reached by dotted path ("save.protectedKey"); a missing value or one of another type
// gives the default.
class Settings {
public:
    // Nothing when the file cannot be read or is not a JSON object; `error` then names the file and why.
    static std::optional<Settings> Load(const std::filesystem::path& file, std::string* error = nullptr);

    explicit Settings(Json root = Json::object());

    bool Has(std::string_view path) const;
    std::string GetString(std::string_view path, std::string_view defaultValue = "") const;
    int GetInt(std::string_view path, int defaultValue = 0) const;
    float GetFloat(std::string_view path, float defaultValue = 0) const;
    bool GetBool(std::string_view path, bool defaultValue = false) const;
    // The strings of an array value; elements of another type are skipped.
    std::vector<std::string> GetStringArray(std::string_view path) const;

    // The value at the path, or nullptr.
    const Json* Find(std::string_view path) const;
    const Json& root() const { return root_; }

private:
    Json root_;
};

}  // namespace sf

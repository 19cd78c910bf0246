#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sf {

// Built-in text resources, each read by name from <folder>/<name>.json.
class TextResources {
public:
    explicit TextResources(std::filesystem::path folder);

    // The text of the resource; nothing (and a log line) when the name is not allowed or the file
    // cannot be read. Names hold only letters, digits, '_' and '-', so none can leave the folder.
    std::optional<std::string> Load(std::string_view name) const;

    static bool IsValidName(std::string_view name);
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

}  // namespace sf

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sf {

// One country entry of the advertising configuration; nothing uses it.
struct Country {
    std::string code, banner, inter, reward, native;
};

// The advertising configuration: the interstitial gate (level and interval) and the early-first flag.
struct FileData {
    int LevelAllowADS = 0;
    int timeIntersitialDefault = 0;
    int firstTime = 0;
    std::vector<Country> countries;

    // Reads the configuration from JSON text: absent members keep their defaults, unknown ones are
    // ignored. Nothing, and why, when the text is not a JSON object or a member has the wrong type.
    static std::optional<FileData> Read(std::string_view text, std::string& error);
    // Reads a fetched document: a JSON object holding the configuration under `member`, as a string
    // of JSON text or as an object. Nothing, and why, when the document or the configuration cannot
    // be read.
    static std::optional<FileData> ReadFetched(std::string_view document, std::string_view member,
                                               std::string& error);
};

}  // namespace sf

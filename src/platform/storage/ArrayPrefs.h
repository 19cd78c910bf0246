#pragma once

#include "platform/storage/SaveDatabase.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sf {

// A whole int or string array under one key of the preference store, replaced on every set (one commit,
// or part of the open SaveBatch).
// An absent key, a key of another type or a damaged array reads as empty.
class ArrayPrefs {
public:
    explicit ArrayPrefs(SaveDatabase& database);

    void SetIntArray(std::string_view key, std::span<const int> values);
    std::vector<int> GetIntArray(std::string_view key) const;
    // Strings must be valid UTF-8; an array holding one that is not is refused with a log line.
    void SetStringArray(std::string_view key, std::span<const std::string> values);
    std::vector<std::string> GetStringArray(std::string_view key) const;

private:
    SaveDatabase& db_;
};

}  // namespace sf

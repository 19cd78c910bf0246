#pragma once

#include "platform/storage/SaveDatabase.h"
#include "platform/storage/SavedEntry.h"

#include <string>
#include <string_view>
#include <vector>

namespace sf {

// Int, float and string values by key. Every setter commits before it returns, or with the open
// SaveBatch it joins.
// A key holding a value of another type reads as absent (the default is returned).
// Arrays (ArrayPrefs) live in the same store, so HasKey, DeleteKey and DeleteAll cover them too.
// A failed read is logged and gives the default; a failed write is kept in memory (reads see it) and
// saved with the next write.
class PlayerPrefs {
public:
    explicit PlayerPrefs(SaveDatabase& database);

    void SetInt(std::string_view key, int value);
    int GetInt(std::string_view key, int defaultValue = 0) const;
    // NaN is not kept: it reads back as absent.
    void SetFloat(std::string_view key, float value);
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    void SetString(std::string_view key, std::string_view value);
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Every key of the store with its decoded value, arrays included, in key order.
    std::vector<SavedEntry> Entries() const;

private:
    SaveDatabase& db_;
};

}  // namespace sf

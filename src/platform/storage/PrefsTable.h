#pragma once

#include "platform/storage/PrefType.h"
#include "platform/storage/SaveDatabase.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sf {

// The `prefs` table shared by PlayerPrefs and ArrayPrefs, and the text form of arrays. Internal to the
// stores. Failures are logged by the database, so callers only fall back to their defaults.
class PrefsTable {
public:
    struct Stored {
        PrefType type = PrefType::Int;
        SaveDatabase::Column kind = SaveDatabase::Column::Null;
        std::int64_t integer = 0;
        double real = 0;
        std::string text;
    };

    static void WriteInt(SaveDatabase& db, std::string_view key, std::int64_t value);
    static void WriteReal(SaveDatabase& db, std::string_view key, double value);
    static void WriteText(SaveDatabase& db, std::string_view key, PrefType type, std::string_view value);
    static std::optional<Stored> Read(SaveDatabase& db, std::string_view key);
    // Every row in key order; rows of an unknown type are skipped.
    static std::vector<std::pair<std::string, Stored>> ReadAll(SaveDatabase& db);
    static bool Has(SaveDatabase& db, std::string_view key);
    static void Delete(SaveDatabase& db, std::string_view key);
    static void DeleteAll(SaveDatabase& db);

    static std::optional<PrefType> TypeFromNumber(std::int64_t number);

    // Arrays are stored as JSON text: [1,-2,3] and ["a","b"].
    static std::string EncodeIntArray(std::span<const int> values);
    // Nothing when a string is not valid UTF-8.
    static std::optional<std::string> EncodeStringArray(std::span<const std::string> values);
    // Nothing when the text is not an array of the right element type.
    static std::optional<std::vector<int>> DecodeIntArray(std::string_view text);
    static std::optional<std::vector<std::string>> DecodeStringArray(std::string_view text);
};

}  // namespace sf

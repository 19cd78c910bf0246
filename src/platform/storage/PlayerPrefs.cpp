/*
 * Typed access to int, float and string values on top of PrefsTable, one row per key. Setters hand
 * the value straight to a PrefsTable write. Getters fetch a Stored row and pass it through AsInt,
 * AsFloat or AsString, which check both the saved type number and the kind of column found, so an
 * absent key and a mismatched row end in the same default. Entries walks the whole table, arrays
 * included, and uses Decode to turn rows into JSON values. The class holds just the database
 * reference; batching and unsaved changes live below it.
 */
#include "platform/storage/PlayerPrefs.h"

#include "platform/storage/PrefsTable.h"

#include <limits>
#include <optional>

namespace sf {

namespace {

using Column = SaveDatabase::Column;

// Type number and column kind must both say integer. The column holds 64 bits, so the range is
// checked before the cast: a saved 3000000000 gives nothing, where a bare cast would wrap to
// -1294967296.
std::optional<int> AsInt(const PrefsTable::Stored& stored) {
    if (stored.type != PrefType::Int || stored.kind != Column::Integer) return std::nullopt;
    if (stored.integer < std::numeric_limits<int>::min() ||
        stored.integer > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(stored.integer);
}

std::optional<float> AsFloat(const PrefsTable::Stored& stored) {
    if (stored.type != PrefType::Float) return std::nullopt;
    // The column holds a double widened from a float, so narrowing gives back the float that was
    // set.
    if (stored.kind == Column::Real) return static_cast<float>(stored.real);
    if (stored.kind == Column::Integer) return static_cast<float>(stored.integer);  // edited by hand
    return std::nullopt;
}

std::optional<std::string> AsString(const PrefsTable::Stored& stored) {
    if (stored.type != PrefType::String || stored.kind != Column::Text) return std::nullopt;
    return stored.text;
}

// Rows that pass their type's own check become JSON; a failed check breaks out of the switch to
// the shared empty result, which Entries turns into an unreadable entry.
std::optional<Json> Decode(const PrefsTable::Stored& stored) {
    switch (stored.type) {
        case PrefType::Int:
            if (std::optional<int> value = AsInt(stored)) return Json(*value);
            break;
        case PrefType::Float:
            if (std::optional<float> value = AsFloat(stored)) return Json(*value);
            break;
        case PrefType::String:
            if (std::optional<std::string> value = AsString(stored)) return Json(std::move(*value));
            break;
        case PrefType::IntArray:
            if (std::optional<std::vector<int>> values = PrefsTable::DecodeIntArray(stored.text)) {
                return Json(std::move(*values));
            }
            break;
        case PrefType::StringArray:
            if (std::optional<std::vector<std::string>> values = PrefsTable::DecodeStringArray(stored.text)) {
                return Json(std::move(*values));
            }
            break;
    }
    return std::nullopt;
}

}  // namespace

PlayerPrefs::PlayerPrefs(SaveDatabase& database) : db_(database) {}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    PrefsTable::WriteInt(db_, key, value);
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) const {
    std::optional<PrefsTable::Stored> stored = PrefsTable::Read(db_, key);
    return stored ? AsInt(*stored).value_or(defaultValue) : defaultValue;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    PrefsTable::WriteReal(db_, key, value);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) const {
    std::optional<PrefsTable::Stored> stored = PrefsTable::Read(db_, key);
    return stored ? AsFloat(*stored).value_or(defaultValue) : defaultValue;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    PrefsTable::WriteText(db_, key, PrefType::String, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
    std::optional<PrefsTable::Stored> stored = PrefsTable::Read(db_, key);
    std::optional<std::string> value = stored ? AsString(*stored) : std::nullopt;
    return value ? std::move(*value) : std::string(defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) const {
    return PrefsTable::Has(db_, key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    PrefsTable::Delete(db_, key);
}

void PlayerPrefs::DeleteAll() {
    PrefsTable::DeleteAll(db_);
}

std::vector<SavedEntry> PlayerPrefs::Entries() const {
    std::vector<SavedEntry> entries;
    for (auto& [key, stored] : PrefsTable::ReadAll(db_)) {
        // The entry starts out readable with a null value, so a row that fails to decode still
        // appears under its key with the flag changed.
        SavedEntry entry{std::move(key), stored.type, false, true, nullptr};
        if (std::optional<Json> value = Decode(stored)) {
            entry.value = std::move(*value);
        } else {
            entry.readable = false;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace sf

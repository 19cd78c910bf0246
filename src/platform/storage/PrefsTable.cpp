/*
 * Maps preference values to rows of the Prefs table and back. Writes go to SaveDatabase::Put with
 * the PrefType number beside the value; reads turn a SavedRow into a Stored through StoredFrom,
 * which records the kind of column found and leaves matching that kind against the type to the
 * caller. Arrays travel as JSON text in the same value column: the Encode functions produce it,
 * and the Decode functions accept it whole or not at all. The functions are stateless and work on
 * the database passed in.
 */
#include "platform/storage/PrefsTable.h"

#include "platform/core/Json.h"

#include <limits>

namespace sf {

namespace {

// Gives nothing for an unknown type number. Otherwise kind tells which field was filled, and the
// rest keep their defaults; a blob's bytes are not copied, just its kind is noted, and an empty
// value leaves kind at Null.
std::optional<PrefsTable::Stored> StoredFrom(const SavedRow& row) {
    std::optional<PrefType> type = PrefsTable::TypeFromNumber(row.type);
    if (!type) return std::nullopt;
    PrefsTable::Stored stored;
    stored.type = *type;
    if (const auto* integer = std::get_if<std::int64_t>(&row.value)) {
        stored.kind = SaveDatabase::Column::Integer;
        stored.integer = *integer;
    } else if (const auto* real = std::get_if<double>(&row.value)) {
        stored.kind = SaveDatabase::Column::Real;
        stored.real = *real;
    } else if (const auto* text = std::get_if<std::string>(&row.value)) {
        stored.kind = SaveDatabase::Column::Text;
        stored.text = *text;
    } else if (std::holds_alternative<std::vector<unsigned char>>(row.value)) {
        stored.kind = SaveDatabase::Column::Blob;
    }
    return stored;
}

}  // namespace

void PrefsTable::WriteInt(SaveDatabase& db, std::string_view key, std::int64_t value) {
    db.Put(SaveTable::Prefs, key, static_cast<int>(PrefType::Int), value);
}

void PrefsTable::WriteReal(SaveDatabase& db, std::string_view key, double value) {
    db.Put(SaveTable::Prefs, key, static_cast<int>(PrefType::Float), value);
}

// The type comes from the caller because strings and both array forms are all saved as text.
void PrefsTable::WriteText(SaveDatabase& db, std::string_view key, PrefType type, std::string_view value) {
    db.Put(SaveTable::Prefs, key, static_cast<int>(type), std::string(value));
}

std::optional<PrefsTable::Stored> PrefsTable::Read(SaveDatabase& db, std::string_view key) {
    std::optional<SavedRow> row = db.ReadRow(SaveTable::Prefs, key);
    return row ? StoredFrom(*row) : std::nullopt;
}

std::vector<std::pair<std::string, PrefsTable::Stored>> PrefsTable::ReadAll(SaveDatabase& db) {
    std::vector<std::pair<std::string, Stored>> rows;
    for (auto& [key, row] : db.ReadRows(SaveTable::Prefs)) {
        if (std::optional<Stored> stored = StoredFrom(row))
            rows.emplace_back(std::move(key), std::move(*stored));
    }
    return rows;
}

// Looks at the row alone, so it is true even for a type number that Read would turn into nothing.
bool PrefsTable::Has(SaveDatabase& db, std::string_view key) {
    return db.ReadRow(SaveTable::Prefs, key).has_value();
}

void PrefsTable::Delete(SaveDatabase& db, std::string_view key) {
    db.Erase(SaveTable::Prefs, key);
}

void PrefsTable::DeleteAll(SaveDatabase& db) {
    db.Clear(SaveTable::Prefs);
}

// Relies on the PrefType numbers running without gaps from 0 to 4: 4 is StringArray, 5 gives
// nothing. A new last member needs the upper bound moved to it.
std::optional<PrefType> PrefsTable::TypeFromNumber(std::int64_t number) {
    if (number < static_cast<int>(PrefType::Int) || number > static_cast<int>(PrefType::StringArray)) {
        return std::nullopt;
    }
    return static_cast<PrefType>(number);
}

std::string PrefsTable::EncodeIntArray(std::span<const int> values) {
    return Json(std::vector<int>(values.begin(), values.end())).dump();
}

std::optional<std::string> PrefsTable::EncodeStringArray(std::span<const std::string> values) {
    try {
        return Json(std::vector<std::string>(values.begin(), values.end())).dump();
    } catch (const Json::type_error&) {
        return std::nullopt;  // a string that is not UTF-8; writing it would lose bytes
    }
}

std::optional<std::vector<int>> PrefsTable::DecodeIntArray(std::string_view text) {
    std::optional<Json> parsed = ParseJson(text);
    if (!parsed || !parsed->is_array()) return std::nullopt;
    std::vector<int> values;
    values.reserve(parsed->size());
    for (const Json& element : *parsed) {
        // One wrong element refuses the whole array: [1,2.5] gives nothing, not [1].
        if (!element.is_number_integer()) return std::nullopt;
        // Parsed non-negative numbers are held unsigned. Comparing them unsigned matters:
        // 18446744073709551615 read as a signed 64-bit value would be -1 and pass the range test
        // below.
        if (element.is_number_unsigned()) {
            if (element.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
                return std::nullopt;
            }
        } else {
            const auto value = element.get<std::int64_t>();
            if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
                return std::nullopt;
            }
        }
        values.push_back(element.get<int>());
    }
    return values;
}

std::optional<std::vector<std::string>> PrefsTable::DecodeStringArray(std::string_view text) {
    std::optional<Json> parsed = ParseJson(text);
    if (!parsed || !parsed->is_array()) return std::nullopt;
    std::vector<std::string> values;
    values.reserve(parsed->size());
    for (const Json& element : *parsed) {
        if (!element.is_string()) return std::nullopt;
        values.push_back(element.get<std::string>());
    }
    return values;
}

}  // namespace sf

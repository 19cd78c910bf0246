#include "platform/storage/PrefsTable.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"

#include <limits>

namespace sf {

namespace {

constexpr const char* kUpsert = "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)";

void Commit(SaveDatabase::Query& query, std::string_view key) {
    if (query.Next() == SaveDatabase::Step::Failed) {
        Log::Error("could not save \"" + std::string(key) + "\": " + query.Error());
    }
}

PrefsTable::Stored StoredFrom(const SaveDatabase::Query& query, PrefType type) {
    PrefsTable::Stored stored;
    stored.type = type;
    stored.kind = query.ColumnKind(1);
    switch (stored.kind) {
        case SaveDatabase::Column::Integer:
            stored.integer = query.Int(1);
            break;
        case SaveDatabase::Column::Real:
            stored.real = query.Real(1);
            break;
        case SaveDatabase::Column::Text:
            stored.text = query.Text(1);
            break;
        default:
            break;
    }
    return stored;
}

}  // namespace

void PrefsTable::WriteInt(SaveDatabase& db, std::string_view key, std::int64_t value) {
    SaveDatabase::Query query = db.Prepare(kUpsert);
    query.BindText(1, key).BindInt(2, static_cast<int>(PrefType::Int)).BindInt(3, value);
    Commit(query, key);
}

void PrefsTable::WriteReal(SaveDatabase& db, std::string_view key, double value) {
    SaveDatabase::Query query = db.Prepare(kUpsert);
    query.BindText(1, key).BindInt(2, static_cast<int>(PrefType::Float)).BindReal(3, value);
    Commit(query, key);
}

void PrefsTable::WriteText(SaveDatabase& db, std::string_view key, PrefType type, std::string_view value) {
    SaveDatabase::Query query = db.Prepare(kUpsert);
    query.BindText(1, key).BindInt(2, static_cast<int>(type)).BindText(3, value);
    Commit(query, key);
}

std::optional<PrefsTable::Stored> PrefsTable::Read(SaveDatabase& db, std::string_view key) {
    SaveDatabase::Query query = db.Prepare("SELECT type, value FROM prefs WHERE key = ?1");
    query.BindText(1, key);
    switch (query.Next()) {
        case SaveDatabase::Step::Row:
            break;
        case SaveDatabase::Step::Done:
            return std::nullopt;
        case SaveDatabase::Step::Failed:
            Log::Error("could not read \"" + std::string(key) + "\": " + query.Error());
            return std::nullopt;
    }
    std::optional<PrefType> type = TypeFromNumber(query.Int(0));
    if (!type) return std::nullopt;
    return StoredFrom(query, *type);
}

std::vector<std::pair<std::string, PrefsTable::Stored>> PrefsTable::ReadAll(SaveDatabase& db) {
    SaveDatabase::Query query = db.Prepare("SELECT type, value, key FROM prefs ORDER BY key");
    std::vector<std::pair<std::string, Stored>> rows;
    SaveDatabase::Step step;
    while ((step = query.Next()) == SaveDatabase::Step::Row) {
        if (std::optional<PrefType> type = TypeFromNumber(query.Int(0))) {
            rows.emplace_back(query.Text(2), StoredFrom(query, *type));
        }
    }
    if (step == SaveDatabase::Step::Failed) Log::Error("could not list the saved values: " + query.Error());
    return rows;
}

bool PrefsTable::Has(SaveDatabase& db, std::string_view key) {
    SaveDatabase::Query query = db.Prepare("SELECT 1 FROM prefs WHERE key = ?1");
    query.BindText(1, key);
    return query.Next() == SaveDatabase::Step::Row;
}

void PrefsTable::Delete(SaveDatabase& db, std::string_view key) {
    SaveDatabase::Query query = db.Prepare("DELETE FROM prefs WHERE key = ?1");
    query.BindText(1, key);
    Commit(query, key);
}

void PrefsTable::DeleteAll(SaveDatabase& db) {
    SaveDatabase::Query query = db.Prepare("DELETE FROM prefs");
    if (query.Next() == SaveDatabase::Step::Failed) {
        Log::Error("could not delete the saved values: " + query.Error());
    }
}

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
        if (!element.is_number_integer()) return std::nullopt;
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

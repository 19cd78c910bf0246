/*
 * Saves int and string arrays as encoded text in the prefs table, each tagged with its type.
 * Getters go through ArrayText, which checks the tag, and then decode. A missing key, another type
 * and damaged text all read as an empty array, but only damage is logged.
 */
#include "platform/storage/ArrayPrefs.h"

#include "platform/core/Log.h"
#include "platform/storage/PrefsTable.h"

namespace sf {

namespace {

// The stored array text of the key when it holds an array of that type.
std::optional<std::string> ArrayText(SaveDatabase& db, std::string_view key, PrefType type) {
    std::optional<PrefsTable::Stored> stored = PrefsTable::Read(db, key);
    // The type must match exactly: a string array read through GetIntArray counts as absent, not
    // as damaged.
    if (!stored || stored->type != type || stored->kind != SaveDatabase::Column::Text) return std::nullopt;
    return std::move(stored->text);
}

void ReportDamaged(std::string_view key) {
    Log::Warning("saved array \"" + std::string(key) + "\" is damaged; reading it as empty");
}

}  // namespace

ArrayPrefs::ArrayPrefs(SaveDatabase& database) : db_(database) {}

void ArrayPrefs::SetIntArray(std::string_view key, std::span<const int> values) {
    PrefsTable::WriteText(db_, key, PrefType::IntArray, PrefsTable::EncodeIntArray(values));
}

std::vector<int> ArrayPrefs::GetIntArray(std::string_view key) const {
    std::optional<std::string> text = ArrayText(db_, key, PrefType::IntArray);
    if (!text) return {};
    std::optional<std::vector<int>> values = PrefsTable::DecodeIntArray(*text);
    if (!values) ReportDamaged(key);
    // Moves the decoded array out instead of copying it; damaged text ends up as an empty one.
    return values ? std::move(*values) : std::vector<int>();
}

void ArrayPrefs::SetStringArray(std::string_view key, std::span<const std::string> values) {
    std::optional<std::string> text = PrefsTable::EncodeStringArray(values);
    // Encoding comes before any write, so one invalid string rejects the whole array and leaves
    // the value stored earlier in place.
    if (!text) {
        Log::Error("could not save \"" + std::string(key) + "\": a string is not valid UTF-8");
        return;
    }
    PrefsTable::WriteText(db_, key, PrefType::StringArray, *text);
}

std::vector<std::string> ArrayPrefs::GetStringArray(std::string_view key) const {
    std::optional<std::string> text = ArrayText(db_, key, PrefType::StringArray);
    if (!text) return {};
    std::optional<std::vector<std::string>> values = PrefsTable::DecodeStringArray(*text);
    if (!values) ReportDamaged(key);
    return values ? std::move(*values) : std::vector<std::string>();
}

}  // namespace sf

#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sf {

// The two tables of the save file.
enum class SaveTable { Prefs, Protected };

// One stored value as SQLite keeps it: nothing (NULL), an integer, a real, text or bytes.
using SavedValue =
    std::variant<std::monostate, std::int64_t, double, std::string, std::vector<unsigned char>>;

// One row of a table: its PrefType number and its value.
struct SavedRow {
    std::int64_t type = 0;
    SavedValue value;
};

// Changes made in memory and not yet committed to the file: those of an open batch, and those whose
// commit failed (kept so that reads still see them and the next commit carries them). A later change
// to a key replaces the earlier one, so the list never holds more than one change per key.
class UnsavedChanges {
public:
    struct Change {
        enum class Kind { Put, Erase, Clear };
        Kind kind = Kind::Put;
        SaveTable table = SaveTable::Prefs;
        std::string key;  // empty for Clear
        SavedRow row;     // for Put
    };

    // What the changes say about one key.
    struct Lookup {
        bool changed = false;           // false: the file has the answer
        const SavedRow* row = nullptr;  // when changed: the row, or null when erased
    };

    void Add(Change change);
    Lookup Find(SaveTable table, std::string_view key) const;
    // Applies the changes of the table, in order, to rows read from the file.
    void ApplyTo(SaveTable table, std::map<std::string, SavedRow, std::less<>>& rows) const;

    bool empty() const { return changes_.empty(); }
    const std::vector<Change>& changes() const { return changes_; }
    void clear() { changes_.clear(); }

private:
    std::vector<Change> changes_;
};

}  // namespace sf

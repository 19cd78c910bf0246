#pragma once

#include "platform/storage/UnsavedChanges.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sf {

// A save file that cannot be opened or set up. Thrown only while opening.
class SaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A save file that is damaged or is not a save at all: SQLite finds it corrupt or not a database, or
// its tables are not the game's. Other failures (a folder that cannot be written, say) are SaveError.
class BrokenSaveError : public SaveError {
public:
    using SaveError::SaveError;
};

// One connection to the save file. Creates the folder and the tables on first use.
//
// Tables (the on-disk format; PrefType numbers are stored in `type`):
//   prefs(key TEXT PRIMARY KEY, type INTEGER, value)      ints as INTEGER, floats as REAL, strings as TEXT,
//                                                         arrays as JSON text ("[1,2]", "[\"a\",\"b\"]")
//   protected_prefs(key TEXT PRIMARY KEY, type INTEGER, sealed BLOB)   nonce followed by the sealed value
// The journal is a write-ahead log, and a commit survives the process being killed at any moment.
//
// Rows are written through Put / Erase / Clear: each commits at once, or, inside a SaveBatch, all of
// the batch's changes commit as one transaction when the outermost batch ends. A commit that fails is
// logged once (until one succeeds again, which is logged too); its changes stay in memory, reads see
// them, and the next commit carries them along.
class SaveDatabase {
public:
    enum class Step { Row, Done, Failed };
    enum class Column { Integer, Real, Text, Blob, Null };

    // A cached prepared statement in use; it is reset and its bindings cleared when the query ends,
    // so the next use starts clean. Indexes are 1-based for bindings and 0-based for columns.
    class Query {
    public:
        ~Query();
        Query(const Query&) = delete;
        Query& operator=(const Query&) = delete;

        Query& BindInt(int index, std::int64_t value);
        Query& BindReal(int index, double value);
        Query& BindText(int index, std::string_view value);
        Query& BindBlob(int index, std::span<const unsigned char> value);
        Query& BindValue(int index, const SavedValue& value);

        Step Next();
        // The reason of the last failure, for the log.
        std::string Error() const;

        Column ColumnKind(int column) const;
        std::int64_t Int(int column) const;
        double Real(int column) const;
        std::string Text(int column) const;
        std::vector<unsigned char> Blob(int column) const;
        SavedValue Value(int column) const;

    private:
        friend class SaveDatabase;
        Query(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}

        sqlite3* db_;
        sqlite3_stmt* statement_;
    };

    // Opens or creates the file; throws SaveError naming the file when it cannot be used.
    explicit SaveDatabase(const std::filesystem::path& file);
    ~SaveDatabase();
    SaveDatabase(const SaveDatabase&) = delete;
    SaveDatabase& operator=(const SaveDatabase&) = delete;

    const std::filesystem::path& file() const { return file_; }

    // The statement for `sql`, prepared once per connection. A bad statement is a programming error
    // and throws SaveError.
    Query Prepare(std::string_view sql);

    // Runs one or more statements that return no rows; on failure returns false with the reason.
    bool Execute(std::string_view sql, std::string* error = nullptr);

    // "ok" when the file is sound, otherwise the problems found.
    std::string IntegrityCheck();

    // The row of the key with the unsaved changes applied; nothing when absent or unreadable (logged).
    std::optional<SavedRow> ReadRow(SaveTable table, std::string_view key);
    // Every row of the table in key order, unsaved changes applied.
    std::vector<std::pair<std::string, SavedRow>> ReadRows(SaveTable table);
    void Put(SaveTable table, std::string_view key, std::int64_t type, SavedValue value);
    void Erase(SaveTable table, std::string_view key);
    void Clear(SaveTable table);

    // True while some change is only in memory (its commit failed, or a batch is open).
    bool HasUnsavedChanges() const { return !unsaved_.empty(); }
    // For tests: the next `count` commits fail, after their statements ran, as on a full disk.
    void FailNextWrites(int count) { faultsLeft_ = count; }

private:
    friend class SaveBatch;

    sqlite3_stmt* Statement(std::string_view sql, std::string* error);
    void SetUp();
    void CheckSound();
    void CheckTables();
    // Throws BrokenSaveError when `code` says the file is damaged, else SaveError.
    [[noreturn]] void Fail(int code, std::string_view what, const std::string& reason);
    void Close();
    void Add(UnsavedChanges::Change change);
    // Commits every unsaved change in one transaction unless a batch is open.
    void Commit();
    bool WriteUnsaved(std::string& error);
    void RollBack();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
    UnsavedChanges unsaved_;
    int batchDepth_ = 0;
    bool failing_ = false;  // the last commit failed (and was logged)
    int faultsLeft_ = 0;
    int lastCode_ = 0;  // the result code of the last failed Execute
};

}  // namespace sf

#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sf {

// A save file that cannot be opened or set up. Thrown only while opening.
class SaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One connection to the save file. Creates the folder and the tables on first use.
//
// Tables (the on-disk format; PrefType numbers are stored in `type`):
//   prefs(key TEXT PRIMARY KEY, type INTEGER, value)      ints as INTEGER, floats as REAL, strings as TEXT,
//                                                         arrays as JSON text ("[1,2]", "[\"a\",\"b\"]")
//   protected_prefs(key TEXT PRIMARY KEY, type INTEGER, sealed BLOB)   nonce followed by the sealed value
// The journal is a write-ahead log; every statement outside an explicit transaction commits on its own,
// and a commit survives the process being killed at any moment.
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

        Step Next();
        // The reason of the last failure, for the log.
        std::string Error() const;

        Column ColumnKind(int column) const;
        std::int64_t Int(int column) const;
        double Real(int column) const;
        std::string Text(int column) const;
        std::vector<unsigned char> Blob(int column) const;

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

private:
    void SetUp();
    void Close();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
};

}  // namespace sf

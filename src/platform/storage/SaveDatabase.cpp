/*
 * Keeps saved values in two SQLite tables and holds each change in memory until a transaction has
 * stored it. The constructor opens the file, creates the tables and checks both before use. Put,
 * Erase and Clear pass through Add into unsaved_, and Commit replays that list in one transaction
 * unless a SaveBatch is open; after a failed write the list stays for the next try. Reads consult
 * unsaved_ before the file. Row access runs through Query, which borrows a compiled statement
 * cached in statements_, so two live queries must not share one SQL text.
 */
#include "platform/storage/SaveDatabase.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <system_error>
#include <thread>

namespace sf {

namespace {

// Kept in the file's user_version, which is 0 in a new file: 0 is raised to 1 after the checks, 2
// is refused.
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 3000;

// NORMAL is enough with a write-ahead log: a commit survives the process dying at any point, and only
// a power cut can lose the last moments (never corrupt the file). FULL would fsync every set.
constexpr const char* kSetUp =
    "PRAGMA journal_mode = WAL;"
    "PRAGMA synchronous = NORMAL;"
    "CREATE TABLE IF NOT EXISTS prefs ("
    "  key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS protected_prefs ("
    "  key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, sealed BLOB NOT NULL) WITHOUT ROWID;";

std::string Describe(const std::filesystem::path& file, std::string_view what) {
    return "save file " + file.string() + ": " + std::string(what);
}

// Which of the file's -wal and -shm files exist.
struct SideFiles {
    bool log = false;
    bool index = false;
};

std::filesystem::path Beside(const std::filesystem::path& file, std::string_view suffix) {
    // The suffix goes after the full name, as SQLite does it: save.db gives save.db-wal.
    return file.string() + std::string(suffix);
}

SideFiles SideFilesOf(const std::filesystem::path& file) {
    std::error_code ignored;
    return {std::filesystem::exists(Beside(file, "-wal"), ignored),
            std::filesystem::exists(Beside(file, "-shm"), ignored)};
}

// Opening a damaged file may leave a new empty log and its index behind; they are ours, not the save's.
void RemoveSideFilesMadeSince(const std::filesystem::path& file, SideFiles before) {
    std::error_code ignored;
    const std::filesystem::path log = Beside(file, "-wal");
    // A missing log makes file_size return the largest uintmax_t, not 0, so nothing is removed; a
    // log with content is kept because it may hold commits.
    if (!before.log && std::filesystem::file_size(log, ignored) == 0) std::filesystem::remove(log, ignored);
    if (!before.index) std::filesystem::remove(Beside(file, "-shm"), ignored);
}

// The statements of one table; every row operation goes through these, so set-up prepares them all to
// find out whether the file's tables are the game's.
struct TableSql {
    const char* one;
    // The key is read last so that type and value sit in columns 0 and 1 here as in `one`; RowFrom
    // and ReadRows count on it.
    const char* all;
    const char* put;
    const char* erase;
    const char* clear;
};

constexpr std::array<TableSql, 2> kTables = {{
    {"SELECT type, value FROM prefs WHERE key = ?1", "SELECT type, value, key FROM prefs ORDER BY key",
     "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)",
     "DELETE FROM prefs WHERE key = ?1", "DELETE FROM prefs"},
    {"SELECT type, sealed FROM protected_prefs WHERE key = ?1",
     "SELECT type, sealed, key FROM protected_prefs ORDER BY key",
     "INSERT OR REPLACE INTO protected_prefs (key, type, sealed) VALUES (?1, ?2, ?3)",
     "DELETE FROM protected_prefs WHERE key = ?1", "DELETE FROM protected_prefs"},
}};

const TableSql& Sql(SaveTable table) {
    return kTables[table == SaveTable::Prefs ? 0 : 1];
}

bool IsDamage(int code) {
    // Extended SQLite codes carry the primary code in the low byte: 267 & 0xff = 11,
    // SQLITE_CORRUPT.
    code &= 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// A row read by a statement whose column `first` is the type and the next one the value.
SavedRow RowFrom(const SaveDatabase::Query& query, int first) {
    return SavedRow{query.Int(first), query.Value(first + 1)};
}

}  // namespace

SaveDatabase::SaveDatabase(const std::filesystem::path& file) : file_(file) {
    if (file_.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(file_.parent_path(), error);
        if (error) throw SaveError(Describe(file_, "cannot create its folder: " + error.message()));
    }
    // NOMUTEX leaves out SQLite's lock on the connection, so one SaveDatabase must not be used by
    // two threads at once.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and has to be
        // closed; it is null when memory ran out.
        std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw SaveError(Describe(file_, "cannot be opened: " + reason));
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Until the file is known to be sound, closing must not fold the log into it and delete the log:
    // a damaged save is kept with its -wal and -shm files as they were.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const SideFiles before = SideFilesOf(file_);
    try {
        SetUp();
    } catch (const BrokenSaveError&) {
        // A throwing constructor gets no destructor call, so the connection is closed here. That
        // comes before the removal because an open connection still uses the side files.
        Close();
        RemoveSideFilesMadeSince(file_, before);
        throw;
    } catch (...) {
        Close();
        throw;
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

void SaveDatabase::SetUp() {
    // Two processes opening one new save at once race for the switch to the write-ahead log, and
    // that lock does not wait on the busy handler: try again for as long as a busy write would wait.
    std::string error;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    while (!Execute(kSetUp, &error)) {
        const int code = lastCode_ & 0xff;
        const bool busy = code == SQLITE_BUSY || code == SQLITE_LOCKED;
        if (!busy || std::chrono::steady_clock::now() >= deadline) Fail(lastCode_, "cannot be set up", error);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    int stored = 0;
    {
        // The inner block resets this statement at its end; left on its row it would hold a read
        // transaction open through the checks below.
        Query version = Prepare("PRAGMA user_version");
        const Step step = version.Next();
        if (step == Step::Failed) Fail(sqlite3_errcode(db_), "cannot be read", version.Error());
        if (step == Step::Row) stored = static_cast<int>(version.Int(0));
    }
    // Comes before the checks, so a newer file with other tables is refused as newer and not as
    // broken.
    if (stored > kSchemaVersion) {
        throw SaveError(Describe(file_, "was written by a newer version of the game"));
    }
    CheckSound();
    CheckTables();
    // Written last, so the number marks a file that passed both checks. If this fails, the next
    // opening reads the old number and tries again.
    if (stored < kSchemaVersion) Execute("PRAGMA user_version = " + std::to_string(kSchemaVersion));
}

// A file cut short opens and sets up without a complaint; only reading its pages shows the damage.
void SaveDatabase::CheckSound() {
    Query check = Prepare("PRAGMA quick_check");
    std::string result;
    Step step;
    // quick_check returns the single row "ok" for a sound file and otherwise a row per problem;
    // those are joined with "; " for the message.
    while ((step = check.Next()) == Step::Row) {
        if (!result.empty()) result += "; ";
        result += check.Text(0);
    }
    if (step == Step::Failed) Fail(sqlite3_errcode(db_), "cannot be checked", check.Error());
    if (result != "ok") throw BrokenSaveError("save file " + file_.string() + " is damaged: " + result);
}

// A missing table was created by the set-up; one of another shape makes the file no save of ours.
void SaveDatabase::CheckTables() {
    for (const TableSql& table : kTables) {
        for (const char* sql : {table.one, table.all, table.put, table.erase, table.clear}) {
            std::string error;
            // Preparing resolves table and column names without running anything, so a wrong shape
            // shows up here. It also fills the cache with all ten row statements.
            if (!Statement(sql, &error)) {
                throw BrokenSaveError("save file " + file_.string() +
                                      " does not hold the game's tables: " + error);
            }
        }
    }
}

// Throws on both paths. The choice matters to the constructor, which removes new side files after
// BrokenSaveError and leaves them after other errors.
void SaveDatabase::Fail(int code, std::string_view what, const std::string& reason) {
    if (IsDamage(code)) throw BrokenSaveError("save file " + file_.string() + " is damaged: " + reason);
    throw SaveError(Describe(file_, std::string(what) + ": " + reason));
}

SaveDatabase::~SaveDatabase() {
    // A last try for changes whose commit failed; they are lost only if this one fails too.
    if (db_ && batchDepth_ == 0) Commit();
    Close();
}

void SaveDatabase::Close() {
    // sqlite3_close refuses while prepared statements exist and would leave the connection open,
    // so they are finalized first.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    statements_.clear();
    // The last connection to close folds the log back into the file.
    sqlite3_close(db_);
    db_ = nullptr;
}

// Compiles a text on first use and then hands out the same pointer until Close finalizes it;
// callers must not finalize it themselves. A text that fails is not cached and gives null.
sqlite3_stmt* SaveDatabase::Statement(std::string_view sql, std::string* error) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr) != SQLITE_OK) {
        if (error) *error = sqlite3_errmsg(db_);
        sqlite3_finalize(statement);
        return nullptr;
    }
    statements_.emplace(std::string(sql), statement);
    return statement;
}

SaveDatabase::Query SaveDatabase::Prepare(std::string_view sql) {
    std::string error;
    sqlite3_stmt* statement = Statement(sql, &error);
    if (!statement) throw SaveError(Describe(file_, "bad statement \"" + std::string(sql) + "\": " + error));
    return Query(db_, statement);
}

bool SaveDatabase::Execute(std::string_view sql, std::string* error) {
    char* message = nullptr;
    const std::string text(sql);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
    // Saved before the ROLLBACK below replaces the connection's error; SetUp decides from it
    // whether to retry.
    lastCode_ = sqlite3_extended_errcode(db_);
    if (error) *error = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    // A failed statement inside an explicit transaction must not leave it open.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

std::string SaveDatabase::IntegrityCheck() {
    Query check = Prepare("PRAGMA integrity_check");
    std::string result;
    Step step;
    while ((step = check.Next()) == Step::Row) {
        if (!result.empty()) result += "; ";
        result += check.Text(0);
    }
    if (step == Step::Failed) return check.Error();
    return result;
}

std::optional<SavedRow> SaveDatabase::ReadRow(SaveTable table, std::string_view key) {
    const UnsavedChanges::Lookup unsaved = unsaved_.Find(table, key);
    // A changed entry without a row means the key is gone in memory, so the file's older row must
    // not be returned.
    if (unsaved.changed) return unsaved.row ? std::optional<SavedRow>(*unsaved.row) : std::nullopt;
    Query query = Prepare(Sql(table).one);
    query.BindText(1, key);
    switch (query.Next()) {
        case Step::Row:
            return RowFrom(query, 0);
        case Step::Done:
            return std::nullopt;
        case Step::Failed:
            break;
    }
    Log::Error("could not read \"" + std::string(key) + "\": " + query.Error());
    return std::nullopt;
}

std::vector<std::pair<std::string, SavedRow>> SaveDatabase::ReadRows(SaveTable table) {
    // A map lets ApplyTo adjust the file's rows by key and keeps the result in key order. Rows
    // read before a failed step are still returned.
    std::map<std::string, SavedRow, std::less<>> rows;
    {
        Query query = Prepare(Sql(table).all);
        Step step;
        while ((step = query.Next()) == Step::Row) rows.emplace(query.Text(2), RowFrom(query, 0));
        if (step == Step::Failed) Log::Error("could not list the saved values: " + query.Error());
    }
    unsaved_.ApplyTo(table, rows);
    return {std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end())};
}

void SaveDatabase::Put(SaveTable table, std::string_view key, std::int64_t type, SavedValue value) {
    Add({UnsavedChanges::Change::Kind::Put, table, std::string(key), SavedRow{type, std::move(value)}});
}

void SaveDatabase::Erase(SaveTable table, std::string_view key) {
    Add({UnsavedChanges::Change::Kind::Erase, table, std::string(key), {}});
}

void SaveDatabase::Clear(SaveTable table) {
    Add({UnsavedChanges::Change::Kind::Clear, table, {}, {}});
}

void SaveDatabase::Add(UnsavedChanges::Change change) {
    unsaved_.Add(std::move(change));
    Commit();
}

void SaveDatabase::Commit() {
    if (batchDepth_ > 0 || unsaved_.empty()) return;
    std::string error;
    if (WriteUnsaved(error)) {
        // Emptied after success alone; on failure the same list is replayed with the next change
        // added.
        unsaved_.clear();
        if (failing_) Log::Info(Describe(file_, "saving works again; every change is saved"));
        failing_ = false;
        return;
    }
    // failing_ limits the log to one line when saving starts to fail and one when it recovers:
    // five failed commits in a row log one error.
    if (!failing_) {
        Log::Error(Describe(
            file_, "could not save (" + error + "); the game goes on and tries again with the next change"));
    }
    failing_ = true;
}

bool SaveDatabase::WriteUnsaved(std::string& error) {
    // IMMEDIATE takes the write lock at the start, so waiting for another process happens here and
    // not halfway through the changes.
    if (!Execute("BEGIN IMMEDIATE", &error)) return false;
    // Replayed in the order held: a Clear followed by a Put leaves the new row, the reverse leaves
    // none.
    for (const UnsavedChanges::Change& change : unsaved_.changes()) {
        const TableSql& sql = Sql(change.table);
        using Kind = UnsavedChanges::Change::Kind;
        // Scoped to one pass: its destructor resets and unbinds the shared statement before the
        // next change may ask for the same one.
        Query query = Prepare(change.kind == Kind::Put     ? sql.put
                              : change.kind == Kind::Erase ? sql.erase
                                                           : sql.clear);
        if (change.kind != Kind::Clear) query.BindText(1, change.key);
        if (change.kind == Kind::Put) query.BindInt(2, change.row.type).BindValue(3, change.row.value);
        if (query.Next() == Step::Failed) {
            error = query.Error();
            RollBack();
            return false;
        }
    }
    // Fails after the changes ran but before COMMIT, so the rollback has real work to undo: with 2
    // set, the next two commits to get this far fail and the third goes through.
    if (faultsLeft_ > 0) {
        --faultsLeft_;
        RollBack();
        error = "database or disk is full (a fault set by a test)";
        return false;
    }
    return Execute("COMMIT", &error);
}

void SaveDatabase::RollBack() {
    // SQLite ends the transaction by itself after some errors, such as a full disk; autocommit is
    // then on again and a ROLLBACK would fail.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

// --- Query

SaveDatabase::Query::~Query() {
    // The statement stays compiled in the cache. Reset ends its run, and since bindings survive a
    // reset they are cleared separately.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

SaveDatabase::Query& SaveDatabase::Query::BindInt(int index, std::int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
    return *this;
}

SaveDatabase::Query& SaveDatabase::Query::BindReal(int index, double value) {
    sqlite3_bind_double(statement_, index, value);
    return *this;
}

SaveDatabase::Query& SaveDatabase::Query::BindText(int index, std::string_view value) {
    // The data pointer may be null for an empty view; SQLite would then store NULL, not "".
    static const char empty = '\0';
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the view may end before
    // Next runs.
    sqlite3_bind_text64(statement_, index, value.empty() ? &empty : value.data(), value.size(),
                        SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}

SaveDatabase::Query& SaveDatabase::Query::BindBlob(int index, std::span<const unsigned char> value) {
    // A null pointer would bind NULL, which the sealed column's NOT NULL rejects.
    static const unsigned char empty = 0;
    sqlite3_bind_blob64(statement_, index, value.empty() ? &empty : value.data(), value.size(),
                        SQLITE_TRANSIENT);
    return *this;
}

SaveDatabase::Query& SaveDatabase::Query::BindValue(int index, const SavedValue& value) {
    struct Binder {
        Query& query;
        int index;
        void operator()(std::monostate) { sqlite3_bind_null(query.statement_, index); }
        void operator()(std::int64_t v) { query.BindInt(index, v); }
        void operator()(double v) { query.BindReal(index, v); }
        void operator()(const std::string& v) { query.BindText(index, v); }
        void operator()(const std::vector<unsigned char>& v) { query.BindBlob(index, v); }
    };
    // The alternative held by the value picks the bind call, so the column keeps the kind it was
    // given; monostate becomes NULL.
    std::visit(Binder{*this, index}, value);
    return *this;
}

SaveDatabase::Step SaveDatabase::Query::Next() {
    switch (sqlite3_step(statement_)) {
        case SQLITE_ROW:
            return Step::Row;
        case SQLITE_DONE:
            return Step::Done;
        default:
            return Step::Failed;
    }
}

std::string SaveDatabase::Query::Error() const {
    // The message belongs to the connection, so it has to be read before another call on it.
    return sqlite3_errmsg(db_);
}

SaveDatabase::Column SaveDatabase::Query::ColumnKind(int column) const {
    switch (sqlite3_column_type(statement_, column)) {
        case SQLITE_INTEGER:
            return Column::Integer;
        case SQLITE_FLOAT:
            return Column::Real;
        case SQLITE_TEXT:
            return Column::Text;
        case SQLITE_BLOB:
            return Column::Blob;
        default:
            return Column::Null;
    }
}

std::int64_t SaveDatabase::Query::Int(int column) const {
    return sqlite3_column_int64(statement_, column);
}

double SaveDatabase::Query::Real(int column) const {
    return sqlite3_column_double(statement_, column);
}

std::string SaveDatabase::Query::Text(int column) const {
    // The text call comes first because it may convert the value, and the size then counts the
    // UTF-8 bytes. Building from the size keeps embedded zero bytes.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

std::vector<unsigned char> SaveDatabase::Query::Blob(int column) const {
    const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return data ? std::vector<unsigned char>(data, data + size) : std::vector<unsigned char>();
}

SavedValue SaveDatabase::Query::Value(int column) const {
    // The kind is asked for before a read, since reading as another type may convert the column in
    // place.
    switch (ColumnKind(column)) {
        case Column::Integer:
            return Int(column);
        case Column::Real:
            return Real(column);
        case Column::Text:
            return Text(column);
        case Column::Blob:
            return Blob(column);
        case Column::Null:
            break;
    }
    return std::monostate{};
}

}  // namespace sf

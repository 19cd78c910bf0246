#include "platform/storage/SaveDatabase.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>
#include <thread>

namespace sf {

namespace {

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

}  // namespace

SaveDatabase::SaveDatabase(const std::filesystem::path& file) : file_(file) {
    if (file_.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(file_.parent_path(), error);
        if (error) throw SaveError(Describe(file_, "cannot create its folder: " + error.message()));
    }
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw SaveError(Describe(file_, "cannot be opened: " + reason));
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    try {
        SetUp();
    } catch (...) {
        Close();
        throw;
    }
}

void SaveDatabase::SetUp() {
    // Two processes opening one new save at once race for the switch to the write-ahead log, and
    // that lock does not wait on the busy handler: try again for as long as a busy write would wait.
    std::string error;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    while (!Execute(kSetUp, &error)) {
        const int code = sqlite3_errcode(db_) & 0xff;
        const bool busy = code == SQLITE_BUSY || code == SQLITE_LOCKED;
        if (!busy || std::chrono::steady_clock::now() >= deadline) {
            throw SaveError(Describe(file_, "cannot be set up: " + error));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Query version = Prepare("PRAGMA user_version");
    const int stored = version.Next() == Step::Row ? static_cast<int>(version.Int(0)) : 0;
    if (stored > kSchemaVersion) {
        throw SaveError(Describe(file_, "was written by a newer version of the game"));
    }
    if (stored < kSchemaVersion) Execute("PRAGMA user_version = " + std::to_string(kSchemaVersion));
}

SaveDatabase::~SaveDatabase() {
    Close();
}

void SaveDatabase::Close() {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    statements_.clear();
    // The last connection to close folds the log back into the file.
    sqlite3_close(db_);
    db_ = nullptr;
}

SaveDatabase::Query SaveDatabase::Prepare(std::string_view sql) {
    auto found = statements_.find(sql);
    if (found == statements_.end()) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                               &statement, nullptr) != SQLITE_OK) {
            throw SaveError(
                Describe(file_, "bad statement \"" + std::string(sql) + "\": " + sqlite3_errmsg(db_)));
        }
        found = statements_.emplace(std::string(sql), statement).first;
    }
    return Query(db_, found->second);
}

bool SaveDatabase::Execute(std::string_view sql, std::string* error) {
    char* message = nullptr;
    const std::string text(sql);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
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

// --- Query

SaveDatabase::Query::~Query() {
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
    sqlite3_bind_text64(statement_, index, value.empty() ? &empty : value.data(), value.size(),
                        SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}

SaveDatabase::Query& SaveDatabase::Query::BindBlob(int index, std::span<const unsigned char> value) {
    static const unsigned char empty = 0;
    sqlite3_bind_blob64(statement_, index, value.empty() ? &empty : value.data(), value.size(),
                        SQLITE_TRANSIENT);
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
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

std::vector<unsigned char> SaveDatabase::Query::Blob(int column) const {
    const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return data ? std::vector<unsigned char>(data, data + size) : std::vector<unsigned char>();
}

}  // namespace sf

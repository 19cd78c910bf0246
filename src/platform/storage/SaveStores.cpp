/*
 * Opens the save database with its stores and, when the file proves damaged, can move it out of
 * the way and begin an empty one. Open tries the constructor once; on BrokenSaveError, KeepAside
 * takes a free name from KeptName and renames the database with its log files, after which the
 * constructor runs again on the vacated name. The kept path stays in the object and drives the
 * one-time notice to the player. Listing and deleting span the plain and protected stores, which
 * share one connection.
 */
#include "platform/storage/SaveStores.h"

#include "platform/core/Log.h"
#include "platform/storage/SaveBatch.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <system_error>

namespace sf {

namespace {

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Appends to the whole name instead of replacing the extension: save.db with -wal gives
// save.db-wal, the name SQLite uses for its log.
std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    return file.string() + std::string(suffix);
}

// A free name for the kept file: two recoveries within one second must not overwrite each other.
std::filesystem::path KeptName(const std::filesystem::path& file) {
    const std::string base = file.string() + ".broken-" + UtcStamp();
    std::filesystem::path kept = base;
    std::error_code ignored;
    // The second name tried ends in -2, the third in -3. A leftover -wal also makes a name taken,
    // since the rename would replace it.
    for (int n = 2;
         std::filesystem::exists(kept, ignored) || std::filesystem::exists(WithSuffix(kept, "-wal"), ignored);
         ++n)
        kept = base + "-" + std::to_string(n);
    return kept;
}

// Renames the file and its log files; on failure puts back what moved, since a log left beside a new
// file would be replayed into it.
std::filesystem::path KeepAside(const std::filesystem::path& file) {
    const std::filesystem::path kept = KeptName(file);
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> moved;
    for (std::string_view suffix : {"", "-wal", "-shm"}) {
        const std::filesystem::path from = WithSuffix(file, suffix);
        std::error_code error;
        if (!std::filesystem::exists(from, error)) continue;
        const std::filesystem::path to = WithSuffix(kept, suffix);
        std::filesystem::rename(from, to, error);
        if (error) {
            for (const auto& [was, now] : moved) {
                std::error_code ignored;
                std::filesystem::rename(now, was, ignored);
            }
            throw SaveError("save file " + file.string() + " is damaged and could not be kept aside as " +
                            to.string() + ": " + error.message());
        }
        moved.emplace_back(from, to);
    }
    return kept;
}

}  // namespace

std::unique_ptr<SaveStores> SaveStores::Open(const std::filesystem::path& saveDir,
                                             std::string_view protectedKeyMaterial, IfBroken ifBroken) {
    try {
        return std::make_unique<SaveStores>(saveDir, protectedKeyMaterial);
    } catch (const BrokenSaveError& broken) {
        if (ifBroken == IfBroken::Refuse) throw;
        const std::filesystem::path kept = KeepAside(saveDir / kFileName);
        Log::Warning(std::string(broken.what()) + "; kept it as " + kept.string() + " and began a new game");
        // Outside the try block, so a second failure reaches the caller instead of starting
        // another round of renaming; the kept path is recorded only once this open succeeds.
        auto stores = std::make_unique<SaveStores>(saveDir, protectedKeyMaterial);
        stores->keptBrokenSave_ = kept;
        return stores;
    }
}

std::optional<std::string> SaveStores::TakeRecoveryNotice() {
    if (!saveRecovered() || noticeTaken_) return std::nullopt;
    noticeTaken_ = true;
    return "Your saved game could not be read, so a new game has begun. The damaged file is kept as " +
           keptBrokenSave_.filename().string() + ".";
}

// Members are built in declaration order, so db_ is open before the stores receive it and is
// destroyed after them.
SaveStores::SaveStores(const std::filesystem::path& saveDir, std::string_view protectedKeyMaterial)
    : db_(saveDir / kFileName), prefs_(db_), protected_(db_, protectedKeyMaterial), arrays_(db_) {}

std::vector<SavedEntry> SaveStores::Entries() const {
    std::vector<SavedEntry> entries = prefs_.Entries();
    std::vector<SavedEntry> sealed = protected_.Entries();
    entries.insert(entries.end(), std::make_move_iterator(sealed.begin()),
                   std::make_move_iterator(sealed.end()));
    std::stable_sort(entries.begin(), entries.end(), [](const SavedEntry& a, const SavedEntry& b) {
        return a.key != b.key ? a.key < b.key : !a.isProtected && b.isProtected;
    });
    return entries;
}

void SaveStores::DeleteAll() {
    // Declared first so that both deletions fall inside it; the commit comes when it goes out of
    // scope, or later if a caller's batch is still open.
    SaveBatch batch(db_);
    prefs_.DeleteAll();
    protected_.DeleteAll();
}

}  // namespace sf

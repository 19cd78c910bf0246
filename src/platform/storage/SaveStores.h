#pragma once

#include "platform/storage/ArrayPrefs.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/ProtectedPrefs.h"
#include "platform/storage/SaveDatabase.h"
#include "platform/storage/SavedEntry.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sf {

// The three stores over one database at <saveDir>/save.db, as the game reaches them.
// Throws SaveError when the file cannot be opened or the key material is empty.
class SaveStores {
public:
    SaveStores(const std::filesystem::path& saveDir, std::string_view protectedKeyMaterial);
    SaveStores(const SaveStores&) = delete;
    SaveStores& operator=(const SaveStores&) = delete;

    static constexpr const char* kFileName = "save.db";

    enum class IfBroken { Refuse, KeepAside };
    // As the constructor. With KeepAside a damaged save (BrokenSaveError) does not stop the game: the
    // file and its -wal / -shm files are renamed to save.db.broken-<UTC time>[-wal|-shm] in the same
    // folder, one log line says so, and a new, empty save is begun. Nothing is deleted; when the rename
    // fails this throws SaveError.
    static std::unique_ptr<SaveStores> Open(const std::filesystem::path& saveDir,
                                            std::string_view protectedKeyMaterial, IfBroken ifBroken);

    // Set when this open kept a damaged save aside: the name it was kept under. The player is told
    // once, on the first screen, through TakeRecoveryNotice.
    bool saveRecovered() const { return !keptBrokenSave_.empty(); }
    const std::filesystem::path& keptBrokenSave() const { return keptBrokenSave_; }
    // The notice for the player, naming the kept file; given once, nothing afterwards or when no save
    // was recovered.
    std::optional<std::string> TakeRecoveryNotice();

    PlayerPrefs& prefs() { return prefs_; }
    ProtectedPrefs& protectedPrefs() { return protected_; }
    ArrayPrefs& arrays() { return arrays_; }
    SaveDatabase& database() { return db_; }

    // Every key of every store, decoded, sorted by key (a plain entry before a protected one of the
    // same name).
    std::vector<SavedEntry> Entries() const;
    // Empties all stores in one commit.
    void DeleteAll();

private:
    std::filesystem::path keptBrokenSave_;
    bool noticeTaken_ = false;

    SaveDatabase db_;
    PlayerPrefs prefs_;
    ProtectedPrefs protected_;
    ArrayPrefs arrays_;
};

}  // namespace sf

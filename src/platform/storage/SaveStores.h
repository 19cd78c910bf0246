#pragma once

#include "platform/storage/ArrayPrefs.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/ProtectedPrefs.h"
#include "platform/storage/SaveDatabase.h"
#include "platform/storage/SavedEntry.h"

#include <filesystem>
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
    SaveDatabase db_;
    PlayerPrefs prefs_;
    ProtectedPrefs protected_;
    ArrayPrefs arrays_;
};

}  // namespace sf

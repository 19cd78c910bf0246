#include "platform/storage/SaveStores.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace sf {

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
    std::string error;
    if (!db_.Execute("BEGIN IMMEDIATE; DELETE FROM prefs; DELETE FROM protected_prefs; COMMIT;", &error)) {
        Log::Error("could not delete the saved state: " + error);
        return;
    }
    // Let the protected store forget which keys it has already reported.
    protected_.DeleteAll();
}

}  // namespace sf

/*
 * Keeps an ordered list of row changes that sit on top of what the file holds. Add drops the
 * earlier changes that a new one overrides, Find answers for a single key, and ApplyTo replays the
 * list over rows already read, so both kinds of read agree.
 */
#include "platform/storage/UnsavedChanges.h"

#include <algorithm>

namespace sf {

void UnsavedChanges::Add(Change change) {
    // Rows are independent, so dropping what a change overrides keeps the outcome and the list short.
    const bool clears = change.kind == Change::Kind::Clear;
    std::erase_if(changes_, [&](const Change& earlier) {
        return earlier.table == change.table && (clears || earlier.key == change.key);
    });
    changes_.push_back(std::move(change));
}

UnsavedChanges::Lookup UnsavedChanges::Find(SaveTable table, std::string_view key) const {
    for (auto change = changes_.rbegin(); change != changes_.rend(); ++change) {
        if (change->table != table) continue;
        // A Put made after the Clear sits later in the list and would have been met first, so
        // reaching the Clear means the key is gone.
        if (change->kind == Change::Kind::Clear) return {true, nullptr};
        if (change->key != key) continue;
        return {true, change->kind == Change::Kind::Put ? &change->row : nullptr};
    }
    return {};
}

void UnsavedChanges::ApplyTo(SaveTable table, std::map<std::string, SavedRow, std::less<>>& rows) const {
    for (const Change& change : changes_) {
        if (change.table != table) continue;
        switch (change.kind) {
            case Change::Kind::Put:
                rows[change.key] = change.row;
                break;
            case Change::Kind::Erase:
                rows.erase(change.key);
                break;
            case Change::Kind::Clear:
                rows.clear();
                break;
        }
    }
}

}  // namespace sf

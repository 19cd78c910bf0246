#pragma once

#include "platform/storage/SaveDatabase.h"
#include "platform/storage/SavedEntry.h"

#include <array>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sf {

// The preference interface with every value sealed on disk (authenticated encryption under a key
// derived from `keyMaterial`, the key name and type bound in). A value that does not open - edited,
// moved to another key, or written under other key material - reads as absent; one log line names the
// key, once per key until it is written or deleted again.
class ProtectedPrefs {
public:
    // Throws SaveError when the key material is empty or the crypto library cannot start.
    ProtectedPrefs(SaveDatabase& database, std::string_view keyMaterial);
    ~ProtectedPrefs();
    ProtectedPrefs(const ProtectedPrefs&) = delete;
    ProtectedPrefs& operator=(const ProtectedPrefs&) = delete;

    void SetInt(std::string_view key, int value);
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetFloat(std::string_view key, float value);
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    void SetString(std::string_view key, std::string_view value);
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    // True when a value is stored under the key and opens.
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Every key of the store, decoded; a value that does not open is listed as not readable.
    std::vector<SavedEntry> Entries() const;

private:
    struct Opened {
        PrefType type;
        std::vector<unsigned char> plain;
    };

    void Write(std::string_view key, PrefType type, std::span<const unsigned char> plain);
    // The opened value of the key when it has the wanted type; logs a value that does not open.
    std::optional<std::vector<unsigned char>> Read(std::string_view key, PrefType type) const;
    std::optional<Opened> ReadAny(std::string_view key) const;
    std::optional<std::vector<unsigned char>> Open(std::string_view key, PrefType type,
                                                   std::span<const unsigned char> sealed) const;
    void ReportUnopened(std::string_view key) const;

    SaveDatabase& db_;
    std::array<unsigned char, 32> secret_{};
    mutable std::set<std::string, std::less<>> reported_;  // keys already logged as not opening
};

}  // namespace sf

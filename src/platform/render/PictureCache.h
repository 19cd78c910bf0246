#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/render/Bitmap.h"

namespace sf {

// Rendered pictures kept on disk between runs, one file per key, so a start does not render the
// same portraits again. A missing, stale or damaged file is only a miss: the caller renders the
// picture and stores it anew.
class PictureCache {
public:
    static constexpr const char* kExtension = ".picture";

    // An empty folder turns the cache off: every Load misses and Store does nothing.
    explicit PictureCache(std::filesystem::path folder);

    // The picture stored under `key`; nothing when there is none or the file is short, of another
    // key, or does not match its checksum.
    std::shared_ptr<const Bitmap> Load(std::uint64_t key) const;
    // Writes through a temporary file renamed into place. False when it cannot; the first failure
    // is logged, later ones are not.
    bool Store(std::uint64_t key, const Bitmap& picture);

    // The current OpenGL renderer's name: pictures from another driver may differ in their edges.
    static std::string DriverName();

private:
    std::filesystem::path FileFor(std::uint64_t key) const;

    std::filesystem::path folder_;
    bool folderMade_ = false;
    std::atomic<bool> failureLogged_{false};
};

// FNV-1a, for building cache keys from plain data.
class CacheKey {
public:
    void Bytes(const void* data, std::size_t size);
    void Text(std::string_view text);
    template <typename T>
    void Value(const T& value) {
        Bytes(&value, sizeof value);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace sf

#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/audio/AudioClip.h"

namespace sf {

// Synthesised samples kept on disk between runs, one file per recipe hash, so a start does not
// render the same music again. A missing, stale or damaged file is only a miss: the caller renders
// the clip and stores it anew. Safe to use from several threads at once.
class ClipCache {
public:
    // Files are "<16 hex digits of the key>.clip".
    static constexpr const char* kExtension = ".clip";

    // An empty folder turns the cache off: every Load misses and Store does nothing.
    explicit ClipCache(std::filesystem::path folder);

    // $XDG_CACHE_HOME/squadforge when that is an absolute path, else ~/.cache/squadforge; empty when
    // neither is known. The folder is made on the first Store.
    static std::filesystem::path DefaultFolder();

    // The samples stored under `key`; null when there are none or the file is short, of another
    // key or version, or does not match its checksum.
    std::shared_ptr<const AudioSamples> Load(std::uint64_t key) const;
    // Writes through a temporary file renamed into place, so a reader never sees half a file. False
    // when it cannot; the first failure is logged, later ones are not.
    bool Store(std::uint64_t key, const AudioSamples& samples);

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path FileFor(std::uint64_t key) const;

private:
    void Failed(const std::string& why);

    std::filesystem::path folder_;
    std::once_flag folderMade_;
    std::atomic<bool> failureLogged_{false};
    std::atomic<unsigned> nextTemp_{0};
};

}  // namespace sf

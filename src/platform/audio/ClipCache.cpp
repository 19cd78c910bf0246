/*
 * Keeps synthesised samples on disk, one file per key: a fixed header followed by the raw floats.
 * Load returns samples only when the header, the size and the checksum all agree, and otherwise
 * null, so a damaged or outdated file counts as a miss. Store writes a temporary file beside the
 * target and renames it into place, so a reader does not meet a half-written one. An empty folder
 * turns both off. Failed writes are logged once and reported by the return value.
 */
#include "platform/audio/ClipCache.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/audio/synth/RecipeHash.h"
#include "platform/core/Log.h"

namespace sf {

namespace {

constexpr std::array<char, 8> kMagic = {'S', 'F', 'C', 'L', 'I', 'P', '\n', '\0'};
// Samples longer than an hour of stereo are not ours: a damaged length must not allocate wildly.
constexpr std::uint64_t kMaxValues = 3600ull * 44100 * 2;

// The defaults fill in magic and version for Store; Load overwrites the whole struct with the
// file's bytes and then compares them. Numbers are in the machine's own byte order.
struct Header {
    std::array<char, 8> magic = kMagic;
    std::uint32_t version = synth::kSynthesiserVersion;
    std::int32_t frequency = 0;
    std::int32_t channels = 0;
    std::uint32_t reserved = 0;
    std::uint64_t key = 0;
    std::uint64_t values = 0;
    std::uint64_t checksum = 0;
};
// The fields add up to 8 + 4 x 4 + 3 x 8 = 48 bytes, so there is no padding whose stray bytes
// would reach the file.
static_assert(sizeof(Header) == 48, "the header is written as it lies in memory");

// Four independent lanes over 64-bit words, so it runs at memory speed.
std::uint64_t Checksum(const std::vector<float>& data) {
    // Works on the bytes of the floats, so any change to this arithmetic makes Load refuse the
    // files already stored.
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const std::size_t size = data.size() * sizeof(float);
    std::uint64_t lanes[4] = {0x9e3779b97f4a7c15ull, 0xbf58476d1ce4e5b9ull, 0x94d049bb133111ebull, 0x2545f4914f6cdd1dull};
    std::size_t i = 0;
    // Takes 32 bytes a round, 8 per lane, and leaves the rest to the byte loop below: 10 floats
    // are 40 bytes, one round and 8 single bytes.
    for (; i + 32 <= size; i += 32) {
        for (int k = 0; k < 4; ++k) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i + 8 * k, 8);
            lanes[k] = (lanes[k] ^ word) * 0xff51afd7ed558ccdull;
            lanes[k] ^= lanes[k] >> 32;
        }
    }
    // Starting from the size makes the length part of the sum.
    std::uint64_t h = size;
    for (; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
    for (std::uint64_t lane : lanes) h = (h ^ lane) * 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 29);
}

std::string Hex(std::uint64_t key) {
    char text[17];
    // Sixteen digits and the closing null fill the 17 characters; leading zeros keep every name
    // the same length, so key 255 ends in 00ff.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(key));
    return text;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

ClipCache::ClipCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path ClipCache::DefaultFolder() {
    constexpr const char* kFolder = "squadforge";
    // Relative XDG paths are to be ignored.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && std::filesystem::path(cache).is_absolute()) return std::filesystem::path(cache) / kFolder;
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".cache" / kFolder;
    // With neither variable usable the path is empty, which Load and Store take as no cache.
    return {};
}

std::filesystem::path ClipCache::FileFor(std::uint64_t key) const {
    return folder_ / (Hex(key) + kExtension);
}

std::shared_ptr<const AudioSamples> ClipCache::Load(std::uint64_t key) const {
    if (folder_.empty()) return nullptr;
    File file(std::fopen(FileFor(key).c_str(), "rb"));
    if (!file) return nullptr;
    Header header;
    if (std::fread(&header, sizeof header, 1, file.get()) != 1) return nullptr;
    // All of this is checked before the resize below, since `values` decides how much memory is
    // taken. The channel test comes before the remainder, so the division is by 1 or 2 and never
    // by 0.
    if (header.magic != kMagic || header.version != synth::kSynthesiserVersion || header.key != key ||
        header.frequency <= 0 || (header.channels != 1 && header.channels != 2) || header.values > kMaxValues ||
        header.values % static_cast<std::uint64_t>(header.channels) != 0)
        return nullptr;
    auto samples = std::make_shared<AudioSamples>();
    samples->frequency = header.frequency;
    samples->channels = header.channels;
    samples->data.resize(header.values);
    if (header.values > 0 && std::fread(samples->data.data(), sizeof(float), header.values, file.get()) != header.values)
        return nullptr;
    // Anything past the samples means the file is not what its header says.
    if (std::fgetc(file.get()) != EOF) return nullptr;
    if (Checksum(samples->data) != header.checksum) return nullptr;
    return samples;
}

bool ClipCache::Store(std::uint64_t key, const AudioSamples& samples) {
    if (folder_.empty()) return false;
    // The folder is made on the first Store only. An error is ignored here because opening the
    // temporary file then fails and is reported below.
    std::call_once(folderMade_, [&] {
        std::error_code ignored;
        std::filesystem::create_directories(folder_, ignored);
    });
    const std::filesystem::path target = FileFor(key);
    std::filesystem::path temp = target;
    // The process id keeps two running games apart, and the counter keeps one Store's file apart
    // from the next.
    temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(nextTemp_++);
    Header header;
    header.frequency = samples.frequency;
    header.channels = samples.channels;
    header.key = key;
    header.values = samples.data.size();
    header.checksum = Checksum(samples.data);
    bool written = false;
    int problem = 0;
    if (File file{std::fopen(temp.c_str(), "wb")}) {
        written = std::fwrite(&header, sizeof header, 1, file.get()) == 1 &&
                  (samples.data.empty() ||
                   std::fwrite(samples.data.data(), sizeof(float), samples.data.size(), file.get()) ==
                       samples.data.size());
        // Closing flushes buffered data and can fail, so it counts towards success. It stands
        // first in the test so that it also runs after a failed write, and release() keeps the
        // deleter from closing the file a second time.
        written = std::fclose(file.release()) == 0 && written;
    }
    if (!written) problem = errno;
    std::error_code error;
    // The temporary file lies in the target's own folder, so the rename stays on one file system
    // and replaces an older file in a single step.
    if (written) std::filesystem::rename(temp, target, error);
    if (!written || error) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        Failed("cannot write " + target.string() + ": " +
               (error ? error.message() : std::string(std::strerror(problem ? problem : EIO))));
        return false;
    }
    return true;
}

void ClipCache::Failed(const std::string& why) {
    // exchange returns the former value, so only the first failure gets past this line, even when
    // several threads fail together.
    if (failureLogged_.exchange(true)) return;
    Log::Warning("squadforge: sound cache: " + why + "; sounds are synthesised at every start");
}

}  // namespace sf

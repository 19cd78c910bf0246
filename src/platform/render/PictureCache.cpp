/*
 * Stores bitmaps as files named after a 64-bit key, each a 32-byte header followed by the raw RGBA
 * bytes. Load accepts a file when header, length and checksum all agree, and otherwise returns
 * null. Store fills a temporary file beside the target and renames it, so a reader finds the old
 * picture or the whole new one.
 */
#include "platform/render/PictureCache.h"

#include <GL/gl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/Log.h"

namespace sf {

namespace {

constexpr std::array<char, 8> kMagic = {'S', 'F', 'P', 'I', 'C', 'T', '\n', '\0'};
constexpr int kMaxSide = 8192;

// The fields leave no padding (8 + 4 + 4 + 8 + 8 = 32), and numbers are in the machine's own byte
// order.
struct Header {
    std::array<char, 8> magic = kMagic;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint64_t key = 0;
    std::uint64_t checksum = 0;
};
static_assert(sizeof(Header) == 32, "the header is written as it lies in memory");

std::uint64_t Checksum(const std::vector<std::uint8_t>& bytes) {
    CacheKey sum;
    sum.Bytes(bytes.data(), bytes.size());
    return sum.value();
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

void CacheKey::Bytes(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        // Xor comes before the multiply; swapping them would change the keys and checksums of
        // files already on disk.
        hash_ ^= bytes[i];
        hash_ *= 0x100000001b3ull;
    }
}

void CacheKey::Text(std::string_view text) {
    // The length goes in first, so "ab" then "c" hashes differently from "a" then "bc".
    Value(text.size());
    Bytes(text.data(), text.size());
}

PictureCache::PictureCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::string PictureCache::DriverName() {
    const GLubyte* name = glGetString(GL_RENDERER);
    const GLubyte* version = glGetString(GL_VERSION);
    std::string text = name ? reinterpret_cast<const char*>(name) : "";
    if (version) text += std::string(" ") + reinterpret_cast<const char*>(version);
    return text;
}

std::filesystem::path PictureCache::FileFor(std::uint64_t key) const {
    // Sixteen hex digits and the closing zero: key 255 gives 00000000000000ff.
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(key));
    return folder_ / (std::string(name) + kExtension);
}

std::shared_ptr<const Bitmap> PictureCache::Load(std::uint64_t key) const {
    if (folder_.empty()) return nullptr;
    File file(std::fopen(FileFor(key).c_str(), "rb"));
    if (!file) return nullptr;
    Header header;
    if (std::fread(&header, sizeof header, 1, file.get()) != 1) return nullptr;
    if (header.magic != kMagic || header.key != key || header.width <= 0 || header.height <= 0 ||
        header.width > kMaxSide || header.height > kMaxSide)
        return nullptr;
    auto picture = std::make_shared<Bitmap>();
    picture->width = header.width;
    picture->height = header.height;
    // The sides were checked against kMaxSide first, so a damaged header can ask for 8192 * 8192 *
    // 4 bytes at most.
    picture->rgba.resize(static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height) * 4);
    if (std::fread(picture->rgba.data(), 1, picture->rgba.size(), file.get()) != picture->rgba.size())
        return nullptr;
    // A byte left after the pixels means the file is too long.
    if (std::fgetc(file.get()) != EOF || Checksum(picture->rgba) != header.checksum) return nullptr;
    picture->version = 1;
    return picture;
}

bool PictureCache::Store(std::uint64_t key, const Bitmap& picture) {
    if (folder_.empty() || picture.empty() ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4)
        return false;
    if (!folderMade_) {
        std::error_code ignored;
        std::filesystem::create_directories(folder_, ignored);
        folderMade_ = true;
    }
    const std::filesystem::path target = FileFor(key);
    std::filesystem::path temp = target;
    // The process id keeps two running programs from writing the same temporary file.
    temp += ".tmp" + std::to_string(::getpid());
    Header header;
    header.width = picture.width;
    header.height = picture.height;
    header.key = key;
    header.checksum = Checksum(picture.rgba);
    bool written = false;
    int problem = 0;
    if (File file{std::fopen(temp.c_str(), "wb")}) {
        written = std::fwrite(&header, sizeof header, 1, file.get()) == 1 &&
                  std::fwrite(picture.rgba.data(), 1, picture.rgba.size(), file.get()) == picture.rgba.size();
        // fclose writes out the buffer, so a full disk may show up only here; release() keeps the
        // deleter from closing the file twice.
        written = std::fclose(file.release()) == 0 && written;
    }
    if (!written) problem = errno;
    std::error_code error;
    if (written) std::filesystem::rename(temp, target, error);
    if (written && !error) return true;
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    // exchange returns the old flag, so one caller alone logs even when several fail at once.
    if (!failureLogged_.exchange(true)) {
        const std::string why = error ? error.message() : std::strerror(problem ? problem : EIO);
        Log::Warning("squadforge: picture cache: cannot write " + target.string() + ": " + why +
                     "; portraits are rendered at every start");
    }
    return false;
}

}  // namespace sf

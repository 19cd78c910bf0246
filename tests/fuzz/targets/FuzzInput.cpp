/*
 * Supplies what the fuzz targets share: typed values cut from raw input bytes, scratch folders on
 * disk, and the shipped content parsed into memory. ByteReader moves one cursor forward over the
 * input and never past its end. Each AssetFolder takes its root from ScratchFolder, which records
 * the path in a process-wide list whose destructor deletes the folders. Shipped builds its content
 * on the first call and hands out the same object afterwards.
 */
#include "fuzz/targets/FuzzInput.h"

#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "state/data/ContentCheck.h"
#include "state/data/JsonRecordReader.h"
#include "state/data/TuningTextParser.h"

namespace sf::fuzz {

std::uint8_t ByteReader::Byte() {
    return empty() ? 0 : data_[next_++];
}

// The first byte is the highest, and bytes missing at the end count as zero: an input of just 01
// 02 gives 0x0102000000000000.
std::int64_t ByteReader::Int64() {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value = (value << 8) | Byte();
    return static_cast<std::int64_t>(value);
}

// Reuses the eight bytes as the bit pattern of a double, so NaN and infinities can come out as
// well as ordinary numbers.
double ByteReader::Real() {
    const std::uint64_t bits = static_cast<std::uint64_t>(Int64());
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string ByteReader::String(std::size_t maxLength) {
    std::size_t length = Byte();
    if (length > maxLength) length = maxLength;
    // With a length byte of 200, a limit of 24 and 10 bytes left, the result is 10 bytes long.
    // Bytes beyond maxLength are not skipped; the next value starts with them.
    if (length > data_.size() - next_) length = data_.size() - next_;
    std::string text(reinterpret_cast<const char*>(data_.data() + next_), length);
    next_ += length;
    return text;
}

std::string ByteReader::Rest() {
    std::string text(reinterpret_cast<const char*>(data_.data() + next_), data_.size() - next_);
    next_ = data_.size();
    return text;
}

// ---------------------------------------------------------------------------------------------------

namespace {

// Every scratch folder of the process, removed at exit (a crash leaves them, named after the purpose).
struct ScratchFolders {
    std::vector<std::filesystem::path> paths;
    ~ScratchFolders() {
        for (const auto& path : paths) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
};

ScratchFolders& Folders() {
    // Built during the first ScratchFolder call, so a static object constructed from the returned
    // path is destroyed before the folder is deleted.
    static ScratchFolders folders;
    return folders;
}

}  // namespace

std::filesystem::path ScratchFolder(std::string_view purpose) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("squadforge-fuzz-" + std::string(purpose) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    Folders().paths.emplace_back(pattern);
    return pattern;
}

AssetFolder::AssetFolder(Start start) : root_(ScratchFolder("assets")) {
    const std::filesystem::path shipped = SQUADFORGE_ASSET_DIR;
    // Made even for an empty start, because Write opens files under these folders and does not
    // create directories.
    std::filesystem::create_directories(root_ / "data");
    std::filesystem::create_directories(root_ / "text");
    if (start == Start::Empty) return;
    const auto recursive = std::filesystem::copy_options::recursive;
    std::filesystem::copy(shipped / "data", root_ / "data", recursive);
    std::filesystem::copy(shipped / "text", root_ / "text", recursive);
    std::filesystem::copy(shipped / "settings.json", root_ / "settings.json");
}

AssetFolder::~AssetFolder() = default;

void AssetFolder::Write(const char* file, std::span<const std::uint8_t> bytes) const {
    std::ofstream out(root_ / file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error(std::string("cannot write ") + file);
}

const ShippedContent& Shipped() {
    // If the lambda throws, the static stays uninitialised and the next call runs it again.
    static const ShippedContent content = [] {
        const std::filesystem::path root = SQUADFORGE_ASSET_DIR;
        ContentReport report = ContentCheck::Run(root);
        if (!report.designData) throw std::runtime_error("the shipped content does not load");
        ShippedContent shipped{std::move(*report.designData), {}, {}, {}};
        std::vector<DataError> errors;
        auto parse = [&](const char* file, auto parser, auto& out) {
            std::optional<std::string> text = JsonRecordReader::ReadAssetText(root, file, errors);
            if (!text || !parser(*text, out, errors)) throw std::runtime_error(std::string("cannot read ") + file);
        };
        parse(TuningTextParser::kBonusDamageFile, TuningTextParser::ParseBonusDamage, shipped.bonusDamage);
        parse(TuningTextParser::kBonusCounterFile, TuningTextParser::ParseBonusCounter, shipped.bonusCounter);
        parse(TuningTextParser::kDataMapGenerationFile, TuningTextParser::ParseDataMapGeneration,
              shipped.generation);
        return shipped;
    }();
    return content;
}

}  // namespace sf::fuzz

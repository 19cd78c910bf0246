#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "state/data/BonusCounter.h"
#include "state/data/BonusDamage.h"
#include "state/data/DataMapGeneration.h"
#include "state/data/DesignData.h"

namespace sf::fuzz {

inline std::string_view AsText(std::span<const std::uint8_t> data) {
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

// Takes typed values off the front of an input; an exhausted input yields zeros and empty strings,
// so every input is a valid sequence of values.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

    bool empty() const { return next_ >= data_.size(); }
    std::uint8_t Byte();
    std::int64_t Int64();
    double Real();
    // Up to `maxLength` bytes: a length byte, then the bytes.
    std::string String(std::size_t maxLength = 255);
    std::string Rest();

private:
    std::span<const std::uint8_t> data_;
    std::size_t next_ = 0;
};

// A private assets folder, made on first use and removed when the process ends. It starts empty or as
// a copy of the shipped data and texts; a target replaces one file with each input, so the readers run
// on real files exactly as the game calls them.
class AssetFolder {
public:
    enum class Start { Empty, ShippedCopy };

    explicit AssetFolder(Start start);
    ~AssetFolder();
    AssetFolder(const AssetFolder&) = delete;
    AssetFolder& operator=(const AssetFolder&) = delete;

    // `file` relative to the root, e.g. "data/Field.json".
    void Write(const char* file, std::span<const std::uint8_t> bytes) const;
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

// A fresh scratch folder for this process (under $TMPDIR), removed at exit.
std::filesystem::path ScratchFolder(std::string_view purpose);

// The shipped content, read and checked once: the reference the single-file targets fuzz against.
struct ShippedContent {
    DesignData data;
    BonusDamage bonusDamage;
    BonusCounter bonusCounter;
    DataMapGeneration generation;
};
const ShippedContent& Shipped();

}  // namespace sf::fuzz

/*
 * Stores int, float and string values encrypted in the Protected table, using libsodium's
 * XChaCha20-Poly1305. A setter turns its value into plain bytes and Write seals them as nonce,
 * ciphertext and tag in one blob; a getter goes through Read and ReadAny to Open, which undoes
 * this and gives nothing if the blob, the key name or the type was changed. The constructor
 * derives secret_, which sealing and opening both need, and the destructor wipes it. reported_
 * remembers keys whose failure was already logged, and Write and the deletes take them out again.
 */
#include "platform/storage/ProtectedPrefs.h"

#include "platform/core/Log.h"
#include "platform/storage/PrefsTable.h"

#include <sodium.h>

#include <bit>
#include <cstdint>

namespace sf {

namespace {

// Each sealed blob is 24 nonce bytes, the ciphertext, then a 16-byte tag, so an int takes 24 + 4 +
// 16 = 44 bytes and an empty string 40.
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// secret_ is declared with 32 bytes in the header; the build stops if the cipher's key size
// differs.
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == 32);

// Keeps this key apart from any other use of the same passphrase.
constexpr std::string_view kKeyContext = "squadforge protected prefs v1";

void StartSodium() {
    // sodium_init gives 0 on the first start, 1 when already running and -1 on failure. The static
    // runs it once per process and keeps the outcome, so after a failure later constructors throw
    // too.
    static const bool started = sodium_init() >= 0;
    if (!started) throw SaveError("the crypto library could not be started");
}

// The type and the key name are bound to the sealed value, so it opens nowhere else.
std::vector<unsigned char> AssociatedData(std::string_view key, PrefType type) {
    std::vector<unsigned char> data;
    data.reserve(key.size() + 1);
    // The type takes one fixed byte in front, so two different pairs of type and key cannot
    // produce the same bytes: type 0 with key "a" gives 00 61.
    data.push_back(static_cast<unsigned char>(type));
    data.insert(data.end(), key.begin(), key.end());
    return data;
}

// Lowest byte first, whatever the machine's own order, so a save reads the same on another
// machine: -2 is the bits FFFFFFFE and gives FE FF FF FF.
std::vector<unsigned char> Bytes32(std::uint32_t bits) {
    return {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
            static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
}

std::optional<std::uint32_t> Bits32(const std::vector<unsigned char>& bytes) {
    if (bytes.size() != 4) return std::nullopt;
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::optional<int> IntOf(const std::vector<unsigned char>& bytes) {
    std::optional<std::uint32_t> bits = Bits32(bytes);
    if (!bits) return std::nullopt;
    return std::bit_cast<std::int32_t>(*bits);
}

std::optional<float> FloatOf(const std::vector<unsigned char>& bytes) {
    std::optional<std::uint32_t> bits = Bits32(bytes);
    if (!bits) return std::nullopt;
    return std::bit_cast<float>(*bits);
}

std::span<const unsigned char> BytesOf(std::string_view text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// The sealed bytes of a row; a row edited into another kind of value holds none.
std::span<const unsigned char> SealedOf(const SavedRow& row) {
    if (const auto* bytes = std::get_if<std::vector<unsigned char>>(&row.value)) return *bytes;
    return {};
}

// The plain bytes hold a value of the type (ints and floats are exactly four bytes).
bool Fits(PrefType type, const std::vector<unsigned char>& plain) {
    return type == PrefType::String || plain.size() == 4;
}

}  // namespace

ProtectedPrefs::ProtectedPrefs(SaveDatabase& database, std::string_view keyMaterial) : db_(database) {
    StartSodium();
    if (keyMaterial.empty())
        throw SaveError("the protected store's key is empty (setting save.protectedKey)");
    // A keyed hash with the key material as message and the context as key; the 32-byte result is
    // the encryption key. Changing either one yields another secret_, and values sealed earlier
    // stop opening.
    crypto_generichash(secret_.data(), secret_.size(), BytesOf(keyMaterial).data(), keyMaterial.size(),
                       BytesOf(kKeyContext).data(), kKeyContext.size());
}

ProtectedPrefs::~ProtectedPrefs() {
    sodium_memzero(secret_.data(), secret_.size());
}

void ProtectedPrefs::SetInt(std::string_view key, int value) {
    Write(key, PrefType::Int, Bytes32(std::bit_cast<std::uint32_t>(value)));
}

int ProtectedPrefs::GetInt(std::string_view key, int defaultValue) const {
    std::optional<std::vector<unsigned char>> plain = Read(key, PrefType::Int);
    return plain ? IntOf(*plain).value_or(defaultValue) : defaultValue;
}

void ProtectedPrefs::SetFloat(std::string_view key, float value) {
    Write(key, PrefType::Float, Bytes32(std::bit_cast<std::uint32_t>(value)));
}

float ProtectedPrefs::GetFloat(std::string_view key, float defaultValue) const {
    std::optional<std::vector<unsigned char>> plain = Read(key, PrefType::Float);
    return plain ? FloatOf(*plain).value_or(defaultValue) : defaultValue;
}

void ProtectedPrefs::SetString(std::string_view key, std::string_view value) {
    Write(key, PrefType::String, BytesOf(value));
}

std::string ProtectedPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
    std::optional<std::vector<unsigned char>> plain = Read(key, PrefType::String);
    return plain ? std::string(plain->begin(), plain->end()) : std::string(defaultValue);
}

bool ProtectedPrefs::HasKey(std::string_view key) const {
    return ReadAny(key).has_value();
}

void ProtectedPrefs::DeleteKey(std::string_view key) {
    db_.Erase(SaveTable::Protected, key);
    // Forgotten so that a later failure under this key is logged again.
    if (auto found = reported_.find(key); found != reported_.end()) reported_.erase(found);
}

void ProtectedPrefs::DeleteAll() {
    db_.Clear(SaveTable::Protected);
    reported_.clear();
}

std::vector<SavedEntry> ProtectedPrefs::Entries() const {
    std::vector<SavedEntry> entries;
    for (auto& [key, row] : db_.ReadRows(SaveTable::Protected)) {
        std::optional<PrefType> type = PrefsTable::TypeFromNumber(row.type);
        if (!type) continue;
        SavedEntry entry{std::move(key), *type, true, false, nullptr};
        // The name has been moved into the entry, so key must not be used here; Open needs the
        // real name to authenticate. A failure shows in the readable flag and is not logged.
        std::optional<std::vector<unsigned char>> plain = Open(entry.key, *type, SealedOf(row));
        if (plain && *type == PrefType::Int) {
            // Open has already checked for exactly four bytes, so IntOf and FloatOf hold a value
            // here.
            entry.value = *IntOf(*plain);
        } else if (plain && *type == PrefType::Float) {
            entry.value = *FloatOf(*plain);
        } else if (plain && *type == PrefType::String) {
            entry.value = std::string(plain->begin(), plain->end());
        }
        entry.readable = !entry.value.is_null();
        entries.push_back(std::move(entry));
    }
    return entries;
}

void ProtectedPrefs::Write(std::string_view key, PrefType type, std::span<const unsigned char> plain) {
    std::vector<unsigned char> sealed(kNonceBytes + plain.size() + kTagBytes);
    // A fresh random nonce for each write: two values sealed under the same secret and nonce would
    // leak their contents. With 24 bytes, random picks do not realistically collide.
    randombytes_buf(sealed.data(), kNonceBytes);
    const std::vector<unsigned char> associated = AssociatedData(key, type);
    unsigned long long sealedSize = 0;
    static const unsigned char nothing = 0;  // an empty string still needs a valid pointer
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        sealed.data() + kNonceBytes, &sealedSize, plain.empty() ? &nothing : plain.data(), plain.size(),
        associated.data(), associated.size(), nullptr, sealed.data(), secret_.data());

    // Sealed before it joins the batch, so the protected and the plain values commit together.
    db_.Put(SaveTable::Protected, key, static_cast<int>(type), std::move(sealed));
    if (auto found = reported_.find(key); found != reported_.end()) reported_.erase(found);
}

std::optional<std::vector<unsigned char>> ProtectedPrefs::Read(std::string_view key, PrefType type) const {
    std::optional<Opened> opened = ReadAny(key);
    // A value of another type opens normally and is dropped here without a log line.
    if (!opened || opened->type != type) return std::nullopt;
    return std::move(opened->plain);
}

std::optional<ProtectedPrefs::Opened> ProtectedPrefs::ReadAny(std::string_view key) const {
    std::optional<SavedRow> row = db_.ReadRow(SaveTable::Protected, key);
    if (!row) return std::nullopt;
    std::optional<PrefType> type = PrefsTable::TypeFromNumber(row->type);
    std::optional<std::vector<unsigned char>> plain =
        type ? Open(key, *type, SealedOf(*row)) : std::optional<std::vector<unsigned char>>();
    if (!plain) {
        // An unknown type number is reported like a blob that fails to open; a missing row above
        // is not.
        ReportUnopened(key);
        return std::nullopt;
    }
    return Opened{*type, std::move(*plain)};
}

std::optional<std::vector<unsigned char>> ProtectedPrefs::Open(std::string_view key, PrefType type,
                                                               std::span<const unsigned char> sealed) const {
    // The sizes are unsigned: without this test a 10-byte blob would make the subtraction below
    // wrap to a huge buffer. SealedOf's empty span stops here too.
    if (sealed.size() < kNonceBytes + kTagBytes) return std::nullopt;
    // One spare byte so an empty value still has a buffer to open into.
    std::vector<unsigned char> plain(sealed.size() - kNonceBytes - kTagBytes + 1);
    const std::vector<unsigned char> associated = AssociatedData(key, type);
    unsigned long long plainSize = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            plain.data(), &plainSize, nullptr, sealed.data() + kNonceBytes, sealed.size() - kNonceBytes,
            associated.data(), associated.size(), sealed.data(), secret_.data()) != 0) {
        return std::nullopt;
    }
    // Drops the spare byte: 44 sealed bytes give a buffer of 5 and a plainSize of 4.
    plain.resize(plainSize);
    if (!Fits(type, plain)) return std::nullopt;
    return plain;
}

void ProtectedPrefs::ReportUnopened(std::string_view key) const {
    if (!reported_.emplace(key).second) return;
    Log::Warning("protected value \"" + std::string(key) + "\" could not be opened; using the default");
}

}  // namespace sf

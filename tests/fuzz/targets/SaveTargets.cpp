// Values read back from the save. Each input is a short program over one save: rows written behind
// the stores' backs (what a damaged or edited file holds), writes through the stores, and tampering
// with sealed values; then every key is read back through the typed getters and listed.
#include <bit>
#include <cmath>
#include <map>
#include <set>
#include <variant>

#include "fuzz/targets/FuzzInput.h"
#include "fuzz/targets/FuzzTargets.h"
#include "platform/storage/SaveStores.h"

namespace sf::fuzz {

namespace {

constexpr const char* kKeyMaterial = "fuzz key material";

// One save per process, emptied before every input so each run starts from the same state.
SaveStores& FreshSave() {
    static SaveStores stores(ScratchFolder("save"), kKeyMaterial);
    stores.DeleteAll();
    return stores;
}

// Keys come from a small alphabet so that programs hit the same key again.
std::string Key(ByteReader& in) {
    static const char* const kKeys[] = {"gold", "levelPlay", "disposeSolider", "activeTutorial", "", "k"};
    const std::uint8_t pick = in.Byte();
    if (pick < 250) return kKeys[pick % std::size(kKeys)];
    return in.String(24);
}

// The `type` column: mostly the known numbers, sometimes anything.
std::int64_t TypeNumber(ByteReader& in) {
    const std::uint8_t pick = in.Byte();
    return pick < 240 ? pick % 7 - 1 : in.Int64();
}

// Binds a value of a kind the input picks: integer, real, text, blob or null.
void BindAny(SaveDatabase::Query& query, int index, ByteReader& in) {
    switch (in.Byte() % 5) {
        case 0: query.BindInt(index, in.Int64()); break;
        case 1: query.BindReal(index, in.Real()); break;
        case 2: query.BindText(index, in.String()); break;
        case 3: {
            const std::string bytes = in.String();
            query.BindBlob(index, {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
            break;
        }
        default: break;  // an unbound parameter is NULL
    }
}

void RawRow(SaveDatabase& db, const char* table, const char* valueColumn, ByteReader& in, std::string key) {
    SaveDatabase::Query query = db.Prepare(std::string("INSERT OR REPLACE INTO ") + table + " (key, type, " +
                                           valueColumn + ") VALUES (?1, ?2, ?3)");
    query.BindText(1, key).BindInt(2, TypeNumber(in));
    BindAny(query, 3, in);
    query.Next();
}

bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

using Expected = std::variant<int, float, std::string, std::vector<int>, std::vector<std::string>>;

struct SealedRow {
    std::int64_t type = 0;
    std::vector<unsigned char> sealed;
};

}  // namespace

void FuzzPrefs(std::span<const std::uint8_t> data) {
    SaveStores& save = FreshSave();
    PlayerPrefs& prefs = save.prefs();
    ArrayPrefs& arrays = save.arrays();
    ByteReader in(data);
    std::set<std::string> keys;
    std::map<std::string, Expected> expected;  // what a write through the store must read back as
    for (int op = 0; op < 64 && !in.empty(); ++op) {
        const std::uint8_t what = in.Byte() % 6;
        const std::string key = Key(in);
        keys.insert(key);
        switch (what) {
            case 0:
                RawRow(save.database(), "prefs", "value", in, key);
                expected.erase(key);
                break;
            case 1: {
                const int value = static_cast<int>(in.Int64());
                prefs.SetInt(key, value);
                expected[key] = value;
                break;
            }
            case 2: {
                const float value = static_cast<float>(in.Real());
                prefs.SetFloat(key, value);
                if (std::isnan(value)) expected.erase(key); else expected[key] = value;
                break;
            }
            case 3: {
                const std::string value = in.String();
                prefs.SetString(key, value);
                expected[key] = value;
                break;
            }
            case 4: {
                std::vector<int> values(in.Byte() % 16);
                for (int& v : values) v = static_cast<int>(in.Int64());
                arrays.SetIntArray(key, values);
                expected[key] = values;
                break;
            }
            default: {
                std::vector<std::string> values(in.Byte() % 8);
                for (std::string& v : values) v = in.String(32);
                arrays.SetStringArray(key, values);
                // A string that is not UTF-8 refuses the whole array and keeps what was there.
                if (arrays.GetStringArray(key) == values) expected[key] = values;
                break;
            }
        }
    }
    for (const std::string& key : keys) {
        const int i = prefs.GetInt(key, -7);
        const float f = prefs.GetFloat(key, -7.f);
        const std::string s = prefs.GetString(key, "default");
        const std::vector<int> ints = arrays.GetIntArray(key);
        const std::vector<std::string> strings = arrays.GetStringArray(key);
        Check(!std::isnan(f), "a NaN float read back");
        const bool has = prefs.HasKey(key);
        auto found = expected.find(key);
        if (found == expected.end()) continue;
        Check(has, "a written key is not there: " + key);
        const Expected& want = found->second;
        if (auto* v = std::get_if<int>(&want)) Check(i == *v && s == "default" && ints.empty(), "int read back wrong");
        if (auto* v = std::get_if<float>(&want)) Check(SameBits(f, *v) && i == -7, "float read back wrong");
        if (auto* v = std::get_if<std::string>(&want)) Check(s == *v && i == -7, "string read back wrong");
        if (auto* v = std::get_if<std::vector<int>>(&want)) Check(ints == *v && strings.empty(), "int array read back wrong");
        if (auto* v = std::get_if<std::vector<std::string>>(&want)) Check(strings == *v && ints.empty(), "string array read back wrong");
    }
    save.Entries();
}

void FuzzProtectedPrefs(std::span<const std::uint8_t> data) {
    SaveStores& save = FreshSave();
    ProtectedPrefs& secure = save.protectedPrefs();
    SaveDatabase& db = save.database();
    ByteReader in(data);
    std::set<std::string> keys;
    // Every row the store itself wrote, per key: at the end a row opens exactly when it is one of its
    // key's own (type and sealed bytes unchanged). An old value put back under its key opens again by
    // design, a value under another key or with another type never does.
    struct Written {
        SealedRow row;
        Expected value;
    };
    std::map<std::string, std::vector<Written>> written;
    auto rowOf = [&](const std::string& key) -> std::optional<SealedRow> {
        SaveDatabase::Query query = db.Prepare("SELECT type, sealed FROM protected_prefs WHERE key = ?1");
        query.BindText(1, key);
        if (query.Next() != SaveDatabase::Step::Row || query.ColumnKind(0) != SaveDatabase::Column::Integer ||
            query.ColumnKind(1) != SaveDatabase::Column::Blob)
            return std::nullopt;
        return SealedRow{query.Int(0), query.Blob(1)};
    };
    auto replaceSealed = [&](const std::string& key, const std::vector<unsigned char>& sealed) {
        SaveDatabase::Query query = db.Prepare("UPDATE protected_prefs SET sealed = ?2 WHERE key = ?1");
        query.BindText(1, key).BindBlob(2, sealed);
        query.Next();
    };
    auto wrote = [&](const std::string& key, Expected value) {
        std::optional<SealedRow> row = rowOf(key);
        Check(row.has_value(), "a write left no sealed row: " + key);
        written[key].push_back({std::move(*row), std::move(value)});
    };
    for (int op = 0; op < 64 && !in.empty(); ++op) {
        const std::uint8_t what = in.Byte() % 7;
        const std::string key = Key(in);
        keys.insert(key);
        switch (what) {
            case 0:  // a row of unknown origin: it cannot carry a valid seal
                RawRow(db, "protected_prefs", "sealed", in, key);
                break;
            case 1: {
                const int value = static_cast<int>(in.Int64());
                secure.SetInt(key, value);
                wrote(key, value);
                break;
            }
            case 2: {
                const float value = static_cast<float>(in.Real());
                secure.SetFloat(key, value);
                wrote(key, value);
                break;
            }
            case 3: {
                const std::string value = in.String();
                secure.SetString(key, value);
                wrote(key, value);
                break;
            }
            case 4: {  // one byte flipped, or the value cut short
                std::optional<SealedRow> row = rowOf(key);
                const std::size_t at = in.Byte();
                const std::uint8_t mask = in.Byte();
                if (!row || row->sealed.empty()) break;
                std::vector<unsigned char> changed = row->sealed;
                if (mask == 0) changed.resize(at % changed.size());
                else changed[at % changed.size()] ^= mask;
                replaceSealed(key, changed);
                break;
            }
            case 5: {  // a sealed value copied under another key (nothing happens when there is no row)
                const std::string to = Key(in);
                keys.insert(to);
                SaveDatabase::Query query = db.Prepare(
                    "INSERT OR REPLACE INTO protected_prefs (key, type, sealed) "
                    "SELECT ?2, type, sealed FROM protected_prefs WHERE key = ?1");
                query.BindText(1, key).BindText(2, to);
                query.Next();
                break;
            }
            default: {  // the type changed (and maybe later changed back)
                SaveDatabase::Query query = db.Prepare("UPDATE protected_prefs SET type = ?2 WHERE key = ?1");
                query.BindText(1, key).BindInt(2, TypeNumber(in));
                query.Next();
                break;
            }
        }
    }
    for (const std::string& key : keys) {
        const int i = secure.GetInt(key, -7);
        const float f = secure.GetFloat(key, -7.f);
        const std::string s = secure.GetString(key, "default");
        const bool has = secure.HasKey(key);
        const Written* own = nullptr;
        if (std::optional<SealedRow> row = rowOf(key)) {
            for (const Written& w : written[key])
                if (w.row.type == row->type && w.row.sealed == row->sealed) own = &w;
        }
        if (!own) {
            Check(!has && i == -7 && SameBits(f, -7.f) && s == "default", "a value the store did not write opened: " + key);
            continue;
        }
        Check(has, "a sealed value does not open: " + key);
        const Expected& want = own->value;
        if (auto* v = std::get_if<int>(&want)) Check(i == *v && s == "default", "int read back wrong");
        if (auto* v = std::get_if<float>(&want)) Check(SameBits(f, *v) && i == -7, "float read back wrong");
        if (auto* v = std::get_if<std::string>(&want)) Check(s == *v && i == -7, "string read back wrong");
    }
    save.Entries();
}

}  // namespace sf::fuzz

/*
 * Parses the three tuning texts, each a JSON array, into structures supplied by the caller.
 * ParseRows checks the outer array, then a JsonRecordReader reads the rows; two fields pack a
 * small list into a string, which Split and ParseWhole take apart. Success is judged by whether
 * the shared error list grew during the call, so some getter results can be ignored and errors
 * from earlier calls do not count. Lists in the output are appended to without being cleared
 * first, so pass in empty ones.
 */
#include "state/data/TuningTextParser.h"

#include <charconv>
#include <optional>
#include <string>

#include "platform/core/Json.h"
#include "state/data/JsonRecordReader.h"

namespace sf {
namespace {

// Returns a view into the same characters, so the source text must outlive the result.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// A whole decimal number and nothing else (surrounding blanks allowed).
std::optional<int> ParseWhole(std::string_view text) {
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    int value = 0;
    // from_chars stops at the first character it cannot use, so the check of end is what rejects
    // "12x". A number too large for int is caught through ec. A leading minus is accepted, a
    // leading plus is not.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Keeps empty pieces, so n separators give n + 1 pieces: "1,,2" gives "1", "" and "2". A stray or
// trailing comma therefore reaches the callers as an empty piece, which they report. The pieces
// are views into text.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        pieces.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return pieces;
        start = at + 1;
    }
}

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// The texts are arrays of objects; anything else is reported against the whole file.
const Json* ParseRows(std::string_view text, const char* file, std::optional<Json>& holder,
                      std::vector<DataError>& errors) {
    std::string reason;
    // The caller supplies holder so that the parsed tree outlives this function; the returned
    // pointer refers into it.
    holder = ParseJson(text, &reason);
    if (!holder) {
        errors.push_back({file, "", "", "not valid JSON: " + reason});
        return nullptr;
    }
    if (!holder->is_array()) {
        errors.push_back(
            {file, "", "",
             std::string("must be an array of objects, found ") + JsonRecordReader::TypeName(*holder)});
        return nullptr;
    }
    return &*holder;
}

// Rows are counted from 0, so the first is "row 0".
std::string RowName(std::size_t index) {
    return "row " + std::to_string(index);
}

// "T-C,T-C": every piece exactly two whole numbers, every target once.
bool ParseCounterPairs(std::string_view text, DataCounter& row, JsonRecordReader& reader) {
    // Split would turn an empty text into one empty piece; testing first gives a message about the
    // whole field instead of that piece.
    if (Trim(text).empty()) return reader.Fail("Counter", "empty; needs at least one KIND-COUNT pair");
    bool ok = true;
    for (std::string_view piece : Split(text, ',')) {
        // "2-3, 5-1" gives kind 2 with count 3 and kind 5 with count 1, the blank being trimmed by
        // ParseWhole. Because '-' separates the parts, "-2-3" splits into three and is rejected,
        // so negative numbers cannot be written here.
        const std::vector<std::string_view> parts = Split(piece, '-');
        if (parts.size() != 2) {
            ok = reader.Fail("Counter", "piece " + Quoted(piece) + " must be KIND-COUNT, two whole numbers");
            continue;
        }
        std::optional<int> target = ParseWhole(parts[0]);
        std::optional<int> count = ParseWhole(parts[1]);
        if (!target || !count) {
            // Names the first part that failed; if both are bad, only the kind is quoted.
            const std::string_view bad = !target ? parts[0] : parts[1];
            ok = reader.Fail("Counter",
                             "piece " + Quoted(piece) + ": " + Quoted(bad) + " is not a whole number");
            continue;
        }
        // emplace leaves an existing entry alone, so the first count given for a kind stays and
        // the repeat is reported.
        if (!row.dataCounter.emplace(*target, Counter(*target, *count)).second) {
            ok = reader.Fail("Counter", "kind " + std::to_string(*target) + " is listed twice");
        }
    }
    return ok;
}

bool ParseIndexList(std::string_view text, std::vector<int>& out, JsonRecordReader& reader) {
    if (Trim(text).empty()) return reader.Fail("RandomLevel", "empty; needs at least one level index");
    bool ok = true;
    for (std::string_view piece : Split(text, ',')) {
        std::optional<int> value = ParseWhole(piece);
        if (!value) {
            ok = reader.Fail("RandomLevel", "piece " + Quoted(piece) + " is not a whole number");
            continue;
        }
        // Indexes are kept in text order, repeats included; their range is not checked here.
        out.push_back(*value);
    }
    return ok;
}

}  // namespace

bool TuningTextParser::ParseBonusDamage(std::string_view text, BonusDamage& out,
                                        std::vector<DataError>& errors) {
    const std::size_t before = errors.size();
    std::optional<Json> holder;
    const Json* rows = ParseRows(text, kBonusDamageFile, holder, errors);
    if (!rows) return false;
    for (std::size_t i = 0; i < rows->size(); ++i) {
        JsonRecordReader reader((*rows)[i], kBonusDamageFile, RowName(i), errors);
        float diff = 0.0f;
        float bonus = 0.0f;
        // Both read before appending so the two lists stay parallel.
        const bool hasDiff = reader.Float("Diff", diff);
        const bool hasBonus = reader.Float("Bonus Damage", bonus);
        // A row with a fault in either field is left out whole; its error already makes the call
        // return false.
        if (hasDiff && hasBonus) {
            out.damageBonus.push_back(bonus);
            out.diff.push_back(diff);
        }
    }
    return errors.size() == before;
}

bool TuningTextParser::ParseBonusCounter(std::string_view text, BonusCounter& out,
                                         std::vector<DataError>& errors) {
    const std::size_t before = errors.size();
    std::optional<Json> holder;
    const Json* rows = ParseRows(text, kBonusCounterFile, holder, errors);
    if (!rows) return false;
    for (std::size_t i = 0; i < rows->size(); ++i) {
        JsonRecordReader reader((*rows)[i], kBonusCounterFile, RowName(i), errors);
        DataCounter row;
        // The result needs no check: a failure leaves the default id in place and its error in the
        // list.
        reader.Int("ID", row.id);
        std::string pairs;
        if (reader.String("Counter", pairs)) ParseCounterPairs(pairs, row, reader);
        // Appended even when faulty so later rows keep their kind positions.
        out.bonusCounter.push_back(std::move(row));
    }
    return errors.size() == before;
}

bool TuningTextParser::ParseDataMapGeneration(std::string_view text, DataMapGeneration& out,
                                              std::vector<DataError>& errors) {
    const std::size_t before = errors.size();
    std::optional<Json> holder;
    const Json* rows = ParseRows(text, kDataMapGenerationFile, holder, errors);
    if (!rows) return false;
    // An empty array has no first element, so this must come before the access to row 0 below.
    if (rows->empty()) {
        errors.push_back({kDataMapGenerationFile, "", "", "holds no object; the first one is read"});
        return false;
    }
    // Only the first object counts; later ones are ignored.
    JsonRecordReader reader((*rows)[0], kDataMapGenerationFile, RowName(0), errors);
    // The fields are read independently, so one pass reports the faults of several. A field that
    // fails keeps the value it had on entry.
    reader.Int("LevelStart", out.levelStart);
    reader.Float("Difficultdegree", out.difficultDegree);
    reader.Float("Degreegrowth", out.degreeGrowth);
    reader.Float("Growthconstant", out.growthConstant);
    std::string indexes;
    if (reader.String("RandomLevel", indexes)) ParseIndexList(indexes, out.levelRandom, reader);
    return errors.size() == before;
}

}  // namespace sf

/*
 * Parses the advertising configuration in steps that each return false or nothing at the first
 * fault and leave the reason in `error`. ReadFetched unwraps the configuration from a fetched
 * document and passes its text to Read, so built-in and fetched configurations meet the same
 * checks. Values are collected in a local FileData, and a caller gets a fully read one or none.
 */
#include "services/FileData.h"

#include <cmath>
#include <limits>

#include "platform/core/Json.h"

namespace sf {

namespace {

bool ReadInt(const Json& object, const char* member, int& value, std::string& error) {
    const auto it = object.find(member);
    // Absent is fine and leaves the default in `value`; a member present as null is not a number
    // and is refused below.
    if (it == object.end()) return true;
    // Compared as a double first: a fetched 1e300 or 2^40 would not fit an int, and casting it is
    // undefined.
    const double number = it->is_number() ? it->get<double>() : 0.5;
    // 12 and 12.0 both pass; 12.5 does not.
    if (!it->is_number() || std::trunc(number) != number) {
        error = std::string("\"") + member + "\" must be a whole number";
        return false;
    }
    // Huge values are whole too, so they pass the test above and stop here. Both int limits are
    // exact in a double: 2147483647 is accepted, 2147483648 refused.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        error = std::string("\"") + member + "\" is out of range";
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

bool ReadCountry(const Json& entry, Country& country, std::string& error) {
    if (!entry.is_object()) {
        error = "\"countries\" entries must be objects";
        return false;
    }
    const std::pair<const char*, std::string*> members[] = {{"code", &country.code},
                                                            {"banner", &country.banner},
                                                            {"inter", &country.inter},
                                                            {"reward", &country.reward},
                                                            {"native", &country.native}};
    for (const auto& [name, target] : members) {
        const auto it = entry.find(name);
        if (it == entry.end()) continue;
        if (!it->is_string()) {
            error = std::string("\"countries\": \"") + name + "\" must be a string";
            return false;
        }
        *target = it->get<std::string>();
    }
    return true;
}

}  // namespace

std::optional<FileData> FileData::Read(std::string_view text, std::string& error) {
    std::optional<Json> json = ParseJson(text, &error);
    if (!json) return std::nullopt;
    if (!json->is_object()) {
        error = "the configuration must be a JSON object";
        return std::nullopt;
    }
    FileData data;
    if (!ReadInt(*json, "LevelAllowADS", data.LevelAllowADS, error) ||
        !ReadInt(*json, "timeIntersitialDefault", data.timeIntersitialDefault, error) ||
        !ReadInt(*json, "firstTime", data.firstTime, error))
        return std::nullopt;
    if (const auto it = json->find("countries"); it != json->end()) {
        if (!it->is_array()) {
            error = "\"countries\" must be an array";
            return std::nullopt;
        }
        for (const Json& entry : *it) {
            // The entry is added first and filled in place; if it fails, the whole `data` is
            // dropped with it.
            if (!ReadCountry(entry, data.countries.emplace_back(), error)) return std::nullopt;
        }
    }
    return data;
}

std::optional<FileData> FileData::ReadFetched(std::string_view document, std::string_view member,
                                              std::string& error) {
    std::optional<Json> values = ParseJson(document, &error);
    if (!values) return std::nullopt;
    if (!values->is_object()) {
        error = "the fetched document must be a JSON object";
        return std::nullopt;
    }
    const auto it = values->find(std::string(member));
    if (it == values->end()) {
        error = "the fetched document has no \"" + std::string(member) + "\"";
        return std::nullopt;
    }
    // An object is written back to text so that both forms go through Read. A number such as 5
    // becomes the text "5", which Read refuses because it is not an object.
    return Read(it->is_string() ? it->get<std::string>() : it->dump(), error);
}

}  // namespace sf

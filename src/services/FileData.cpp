#include "services/FileData.h"

#include <cmath>

#include "platform/core/Json.h"

namespace sf {

namespace {

bool ReadInt(const Json& object, const char* member, int& value, std::string& error) {
    const auto it = object.find(member);
    if (it == object.end()) return true;
    if (!it->is_number() || (it->is_number_float() && std::trunc(it->get<double>()) != it->get<double>())) {
        error = std::string("\"") + member + "\" must be a whole number";
        return false;
    }
    value = it->get<int>();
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
            if (!ReadCountry(entry, data.countries.emplace_back(), error)) return std::nullopt;
        }
    }
    return data;
}

}  // namespace sf

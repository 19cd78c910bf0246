#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Json.h"
#include "state/data/DataError.h"

namespace sf {

// Reads the fields of one JSON object of a data file, reporting a missing key or a wrong type as a
// DataError naming the file, the record and the key. Each getter returns false and leaves `out`
// untouched on a problem, so a record with several faults reports all of them.
class JsonRecordReader {
public:
    JsonRecordReader(const Json& object, std::string file, std::string record,
                     std::vector<DataError>& errors);

    bool Int(const char* key, int& out);
    bool Float(const char* key, float& out);  // any finite number that fits a float
    bool String(const char* key, std::string& out);
    const Json* Array(const char* key);   // the member when it is an array
    const Json* Object(const char* key);  // the member when it is an object

    // An enum value written by name; `expected` lists the names for the message.
    template <typename E, typename Parse>
    bool Enum(const char* key, E& out, Parse parse, const char* expected) {
        std::string name;
        if (!String(key, name)) return false;
        std::optional<E> value = parse(name);
        if (!value) return Fail(key, "unknown name \"" + name + "\" (expected " + expected + ")");
        out = *value;
        return true;
    }

    // Whole-file steps; a missing file, broken JSON or a non-object are reported against the file.
    static std::optional<std::string> ReadAssetText(const std::filesystem::path& assetRoot, const char* file,
                                                    std::vector<DataError>& errors);
    static std::optional<Json> ParseObject(std::string_view text, const char* file,
                                           std::vector<DataError>& errors);

    bool Fail(const char* key, std::string problem);
    const std::string& File() const { return file_; }
    const std::string& Record() const { return record_; }

    // Name of a JSON value's type for messages ("string", "whole number", ...).
    static const char* TypeName(const Json& value);
    // Converts a JSON number to int/float with the range rules of the getters; nothing on a mismatch.
    static std::optional<int> ToInt(const Json& value);
    static std::optional<float> ToFloat(const Json& value);

private:
    const Json* Member(const char* key);

    const Json& object_;
    std::string file_;
    std::string record_;
    std::vector<DataError>& errors_;
    bool notObjectReported_ = false;
};

}  // namespace sf

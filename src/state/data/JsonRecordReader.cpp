/*
 * Reads JSON values into checked C++ values and reports problems by appending a DataError to a
 * list. Two static steps come first: one fetches the text of a file, the other parses it and
 * insists on an object. A reader then wraps one record, and its typed getters go through Member to
 * find the key before they check the type, convert and store. Failures end in Fail, whose constant
 * false lets a getter report and return in one statement.
 */
#include "state/data/JsonRecordReader.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace sf {

// The object and the error list are held by reference and must outlive the reader; the file and
// record names are its own.
JsonRecordReader::JsonRecordReader(const Json& object, std::string file, std::string record,
                                   std::vector<DataError>& errors)
    : object_(object), file_(std::move(file)), record_(std::move(record)), errors_(errors) {}

std::optional<std::string> JsonRecordReader::ReadAssetText(const std::filesystem::path& assetRoot,
                                                           const char* file, std::vector<DataError>& errors) {
    const std::filesystem::path path = assetRoot / file;
    std::error_code ec;
    std::optional<std::string> text;
    // The error_code overload returns false instead of throwing, so a path that cannot be examined
    // ends in the same "missing file" error as an absent one.
    if (std::filesystem::is_regular_file(path, ec)) text = ReadTextFile(path);
    if (!text) errors.push_back({file, "", "", "missing file"});
    return text;
}

std::optional<Json> JsonRecordReader::ParseObject(std::string_view text, const char* file,
                                                  std::vector<DataError>& errors) {
    std::string reason;
    std::optional<Json> json = ParseJson(text, &reason);
    if (!json) {
        errors.push_back({file, "", "", "not valid JSON: " + reason});
        return std::nullopt;
    }
    if (!json->is_object()) {
        errors.push_back({file, "", "", std::string("must be an object, found ") + TypeName(*json)});
        return std::nullopt;
    }
    return json;
}

// Public so that callers can report faults the getters cannot see, such as a blank text, under the
// same file and record.
bool JsonRecordReader::Fail(const char* key, std::string problem) {
    errors_.push_back({file_, record_, key, std::move(problem)});
    return false;
}

const Json* JsonRecordReader::Member(const char* key) {
    if (!object_.is_object()) {
        // One error for the record, not one per key.
        if (!notObjectReported_)
            Fail("", std::string("record must be an object, found ") + TypeName(object_));
        notObjectReported_ = true;
        return nullptr;
    }
    auto it = object_.find(key);
    if (it == object_.end()) {
        Fail(key, "missing");
        return nullptr;
    }
    // Points into the wrapped JSON, so it is valid only while that object lives unchanged.
    return &*it;
}

const char* JsonRecordReader::TypeName(const Json& value) {
    if (value.is_null()) return "null";
    if (value.is_boolean()) return "true/false";
    // Must come before is_number, which accepts whole numbers too: 3 gives "whole number", 3.5
    // gives "number".
    if (value.is_number_integer()) return "whole number";
    if (value.is_number()) return "number";
    if (value.is_string()) return "string";
    if (value.is_array()) return "array";
    return "object";
}

std::optional<int> JsonRecordReader::ToInt(const Json& value) {
    // Unsigned values are compared as unsigned, since one above the signed 64-bit range would not
    // survive the signed branch below. With a 32-bit int, 2147483647 passes and 2147483648 gives
    // nothing.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(v);
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(v);
    }
    return std::nullopt;
}

std::optional<float> JsonRecordReader::ToFloat(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    // 1e999 parses as infinity; a float cast can overflow too. Neither is a usable stat.
    const auto f = static_cast<float>(value.get<double>());
    if (!std::isfinite(f)) return std::nullopt;
    return f;
}

bool JsonRecordReader::Int(const char* key, int& out) {
    const Json* value = Member(key);
    if (!value) return false;
    // ToInt returns nothing for a wrong type and for a value out of range alike; testing the type
    // first keeps the messages apart. 2.5 fails here, 3000000000 at the range check.
    if (!value->is_number_integer()) {
        return Fail(key, std::string("must be a whole number, found ") + TypeName(*value));
    }
    std::optional<int> v = ToInt(*value);
    if (!v) return Fail(key, "whole number out of range");
    out = *v;
    return true;
}

bool JsonRecordReader::Float(const char* key, float& out) {
    const Json* value = Member(key);
    if (!value) return false;
    // A whole number is accepted as well: 5 is stored as 5.0f.
    if (!value->is_number()) return Fail(key, std::string("must be a number, found ") + TypeName(*value));
    std::optional<float> v = ToFloat(*value);
    if (!v) return Fail(key, "number out of range");
    out = *v;
    return true;
}

bool JsonRecordReader::String(const char* key, std::string& out) {
    const Json* value = Member(key);
    if (!value) return false;
    if (!value->is_string()) return Fail(key, std::string("must be a string, found ") + TypeName(*value));
    out = value->get<std::string>();
    return true;
}

const Json* JsonRecordReader::Array(const char* key) {
    const Json* value = Member(key);
    if (!value) return nullptr;
    if (!value->is_array()) {
        Fail(key, std::string("must be an array, found ") + TypeName(*value));
        return nullptr;
    }
    return value;
}

const Json* JsonRecordReader::Object(const char* key) {
    const Json* value = Member(key);
    if (!value) return nullptr;
    if (!value->is_object()) {
        Fail(key, std::string("must be an object, found ") + TypeName(*value));
        return nullptr;
    }
    return value;
}

}  // namespace sf

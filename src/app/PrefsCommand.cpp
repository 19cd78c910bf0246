/*
 * Prints or changes saved values from the command line. Register ties the flags and subcommands to
 * one Options object, and each subcommand's callback records the chosen action during parsing; Run
 * then opens the stores and carries that action out. Dump and Get walk the same list of saved
 * entries, while Set picks the store to write from the value type and the protected flag. Results
 * go to `out` and problems to `err`.
 */
#include "app/PrefsCommand.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "app/OptionChecks.h"
#include "platform/core/Json.h"
#include "scenes/GameRuntime.h"

namespace sf {

namespace {

// Empty text gives no parts, but empty parts between or after commas are kept: "a,,b" gives three
// parts and "a," gives "a" and an empty string.
std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        // At the last part `comma` is npos, and npos - start is still longer than the text left,
        // so substr takes the rest. `start` is at most the text's size, which substr allows.
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

// The whole text must be one number: "12x" stops early and is refused, as are empty text, a
// leading plus or space, and values outside int's range.
std::optional<int> ParseInt(const std::string& text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> ParseFloat(const std::string& text) {
    // Without this test empty text would pass as 0, since strtof would stop at the start, which is
    // also the end.
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // Refuses trailing characters, and also "nan", "inf" and values too large for a float, such as
    // 1e99, which strtof returns as infinity.
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A saved string need not be valid UTF-8; show such bytes replaced rather than fail.
std::string Printable(const Json& value, int indent = -1) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

Json Dump(const SaveStores& stores) {
    Json all = Json::object();
    for (const SavedEntry& entry : stores.Entries()) {
        // A plain and a protected key of one name are both shown.
        std::string name = entry.key;
        // The suffix is added only when the name is already taken, so showing both rests on the
        // plain entry coming first in Entries().
        if (entry.isProtected && all.contains(name)) name += " (protected)";
        // An entry that cannot be read is shown as null, so its key still appears.
        all[name] = entry.readable ? entry.value : Json();
    }
    return all;
}

// The first entry with this key decides the outcome: if it cannot be read, the search ends with
// status 1 and does not go on to another entry of the same name.
int Get(const SaveStores& stores, const std::string& key, std::ostream& out, std::ostream& err) {
    for (const SavedEntry& entry : stores.Entries()) {
        if (entry.key != key) continue;
        if (!entry.readable) {
            err << "prefs: \"" << key << "\" is saved but cannot be read\n";
            return 1;
        }
        out << Printable(entry.value) << '\n';
        return 0;
    }
    err << "prefs: \"" << key << "\" is not saved\n";
    return 1;
}

// Values are parsed in full before a store is touched, so a refused one changes nothing. Returns 2
// for bad input and 0 once the setter has been called.
int Set(SaveStores& stores, const PrefsCommand::Options& o, std::ostream& out, std::ostream& err) {
    const bool isArray = o.type == "int-array" || o.type == "string-array";
    if (isArray && o.isProtected) {
        err << "prefs: arrays are kept in the plain store; --protected takes int, float or string\n";
        return 2;
    }
    // Returns the exit status, so that each branch can report and leave in one statement.
    auto bad = [&](const char* what) {
        err << "prefs: \"" << o.value << "\" is not " << what << '\n';
        return 2;
    };
    if (o.type == "int") {
        std::optional<int> value = ParseInt(o.value);
        if (!value) return bad("an integer");
        o.isProtected ? stores.protectedPrefs().SetInt(o.key, *value) : stores.prefs().SetInt(o.key, *value);
    } else if (o.type == "float") {
        std::optional<float> value = ParseFloat(o.value);
        if (!value) return bad("a finite number");
        o.isProtected ? stores.protectedPrefs().SetFloat(o.key, *value)
                      : stores.prefs().SetFloat(o.key, *value);
    } else if (o.type == "string") {
        o.isProtected ? stores.protectedPrefs().SetString(o.key, o.value)
                      : stores.prefs().SetString(o.key, o.value);
    } else if (o.type == "int-array") {
        // Collected first and saved in one call: "1,2,x" fails at the third part with nothing
        // written. An empty VALUE saves an empty array.
        std::vector<int> values;
        for (const std::string& part : SplitCommas(o.value)) {
            std::optional<int> value = ParseInt(part);
            if (!value) return bad("a comma-separated list of integers");
            values.push_back(*value);
        }
        stores.arrays().SetIntArray(o.key, values);
    } else {
        stores.arrays().SetStringArray(o.key, SplitCommas(o.value));
    }
    out << "prefs: " << o.key << " set\n";
    return 0;
}

}  // namespace

// The options and callbacks hold references to `options`, so it must outlive the parsing of `app`.
void PrefsCommand::Register(CLI::App& app, Options& options) {
    app.add_option("--save-dir", options.saveDir, "Save folder (default: the per-user data folder)");
    app.add_option("--data-dir", options.assetRoot,
                   "Assets folder whose settings.json holds the protected key");
    // Exactly one subcommand is required, so a successful parse leaves an action other than None.
    app.require_subcommand(1);

    app.add_subcommand("dump", "Print every saved key with its decoded value as one JSON object")
        ->callback([&options] { options.action = Action::Dump; });

    CLI::App* get = app.add_subcommand("get", "Print the decoded value of one key");
    get->add_option("KEY", options.key, "Saved key (case-sensitive)")->required();
    get->callback([&options] { options.action = Action::Get; });

    CLI::App* set = app.add_subcommand("set", "Save one value; arrays are comma-separated");
    set->add_option("KEY", options.key, "Saved key (case-sensitive)")->required();
    set->add_option("VALUE", options.value, "The value")->required();
    set->add_option("--type", options.type, "Value type")
        ->check(OptionChecks::OneOf({"int", "float", "string", "int-array", "string-array"}));
    set->add_flag("--protected", options.isProtected, "Keep the value in the protected store");
    set->callback([&options] { options.action = Action::Set; });

    app.add_subcommand("reset", "Delete every saved key; the next start is a first play")
        ->callback([&options] { options.action = Action::Reset; });
}

Json PrefsCommand::DumpJson(const SaveStores& stores) {
    return Dump(stores);
}

int PrefsCommand::Run(const Options& options, std::ostream& out, std::ostream& err) {
    std::vector<std::string> errors;
    std::unique_ptr<SaveStores> stores = GameRuntime::OpenSave(options.assetRoot, options.saveDir, errors);
    if (!stores) {
        // OpenSave's messages are passed on as they are, one per line, without the "prefs:"
        // prefix.
        for (const std::string& line : errors) err << line << '\n';
        return 1;
    }
    switch (options.action) {
        case Action::Dump:
            out << Printable(Dump(*stores), 2) << '\n';
            return 0;
        case Action::Get:
            return Get(*stores, options.key, out, err);
        case Action::Set:
            return Set(*stores, options, out, err);
        case Action::Reset:
            stores->DeleteAll();
            out << "prefs: save reset\n";
            return 0;
        // Reached when Options was filled without a subcommand callback; it falls through to the
        // usage line and status 2.
        case Action::None:
            break;
    }
    err << "prefs: say dump, get, set or reset\n";
    return 2;
}

}  // namespace sf

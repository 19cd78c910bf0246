#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/core/Json.h"

namespace CLI {
class App;
}

namespace sf {

class SaveStores;

// `squadforge prefs`: shows or edits the saved state, protected values decoded.
class PrefsCommand {
public:
    enum class Action { None, Dump, Get, Set, Reset };

    struct Options {
        std::filesystem::path saveDir;
        std::filesystem::path assetRoot;
        Action action = Action::None;
        std::string key;
        std::string value;
        std::string type = "int";
        bool isProtected = false;
    };

    static void Register(CLI::App& app, Options& options);
    // Exit status 0 on success, 1 when the key is not saved or the save cannot open, 2 on bad input.
    static int Run(const Options& options, std::ostream& out, std::ostream& err);
    // What `dump` prints: every saved key with its decoded value.
    static Json DumpJson(const SaveStores& stores);
};

}  // namespace sf

#pragma once

#include <filesystem>
#include <ostream>

namespace CLI {
class App;
}

namespace sf {

// `squadforge validate`: checks the design data and prints one line per problem.
class ValidateCommand {
public:
    struct Options {
        std::filesystem::path assetRoot;
    };

    static void Register(CLI::App& app, Options& options);
    // Exit status 0 with a one-line summary on valid data, 1 with `FILE: RECORD: FIELD: problem` lines.
    static int Run(const Options& options, std::ostream& out);
};

}  // namespace sf

/*
 * Runs the game runtime's own content loader on the given folder and turns the outcome into
 * printed lines and an exit status.
 */
#include "app/ValidateCommand.h"

#include <CLI/CLI.hpp>

#include "scenes/GameRuntime.h"

namespace sf {

void ValidateCommand::Register(CLI::App& app, Options& options) {
    app.add_option("--data-dir", options.assetRoot, "Assets folder holding data/, text/ and settings.json");
}

int ValidateCommand::Run(const Options& options, std::ostream& out) {
    // The same check the game makes before it starts.
    std::vector<DataError> errors;
    std::optional<GameRuntime::Content> content = GameRuntime::LoadContent(options.assetRoot, errors);
    // The errors are printed only when no content came back; otherwise the summary alone is shown.
    if (!content) {
        for (const DataError& error : errors) out << error.ToString() << '\n';
        return 1;
    }
    out << content->summary << '\n';
    return 0;
}

}  // namespace sf

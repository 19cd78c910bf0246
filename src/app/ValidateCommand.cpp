#include "app/ValidateCommand.h"

#include <CLI/CLI.hpp>

#include "state/data/ContentCheck.h"

namespace sf {

void ValidateCommand::Register(CLI::App& app, Options& options) {
    app.add_option("--data-dir", options.assetRoot, "Assets folder holding data/, text/ and settings.json");
}

int ValidateCommand::Run(const Options& options, std::ostream& out) {
    ContentReport report = ContentCheck::Run(options.assetRoot);
    if (!report.errors.empty()) {
        for (const DataError& error : report.errors) out << error.ToString() << '\n';
        return 1;
    }
    out << report.summary << '\n';
    return 0;
}

}  // namespace sf

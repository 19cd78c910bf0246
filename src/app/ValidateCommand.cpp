#include "app/ValidateCommand.h"

#include <CLI/CLI.hpp>

#include "scenes/FieldLayout.h"
#include "scenes/SoundLibrary.h"
#include "state/data/ContentCheck.h"

namespace sf {

void ValidateCommand::Register(CLI::App& app, Options& options) {
    app.add_option("--data-dir", options.assetRoot, "Assets folder holding data/, text/ and settings.json");
}

int ValidateCommand::Run(const Options& options, std::ostream& out) {
    ContentReport report = ContentCheck::Run(options.assetRoot);
    // The scene's own data files too, so nothing the game refuses at start passes here.
    FieldLayoutLoader::Load(options.assetRoot, report.errors);
    FieldLayoutLoader::LoadTemplateExtras(options.assetRoot, report.errors);
    SoundLibrary::Load(options.assetRoot, report.errors);
    if (!report.errors.empty()) {
        for (const DataError& error : report.errors) out << error.ToString() << '\n';
        return 1;
    }
    out << report.summary << '\n';
    return 0;
}

}  // namespace sf

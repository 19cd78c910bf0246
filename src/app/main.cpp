#include <CLI/CLI.hpp>
#include <iostream>

#include "app/AppPaths.h"
#include "app/PrefsCommand.h"
#include "app/SimCommand.h"
#include "app/ValidateCommand.h"
#include "platform/system/Device.h"

int main(int argc, char** argv) {
    using namespace sf;

    CLI::App app{"Squadforge: merge soldier squads on a 7 x 7 grid and send them into battle."};
    app.require_subcommand(1);

    SimCommand::Options sim;
    sim.saveDir = DefaultSaveDir();
    sim.assetRoot = AppPaths::DefaultAssetRoot();
    CLI::App* simCommand = app.add_subcommand("sim", "Run the game headless on a save at fixed 1/60 s frames");
    SimCommand::Register(*simCommand, sim);

    ValidateCommand::Options validate;
    validate.assetRoot = AppPaths::DefaultAssetRoot();
    CLI::App* validateCommand = app.add_subcommand("validate", "Check the design data and print every problem");
    ValidateCommand::Register(*validateCommand, validate);

    PrefsCommand::Options prefs;
    prefs.saveDir = DefaultSaveDir();
    prefs.assetRoot = AppPaths::DefaultAssetRoot();
    CLI::App* prefsCommand = app.add_subcommand("prefs", "Show or edit the saved state, protected values decoded");
    PrefsCommand::Register(*prefsCommand, prefs);

    CLI11_PARSE(app, argc, argv);

    if (simCommand->parsed()) return SimCommand::Run(sim, std::cout, std::cerr);
    if (validateCommand->parsed()) return ValidateCommand::Run(validate, std::cout);
    if (prefsCommand->parsed()) return PrefsCommand::Run(prefs, std::cout, std::cerr);
    return 2;
}

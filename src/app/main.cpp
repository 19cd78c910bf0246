/*
 * Builds the command line, parses it and hands over to one command, whose result becomes the exit
 * status of the process. Each options struct gets its default folders before it is registered, so
 * a folder the user leaves out keeps its default. The structs are locals of main because the
 * parser writes into them by reference and the chosen command reads them afterwards.
 */
#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>

#include "app/AppPaths.h"
#include "app/BalanceCommand.h"
#include "app/OptionChecks.h"
#include "app/PlayCommand.h"
#include "app/PrefsCommand.h"
#include "app/ScreenshotCommand.h"
#include "app/SimCommand.h"
#include "app/ValidateCommand.h"
#include "app/WindowSession.h"
#include "platform/system/Device.h"

int main(int argc, char** argv) {
    using namespace sf;

    CLI::App app{"Squadforge: merge soldier squads on a 7 x 7 grid and send them into battle.", "squadforge"};
    app.set_version_flag("--version", std::string("squadforge ") + AppPaths::Version(),
                         "Print the version and end");
    // No sub-command plays.
    app.require_subcommand(0, 1);

    PlayCommand::Options play;
    play.saveDir = DefaultSaveDir();
    play.assetRoot = AppPaths::DefaultAssetRoot();
    PlayCommand::Register(app, play);
    CLI::App* playCommand = app.add_subcommand(
        "play", "Play in a window (the same as no sub-command), or a script with --script, also --headless");
    // Registered a second time on the same struct, so the options land in the same fields with or
    // without the word `play`.
    PlayCommand::Register(*playCommand, play);

    SimCommand::Options sim;
    sim.saveDir = DefaultSaveDir();
    sim.assetRoot = AppPaths::DefaultAssetRoot();
    CLI::App* simCommand = app.add_subcommand(
        "sim", "Run a battle on a save: headless at fixed 1/60 s frames, or in a window with --watch");
    SimCommand::Register(*simCommand, sim);

    ValidateCommand::Options validate;
    validate.assetRoot = AppPaths::DefaultAssetRoot();
    CLI::App* validateCommand =
        app.add_subcommand("validate", "Check the design data and print every problem");
    ValidateCommand::Register(*validateCommand, validate);

    PrefsCommand::Options prefs;
    prefs.saveDir = DefaultSaveDir();
    prefs.assetRoot = AppPaths::DefaultAssetRoot();
    CLI::App* prefsCommand =
        app.add_subcommand("prefs", "Show or edit the saved state, protected values decoded");
    PrefsCommand::Register(*prefsCommand, prefs);

    ScreenshotCommand::Options screenshot;
    screenshot.saveDir = DefaultSaveDir();
    screenshot.assetRoot = AppPaths::DefaultAssetRoot();
    CLI::App* screenshotCommand =
        app.add_subcommand("screenshot", "Render one frame off-screen to a PNG: the overview or the battle");
    ScreenshotCommand::Register(*screenshotCommand, screenshot);

    BalanceCommand::Options balance;
    balance.assetRoot = AppPaths::DefaultAssetRoot();
    CLI::App* balanceCommand = app.add_subcommand(
        "balance", "Play the campaign with simulated players and write balance.csv and balance.png");
    BalanceCommand::Register(*balanceCommand, balance);

    // A status ends the process here, before a command runs or a window folder is set; without
    // one, the structs are ready to use.
    if (std::optional<int> status = OptionChecks::Parse(app, argc, argv, std::cout, std::cerr)) {
        return *status;
    }

    // The window comes back as it was, kept beside the save it plays; not for scripts, whose touches
    // at screen points need the window at its first-run size.
    const bool scripted = simCommand->parsed() ? sim.input.has_value() : play.script.has_value();
    // Has to come before the commands run, because WindowSession::Open reads the folder when it
    // makes the window. It only stores the path, so it does nothing for commands that open no
    // window.
    if (!scripted) WindowSession::RememberIn(simCommand->parsed() ? sim.saveDir : play.saveDir);
    // At most one sub-command can be parsed, so the order of these tests does not matter.
    if (simCommand->parsed()) return SimCommand::Run(sim, std::cout, std::cerr);
    if (balanceCommand->parsed()) return BalanceCommand::Run(balance, std::cout, std::cerr);
    if (validateCommand->parsed()) return ValidateCommand::Run(validate, std::cout);
    if (prefsCommand->parsed()) return PrefsCommand::Run(prefs, std::cout, std::cerr);
    if (screenshotCommand->parsed()) return ScreenshotCommand::Run(screenshot, std::cout, std::cerr);
    // Reached both with `play` and with no sub-command, which is why `play` needs no test of its
    // own.
    return PlayCommand::Run(play, std::cout, std::cerr);
}

#include "app/SimCommand.h"

#include <CLI/CLI.hpp>

#include "scenes/GameRuntime.h"
#include "state/GameController.h"

namespace sf {

void SimCommand::Register(CLI::App& app, Options& options) {
    app.add_option("--save-dir", options.saveDir, "Save folder (default: the per-user data folder)");
    app.add_option("--data-dir", options.assetRoot, "Assets folder holding data/, text/ and settings.json");
    app.add_option("--seed", options.seed, "Seed of the random source; the same seed replays the same run");
    app.add_option("--frames", options.frames, "Fixed frames of 1/60 s to step (default 1)")
        ->check(CLI::PositiveNumber);
}

int SimCommand::Run(const Options& options, std::ostream& out, std::ostream& err) {
    std::vector<std::string> errors;
    std::unique_ptr<GameRuntime> runtime = GameRuntime::Create(
        GameRuntime::Options{options.assetRoot, options.saveDir, options.seed, {}}, errors);
    if (!runtime) {
        for (const std::string& line : errors) err << line << '\n';
        return 1;
    }
    runtime->StepFrames(options.frames);

    const GameController& controller = runtime->gameController();
    out << "sim: " << options.frames << " frame" << (options.frames == 1 ? "" : "s") << " at level "
        << controller.LevelPlay() << ", " << controller.Gold() << " gold, "
        << controller.dataUserDisposeTroop.disposeSoliders.size() << " card"
        << (controller.dataUserDisposeTroop.disposeSoliders.size() == 1 ? "" : "s")
        << " in the arrangement\n";
    return 0;
}

}  // namespace sf

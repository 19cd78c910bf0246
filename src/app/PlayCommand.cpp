#include "app/PlayCommand.h"

#include <CLI/CLI.hpp>
#include <chrono>

#include "app/WindowSession.h"
#include "platform/core/Log.h"
#include "scenes/GameRuntime.h"
#include "scenes/GameView.h"
#include "scenes/LoadingScreen.h"

namespace sf {

void PlayCommand::Register(CLI::App& app, Options& options) {
    app.add_option("--save-dir", options.saveDir, "Save folder (default: the per-user data folder)");
    app.add_option("--data-dir", options.assetRoot, "Assets folder holding data/, text/ and settings.json");
    app.add_option("--seed", options.seed, "Seed of the random source");
}

int PlayCommand::Run(const Options& options, std::ostream& out, std::ostream& err) {
    (void)out;
    const auto started = std::chrono::steady_clock::now();
    std::string message;
    std::unique_ptr<WindowSession> window = WindowSession::Open(message);
    if (!window) {
        err << message << '\n';
        return 1;
    }
    window->Paint(LoadingScreen::kBackdrop);
    std::vector<std::string> errors;
    GameRuntime::Options runtimeOptions{options.assetRoot, options.saveDir, options.seed, {}};
    runtimeOptions.renderer = &window->renderer();
    runtimeOptions.sound = true;
    std::unique_ptr<GameRuntime> runtime = GameRuntime::Create(runtimeOptions, errors);
    if (!runtime) {
        for (const std::string& line : errors) err << line << '\n';
        return 1;
    }
    GameView view(window->renderer());
    window->Attach(view);

    bool overviewSeen = false;
    while (!window->quitRequested()) {
        window->Frame(runtime->engine());
        if (!overviewSeen && GameView::NoticeWanted()) {
            overviewSeen = true;
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
            Log::Info("squadforge: arrangement overview after " +
                      std::to_string(static_cast<int>(took.count())) + " ms");
        }
    }
    return 0;
}

}  // namespace sf

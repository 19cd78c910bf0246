/*
 * Plays the game from one set of options, in a window or headless on a hidden graphics context.
 * Run loads the script and looks for the dump's folder first, then hands the steps to RunHeadless
 * or RunWindow. Either one creates the runtime and a view on the same renderer, and gives script
 * steps to a ScriptPlayer. Once the game has started both end in Finish, which writes the dump if
 * one was asked for and settles the exit status.
 */
#include "app/PlayCommand.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <future>

#include "app/OptionChecks.h"
#include "app/PlayScript.h"
#include "app/ScriptPlayer.h"
#include "app/WindowSession.h"
#include "platform/camera/Screen.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/navigation/PathService.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Renderer.h"
#include "scenes/GameRuntime.h"
#include "scenes/GameView.h"
#include "scenes/LoadingScreen.h"
#include "services/TestAdvertNetwork.h"

namespace sf {

namespace {

using Steps = std::vector<ScriptStep>;

// Beyond this the load is slow enough for its loading screen to be worth showing.
constexpr std::chrono::milliseconds kUnseenLoading{250};

// A picture at another size: the game lays out for that screen while it is taken.
ScriptPlayer::Shooter ShooterFor(GameView& view) {
    // The view is captured by reference, so it must outlive the returned function.
    return [&view](int width, int height, const std::filesystem::path& out, std::string& error) {
        const int screenWidth = Screen::width();
        const int screenHeight = Screen::height();
        Screen::SetSize(width, height);
        const Bitmap frame = view.Capture(width, height);
        // Put back before the picture is saved, so a failed save cannot leave the game laid out
        // for the wrong screen.
        Screen::SetSize(screenWidth, screenHeight);
        return frame.SavePng(out, error);
    };
}

// A windowed run calls this twice: with no renderer while the window is still opening, then with
// the window's own to complete the runtime.
GameRuntime::Options RuntimeOptions(const PlayCommand::Options& options, Renderer* renderer, bool sound) {
    GameRuntime::Options runtimeOptions{options.assetRoot, options.saveDir, options.seed, {}};
    runtimeOptions.renderer = renderer;
    runtimeOptions.willDraw = true;
    runtimeOptions.sound = sound;
    runtimeOptions.services = options.services;
    return runtimeOptions;
}

std::unique_ptr<GameRuntime> CreateRuntime(const PlayCommand::Options& options, Renderer& renderer, bool sound,
                                           std::ostream& err) {
    std::vector<std::string> errors;
    std::unique_ptr<GameRuntime> runtime = GameRuntime::Create(RuntimeOptions(options, &renderer, sound), errors);
    // Printed whether or not a runtime was made; only a null result tells the caller that it
    // failed.
    for (const std::string& line : errors) err << line << '\n';
    return runtime;
}

int Finish(int status, GameRuntime& runtime, const PlayCommand::Options& options, std::ostream& err) {
    // A failed step still leaves its state behind: that is what one wants to look at.
    std::string error;
    if (options.dump && !ScriptPlayer::WriteDump(ScriptPlayer::Dump(runtime), *options.dump, error)) {
        err << "play: --dump: " << error << '\n';
        // The script's own failure wins: a failed dump changes the status only when the steps
        // ended with kDone.
        return status == ScriptPlayer::kDone ? ScriptPlayer::kCannotWrite : status;
    }
    return status;
}

int RunHeadless(const PlayCommand::Options& options, const Steps& steps, std::ostream& err) {
    std::string error;
    std::unique_ptr<GraphicsContext> context = GraphicsContext::Create(
        GraphicsContext::Options::Hidden(PlayCommand::kHeadlessWidth, PlayCommand::kHeadlessHeight), error);
    if (!context) {
        err << "play: cannot make an off-screen context: " << error << '\n';
        return 1;
    }
    context->MakeCurrent();
    // Declared after the context and before the runtime and the view, so it is destroyed after
    // those two and before the context.
    Renderer renderer(*context);
    // Laid out as the window would be when it opens.
    Screen::SetSize(PlayCommand::kHeadlessWidth, PlayCommand::kHeadlessHeight);
    std::unique_ptr<GameRuntime> runtime = CreateRuntime(options, renderer, false, err);
    if (!runtime) return 1;
    GameView view(renderer);

    runtime->StepFrames(1);
    // The graph is scanned on a worker thread; waiting for it makes every run of a script the same.
    if (PathService* graph = runtime->pathService()) graph->WaitForScan();
    ScriptPlayer player(*runtime, ShooterFor(view));
    return Finish(player.Play(steps, err), *runtime, options, err);
}

int RunWindow(const PlayCommand::Options& options, const std::optional<Steps>& steps, std::ostream& err) {
    const auto started = std::chrono::steady_clock::now();
    // The content, the save and the sounds load while the window opens, which takes a while.
    std::vector<std::string> errors;
    // The task writes errors by reference, so this thread must leave that list alone until get()
    // returns. A future from std::async waits for its task when destroyed, and it is declared
    // after errors, so the early return below cannot leave the task using a list that is gone.
    std::future<std::unique_ptr<GameRuntime>> prepared = std::async(std::launch::async, [&] {
        return GameRuntime::Prepare(RuntimeOptions(options, nullptr, true), errors);
    });
    std::string message;
    // The sound driver starts on its own thread once the video driver has (SDL starts its drivers
    // one at a time), and opens the device while the window and its context are made.
    GameRuntime::AudioOpening audio;
    std::unique_ptr<WindowSession> window =
        WindowSession::Open(message, [&] { audio = GameRuntime::BeginOpeningAudio(); });
    if (!window) {
        err << message << '\n';
        if (steps) err << "play: to play the script without a window add --headless\n";
        return 1;
    }
    // Gives the window a colour before get() blocks this thread until the load is done.
    window->Paint(LoadingScreen::kBackdrop);
    std::unique_ptr<GameRuntime> runtime = prepared.get();
    GameRuntime::Options completing = RuntimeOptions(options, &window->renderer(), true);
    completing.audioOpening = &audio;
    // Dropping a runtime that could not be completed lets one null test, after the messages are
    // printed, cover both ways to fail.
    if (runtime && !runtime->Complete(completing, errors)) runtime.reset();
    for (const std::string& line : errors) err << line << '\n';
    if (!runtime) return 1;
    GameView view(window->renderer());
    window->Attach(view);
    // A script sees the loading screen's frames as they always were.
    if (!steps) {
        // The scene active now is remembered by its address; loading counts as over once the
        // engine's active scene is another one.
        const Scene* loading = &runtime->engine().activeScene();
        window->RunUnseen(runtime->engine(), [&] { return &runtime->engine().activeScene() != loading; },
                          kUnseenLoading);
    }

    if (steps) {
        // Frames that the script asks of the runtime go through the window, so they are shown as
        // they run.
        runtime->SetFrameDriver([&] { window->Frame(runtime->engine()); });
        ScriptPlayer player(*runtime, ShooterFor(view));
        // Lets the player notice that the window was asked to close while steps are still left.
        player.stopped = [&] { return window->quitRequested(); };
        const int status = player.Play(*steps, err);
        // The driver refers to this function's locals, so it is taken off once the steps are done.
        runtime->SetFrameDriver(nullptr);
        return Finish(status, *runtime, options, err);
    }

    bool overviewSeen = false;
    while (!window->quitRequested()) {
        window->Frame(runtime->engine());
        // The flag is tested first, so the line is logged once and NoticeWanted is not asked again
        // afterwards.
        if (!overviewSeen && GameView::NoticeWanted()) {
            overviewSeen = true;
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
            Log::Info("squadforge: arrangement overview after " +
                      std::to_string(static_cast<int>(took.count())) + " ms");
        }
    }
    // Closing the window is a normal end: the dump is still written, and only its failure changes
    // the status.
    return Finish(ScriptPlayer::kDone, *runtime, options, err);
}

}  // namespace

void PlayCommand::Register(CLI::App& app, Options& options) {
    app.add_option("--save-dir", options.saveDir, "Save folder (default: the per-user data folder)");
    app.add_option("--data-dir", options.assetRoot, "Assets folder holding data/, text/ and settings.json");
    app.add_option("--seed", options.seed, "Seed of the random source")->check(OptionChecks::Seed());
    app.add_flag("--headless", options.headless,
                 "No window: fixed 1/60 s frames as fast as the machine allows (give a --script)");
    app.add_option("--script", options.script,
                   "Play a script of taps, drags, waits, pictures and dumps (JSON; see docs/SCRIPTING.md), "
                   "then end")
        ->check(OptionChecks::ExistingFile());
    app.add_option("--dump", options.dump, "Write the state (prefs, visible names, texts...) as JSON at the end");
    app.add_option("--ads", options.services.ads,
                   "Test adverts that fill (fill), never fill (empty) or fail their first N loads (fail:N)")
        ->check([](const std::string& text) {
            std::string why;
            // Only the verdict is used here; the parsed advert setting is dropped and the option
            // keeps its text.
            return TestAdvertFill::Parse(text, why) ? std::string() : why;
        });
    app.add_flag("--offline", options.services.offline, "Run as if the device had no network");
}

int PlayCommand::Run(const Options& options, std::ostream& out, std::ostream& err) {
    (void)out;
    // Refused before the game loads, which takes a while.
    std::optional<Steps> steps;
    if (options.script) {
        std::string error;
        // An empty result means the script was refused. It ends with 2, the status of a bad
        // argument, before any context or window is made.
        steps = PlayScript::Load(*options.script, error);
        if (!steps) {
            err << "play: --script " << error << '\n';
            return 2;
        }
    }
    if (options.dump) {
        // A bare "state.json" has no parent path, so the current folder is tested;
        // "out/state.json" tests "out".
        const std::filesystem::path folder = options.dump->has_parent_path() ? options.dump->parent_path() : ".";
        std::error_code ignored;
        if (!std::filesystem::is_directory(folder, ignored)) {
            err << "play: --dump: cannot write " << options.dump->string() << ": no folder " << folder.string()
                << '\n';
            return 2;
        }
    }
    // Headless without a script gets an empty list, so it plays no steps but still writes a dump.
    if (options.headless) return RunHeadless(options, steps ? *steps : Steps{}, err);
    // The optional is passed as it is, because here a missing script means playing by hand until
    // the window closes, which an empty list would not say.
    return RunWindow(options, steps, err);
}

}  // namespace sf

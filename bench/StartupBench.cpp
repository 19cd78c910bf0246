/*
 * Times the game's start-up and the drawing of its frames through the real runtime, view and
 * renderer. Each benchmark makes a temporary save folder, then a window, then the runtime, then a
 * view, and the reverse order of destruction lets each outlive what was built on it. The start-up
 * benchmark does all this inside its timed loop; the two frame benchmarks bring the game to a
 * chosen moment first and time only Window::Frame.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "army/GroundController.h"
#include "army/GroundUnit.h"
#include "battle/Manager.h"
#include "battle/SquadController.h"
#include "platform/camera/Screen.h"
#include "platform/engine/Engine.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Renderer.h"
#include "scenes/BattleSim.h"
#include "scenes/GameRuntime.h"
#include "scenes/GameView.h"

namespace {

using namespace sf;

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kKinds = 14;

std::filesystem::path Assets() {
    // The environment variable wins. Otherwise the folder is found from the source path, two
    // levels up; if that path was compiled in as relative, it depends on the working directory.
    if (const char* dir = std::getenv("SQUADFORGE_ASSETS")) return dir;
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
}

// Owns one temporary folder, named by process id and a running number so that runs and iterations
// do not share saves. Pass it by reference: a copy's destructor would delete the same folder.
class Save {
public:
    Save() {
        static int next = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("squadforge-startup-bench-" + std::to_string(::getpid()) + "-" + std::to_string(next++));
        std::filesystem::create_directories(path_);
    }
    ~Save() {
        // Taking an error code keeps remove_all from throwing a filesystem error, which would end
        // the program if it left a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The window game's set-up on the offscreen driver at 540 x 960.
struct Window {
    // Declared before the renderer so that it is destroyed after it; the renderer is built on this
    // context.
    std::unique_ptr<GraphicsContext> context;
    std::unique_ptr<Renderer> renderer;

    bool Open(std::string& error) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        context = GraphicsContext::Create(GraphicsContext::Options::Hidden(kWidth, kHeight), error);
        if (!context) return false;
        context->MakeCurrent();
        renderer = std::make_unique<Renderer>(*context);
        Screen::SetSize(kWidth, kHeight);
        return true;
    }
    // Draws and waits for the GPU (a one-pixel read), as a frame on screen would before the swap.
    void Frame(GameView& view) {
        view.Draw(kWidth, kHeight);
        benchmark::DoNotOptimize(renderer->ReadBackBuffer(1, 1));
    }
};

GameRuntime::Options RuntimeOptions(const Save& save, Renderer* renderer) {
    GameRuntime::Options options;
    options.assetRoot = Assets();
    options.saveDir = save.path();
    options.seed = 3;
    options.systemLanguage = "en";
    options.renderer = renderer;
    return options;
}

std::unique_ptr<GameRuntime> Create(const Save& save, Renderer& renderer) {
    std::vector<std::string> errors;
    return GameRuntime::Create(RuntimeOptions(save, &renderer), errors);
}

std::string FullArmy() {
    std::string army;
    for (int i = 0; i < GroundController::kCells; ++i) {
        if (!army.empty()) army += ",";
        // One entry per cell, with the kinds repeating after 14: cell 15 gives "15_1_9_15_0".
        army += std::to_string(i) + "_" + std::to_string(i % kKinds) + "_9_" + std::to_string(i) + "_0";
    }
    return army;
}

// From nothing to the first frame that shows the arrangement overview: context (the content loading
// meanwhile), save, portraits (from the cache folder after the first run), the loading screen's frames (stepped at 1/60 s and drawn, without pacing) and the
// hand-over. `frames` says how long the loading screen stays up at 60 frames per second.
void BM_StartToOverview(benchmark::State& state) {
    int frames = 0;
    for (auto _ : state) {
        Save save;
        // As the window game starts: the content loads while the window opens.
        GameRuntime::Options options = RuntimeOptions(save, nullptr);
        options.willDraw = true;
        std::vector<std::string> errors;
        // The thread uses options and errors by reference, so neither may be touched until get()
        // returns. Both are declared before the future, whose destructor waits for the thread; an
        // early return when the window fails therefore leaves no thread with dangling references.
        std::future<std::unique_ptr<GameRuntime>> prepared =
            std::async(std::launch::async, [&] { return GameRuntime::Prepare(options, errors); });
        Window window;
        std::string error;
        if (!window.Open(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        std::unique_ptr<GameRuntime> runtime = prepared.get();
        options.renderer = window.renderer.get();
        // A failed Complete is turned into a null runtime, so one check below covers both ways of
        // failing.
        if (runtime && !runtime->Complete(options, errors)) runtime.reset();
        if (!runtime) {
            state.SkipWithError("the game did not load");
            return;
        }
        GameView view(*window.renderer);
        // The cap of 600 frames, ten seconds of game time, ends the loop even if the notice is
        // never wanted. The count restarts with each iteration, so the counter reports the last
        // one.
        for (frames = 0; frames < 600 && !GameView::NoticeWanted(); ++frames) {
            runtime->engine().Step(1.f / 60);
            window.Frame(view);
        }
    }
    state.counters["loading_frames"] = frames;
}
BENCHMARK(BM_StartToOverview)->Iterations(3)->Unit(benchmark::kMillisecond);

void RecordStats(benchmark::State& state, const Renderer& renderer) {
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["instances"] = renderer.stats().instances;
    state.counters["triangles"] = renderer.stats().triangles;
}

// One frame of the arrangement overview: the field, the first-play army and the interface.
void BM_OverviewFrame(benchmark::State& state) {
    Save save;
    Window window;
    std::string error;
    if (!window.Open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::unique_ptr<GameRuntime> runtime = Create(save, *window.renderer);
    std::string why;
    if (!runtime || !BattleSim::LoadGame(*runtime, std::nullopt, std::nullopt, why)) {
        state.SkipWithError("the game did not load");
        return;
    }
    GameView view(*window.renderer);
    runtime->StepFrames(30);
    // Nothing steps the game inside the loop, so the simulation's cost stays out of the figure.
    for (auto _ : state) window.Frame(view);
    RecordStats(state, *window.renderer);
}
BENCHMARK(BM_OverviewFrame)->Iterations(120)->Unit(benchmark::kMillisecond);

// One frame of a battle of about 900 soldiers, one second after fight (the armies meet).
void BM_BattleFrame900(benchmark::State& state) {
    Save save;
    Window window;
    std::string error;
    if (!window.Open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::unique_ptr<GameRuntime> runtime = Create(save, *window.renderer);
    std::string why;
    std::optional<std::vector<std::shared_ptr<DisposeSolider>>> cards;
    // Without a runtime the cards stay empty, so the next check stops before it dereferences a
    // null runtime.
    if (runtime) cards = BattleSim::ParseArmy(FullArmy(), runtime->designData(), why);
    if (!cards || !BattleSim::LoadGame(*runtime, 7, cards, why)) {
        state.SkipWithError("the game did not load");
        return;
    }
    Manager& manager = *runtime->manager();
    for (int i = 0; i < GroundController::kCells; ++i) {
        GroundUnit* cell = manager.groundController2->groundUnits[static_cast<size_t>(i)];
        // Cells the level has already filled keep their squads; only free ones are reinforced,
        // before manager.OnStart() begins the fight. A spawn that returns null leaves its cell
        // empty.
        if (cell->squad) continue;
        SquadController* squad = manager.SpawnSquad(i % kKinds, cell->transform().position(), 9, false);
        if (!squad) continue;
        squad->OnStart();
        cell->squad = squad;
    }
    GameView view(*window.renderer);
    manager.OnStart();
    runtime->StepFrames(60);
    for (auto _ : state) window.Frame(view);
    RecordStats(state, *window.renderer);
    // Counted after the loop, yet true of the frames drawn, since no step has run in between.
    state.counters["soldiers"] =
        static_cast<double>(manager.legion1.troop.size() + manager.legion2.troop.size());
}
BENCHMARK(BM_BattleFrame900)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace

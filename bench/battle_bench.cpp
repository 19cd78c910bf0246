#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "army/GroundController.h"
#include "army/GroundUnit.h"
#include "battle/Manager.h"
#include "battle/SquadController.h"
#include "platform/engine/Engine.h"
#include "platform/navigation/PathService.h"
#include "platform/system/WorkerPool.h"
#include "scenes/BattleSim.h"
#include "scenes/GameRuntime.h"
#include "state/GameController.h"

namespace {

using namespace sf;

constexpr int kKinds = 14;
constexpr int kLevel = 9;  // nine soldiers a squad

std::filesystem::path AssetRoot() {
    if (const char* dir = std::getenv("SQUADFORGE_ASSETS")) return dir;
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
}

// A save folder of its own, removed afterwards.
class ScratchSave {
public:
    ScratchSave() {
        static int next = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("squadforge-bench-" + std::to_string(::getpid()) + "-" + std::to_string(next++));
        std::filesystem::create_directories(path_);
    }
    ~ScratchSave() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Level-9 squads of every kind in turn on the first `squads` cells.
std::string Army(int squads) {
    std::string army;
    for (int i = 0; i < squads; ++i) {
        if (!army.empty()) army += ",";
        army += std::to_string(i) + "_" + std::to_string(i % kKinds) + "_" + std::to_string(kLevel) + "_" +
                std::to_string(i) + "_0";
    }
    return army;
}

// With `unseen`, as `sim` runs: nobody sees the frames, so poses, particles and trails are skipped.
std::unique_ptr<GameRuntime> Load(const ScratchSave& save, int level, const std::string& army,
                                  bool unseen = false) {
    GameRuntime::Options options;
    options.assetRoot = AssetRoot();
    options.saveDir = save.path();
    options.seed = 3;
    options.systemLanguage = "en";
    std::vector<std::string> errors;
    std::unique_ptr<GameRuntime> runtime = GameRuntime::Create(options, errors);
    if (!runtime) return nullptr;
    runtime->engine().SetSkipPresentation(unseen);
    std::string why;
    auto cards = BattleSim::ParseArmy(army, runtime->designData(), why);
    if (!cards || !BattleSim::LoadGame(*runtime, level, cards, why)) return nullptr;
    return runtime;
}

// Fills the enemy grid's free cells up to `squads` with the same kind of army as the player's.
void ReinforceEnemy(Manager& manager, int squads) {
    int placed = 0;
    for (GroundUnit* cell : manager.groundController2->groundUnits) {
        if (cell->squad) ++placed;
    }
    for (int i = 0; i < GroundController::kCells && placed < squads; ++i) {
        GroundUnit* cell = manager.groundController2->groundUnits[static_cast<size_t>(i)];
        if (cell->squad) continue;
        SquadController* squad = manager.SpawnSquad(i % kKinds, cell->transform().position(), kLevel, false);
        if (!squad) continue;
        squad->OnStart();
        cell->squad = squad;
        ++placed;
    }
}

// One battle frame (every soldier's step, the crowd, the shots) with both armies in contact.
// The armies walk into each other first; each repetition fights a fresh battle.
void BM_BattleFrame(benchmark::State& state) {
    const int squadsASide = static_cast<int>(state.range(0));
    ScratchSave save;
    std::unique_ptr<GameRuntime> runtime = Load(save, 7, Army(squadsASide));  // a level without obstacles
    if (!runtime) {
        state.SkipWithError("the game did not load");
        return;
    }
    Manager& manager = *runtime->manager();
    ReinforceEnemy(manager, squadsASide);
    const size_t spawned = manager.legion1.troop.size() + manager.legion2.troop.size();
    manager.OnStart();
    runtime->StepFrames(60);  // 1 s: the shooters have opened up and the front rows meet
    const size_t atStart = manager.legion1.troop.size() + manager.legion2.troop.size();
    for (auto _ : state) {
        runtime->StepFrames(1);
    }
    state.counters["soldiers_spawned"] = static_cast<double>(spawned);
    state.counters["soldiers_at_start"] = static_cast<double>(atStart);
    state.counters["soldiers_at_end"] =
        static_cast<double>(manager.legion1.troop.size() + manager.legion2.troop.size());
}
// About 100, 400 and 900 soldiers; one second of battle is measured, while most still stand.
BENCHMARK(BM_BattleFrame)
    ->Arg(6)
    ->Arg(22)
    ->Arg(GroundController::kCells)
    ->Iterations(60)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// A whole headless run of a mid-campaign tower level: start-up, loading, the battle and the end.
// The argument is the crowd's avoidance threads, as `sim --threads` sets them (the battle is the same;
// 0: one per core).
void BM_SimMidCampaign(benchmark::State& state) {
    double setUp = 0, battle = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        ScratchSave save;
        std::unique_ptr<GameRuntime> runtime = Load(save, 60, Army(25), true);
        if (!runtime) {
            state.SkipWithError("the game did not load");
            return;
        }
        if (PathService::instance) PathService::instance->avoidanceThreads = static_cast<int>(state.range(0));
        const auto loaded = std::chrono::steady_clock::now();
        const BattleOutcome outcome = BattleSim::RunBattle(*runtime, 600);
        benchmark::DoNotOptimize(outcome.frames);
        state.counters["battle_frames"] = outcome.frames;
        setUp += std::chrono::duration<double, std::milli>(loaded - started).count();
        battle += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loaded).count();
    }
    // Where a run's time goes: start-up and loading the level, then the battle's frames (wall ms).
    state.counters["setup_ms"] = setUp / static_cast<double>(state.iterations());
    if (state.range(0) == 0) state.SetLabel("one thread per core: " + std::to_string(WorkerPool::Resolve(0)));
    state.counters["battle_ms"] = battle / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SimMidCampaign)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Arg(0)
    ->Iterations(3)
    // The machine is shared: the median of five runs says more than one run does.
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

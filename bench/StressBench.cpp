#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/Manager.h"
#include "battle/SquadController.h"
#include "platform/engine/Engine.h"
#include "platform/navigation/PathService.h"
#include "scenes/BattleSim.h"
#include "scenes/GameRuntime.h"

namespace {

using namespace sf;

constexpr int kKinds = 14;
constexpr int kLevel = 9;
constexpr size_t kSoldiersASide = 5000;

std::filesystem::path StressAssets() {
    if (const char* dir = std::getenv("SQUADFORGE_ASSETS")) return dir;
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
}

class StressSave {
public:
    StressSave() {
        path_ = std::filesystem::temp_directory_path() / ("squadforge-stress-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
    }
    ~StressSave() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Squads of every kind in turn, packed in rows on one side's half of the field (level 7 has no
// obstacles: x -7.5 ... 7.5, the sides meet at z = 7) until the side has `soldiers`.
void FillSide(Manager& manager, bool player, size_t soldiers) {
    constexpr float kSpacing = 0.6f;
    constexpr int kAcross = 26;
    const Legion& side = player ? manager.legion1 : manager.legion2;
    for (int i = 0; side.troop.size() < soldiers && i < 4000; ++i) {
        const int column = i % kAcross;
        const int row = (i / kAcross) % 24;  // a second round fills the gaps of the first
        const float shift = (i / (kAcross * 24)) % 2 == 0 ? 0 : kSpacing / 2;
        const float x = -7.5f + shift + kSpacing * static_cast<float>(column);
        const float depth = 0.5f + shift + kSpacing * static_cast<float>(row);
        const Vector3 at{x, 0, player ? 7 - depth : 7 + depth};
        SquadController* squad = manager.SpawnSquad((i * 5 + (player ? 0 : 3)) % kKinds, at, kLevel, player);
        if (squad != nullptr) squad->OnStart();
    }
}

// 10,000 soldiers in contact, 5,000 a side of mixed kinds: one battle frame. The argument is the
// crowd's avoidance threads (0: one per core).
void BM_StressFrame(benchmark::State& state) {
    StressSave save;
    GameRuntime::Options options;
    options.assetRoot = StressAssets();
    options.saveDir = save.path();
    options.seed = 3;
    options.systemLanguage = "en";
    std::vector<std::string> errors;
    std::unique_ptr<GameRuntime> runtime = GameRuntime::Create(options, errors);
    std::string why;
    if (!runtime) {
        state.SkipWithError("the game did not start");
        return;
    }
    auto cards = BattleSim::ParseArmy("0_0_1_0_0", runtime->designData(), why);
    if (!cards || !BattleSim::LoadGame(*runtime, 7, cards, why)) {
        state.SkipWithError("the game did not load");
        return;
    }
    const int threads = static_cast<int>(state.range(0));
    PathService* paths = PathService::instance;
    if (paths != nullptr) paths->avoidanceThreads = threads;
    Manager& manager = *runtime->manager();
    FillSide(manager, true, kSoldiersASide);
    FillSide(manager, false, kSoldiersASide);
    const size_t spawned = manager.legion1.troop.size() + manager.legion2.troop.size();
    manager.OnStart();
    runtime->StepFrames(60);  // 1 s: the fight has begun and the front rows strike each other
    const size_t atStart = manager.legion1.troop.size() + manager.legion2.troop.size();
    for (auto _ : state) {
        runtime->StepFrames(1);
    }
    state.counters["soldiers_spawned"] = static_cast<double>(spawned);
    state.counters["soldiers_at_start"] = static_cast<double>(atStart);
    state.counters["soldiers_at_end"] =
        static_cast<double>(manager.legion1.troop.size() + manager.legion2.troop.size());
}
BENCHMARK(BM_StressFrame)->Arg(1)->Arg(0)->Arg(4)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

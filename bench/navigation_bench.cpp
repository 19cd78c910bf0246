#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/navigation/CrowdAgent.h"
#include "platform/navigation/NavObstacle.h"
#include "platform/navigation/PathService.h"
#include "platform/navigation/Seeker.h"

namespace {

using namespace sf;

constexpr float kFrame = 1.f / 60;

// A 20 x 40 field with a barrier strip and two towers, as in a battle.
class Field {
public:
    Field() {
        service = engine.activeScene().CreateGameObject("PathService")->AddComponent<PathService>();
        service->scanOnStart = false;
        AddBox({0, 0.5f, 4.94f}, {10, 1, 1});
        AddBox({-6, 1, 12}, {2, 2, 2});
        AddBox({6, 1, 12}, {2, 2, 2});
    }
    void ScanNow() {
        service->Scan();
        service->WaitForScan();
    }
    void AddBox(Vector3 at, Vector3 size) {
        GameObject* o = engine.activeScene().CreateGameObject("Box");
        o->transform().SetPosition(at);
        o->AddComponent<NavObstacle>()->size = size;
    }

    Engine engine;
    PathService* service = nullptr;
};

void BM_Scan(benchmark::State& state) {
    Field field;
    for (auto _ : state) field.ScanNow();
}
BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond);

void BM_UpdateBarrierStrip(benchmark::State& state) {
    Field field;
    field.ScanNow();
    for (auto _ : state) field.service->UpdateGraphs({0, 0, 4.94f}, {15, 0, 2.2f});
}
BENCHMARK(BM_UpdateBarrierStrip)->Unit(benchmark::kMillisecond);

// Walks toward a goal and turns round on arrival, so the crowd keeps moving.
class Pacer : public ComponentOf<Pacer> {
public:
    CrowdAgent* agent = nullptr;
    Vector3 a, b;
    bool toB = true;

protected:
    void Update() override {
        const Vector3 goal = toB ? b : a;
        if (Vector3::Distance(transform().position(), goal) < 0.5f) toB = !toB;
        agent->SetTarget(goal, 3, 3);
        transform().SetPosition(transform().position() + agent->CalculateMovementDelta(Time::deltaTime()));
    }
};

// Two armies of N bodies in blocks marching through each other, under way.
void FillCrowd(Field& field, int n) {
    const int perRow = 30;
    for (int i = 0; i < n; ++i) {
        const bool player = i % 2 == 0;
        const int k = i / 2;
        const float x = -9 + 0.6f * static_cast<float>(k % perRow);
        const float z = (player ? -17 : 17) + (player ? 0.6f : -0.6f) * static_cast<float>(k / perRow);
        GameObject* o = field.engine.activeScene().CreateGameObject("Soldier");
        o->transform().SetPosition({x, 0, z});
        auto* agent = o->AddComponent<CrowdAgent>();
        auto* pacer = o->AddComponent<Pacer>();
        pacer->agent = agent;
        pacer->a = {x, 0, z};
        pacer->b = {x, 0, -z};
    }
    field.engine.StepFrames(30, kFrame);  // everyone has joined and is under way
}

void CrowdFrames(benchmark::State& state, PathService::CrowdSolver solver, int threads) {
    Field field;
    field.service->crowdSolver = solver;
    field.service->avoidanceThreads = threads;
    field.ScanNow();
    const int n = static_cast<int>(state.range(0));
    FillCrowd(field, n);
    for (auto _ : state) field.engine.Step(kFrame);
    state.SetItemsProcessed(state.iterations() * n);
}

// One frame of the game's crowd, on one thread.
void BM_CrowdFrame(benchmark::State& state) {
    CrowdFrames(state, PathService::CrowdSolver::Own, 1);
}
BENCHMARK(BM_CrowdFrame)->Arg(100)->Arg(400)->Arg(900)->Unit(benchmark::kMillisecond);

// The same with the avoidance on a pool of threads; 250 bodies is a battle's crowd, where the
// hand-off has to be quick to pay.
void BM_CrowdFrameThreads(benchmark::State& state) {
    CrowdFrames(state, PathService::CrowdSolver::Own, static_cast<int>(state.range(1)));
}
BENCHMARK(BM_CrowdFrameThreads)
    ->ArgNames({"bodies", "threads"})
    ->Args({250, 1})
    ->Args({250, 4})
    ->Args({900, 2})
    ->Args({900, 4})
    ->Unit(benchmark::kMillisecond);

// The library's crowd on the same scene: its default sampled avoidance as the game used it, and
// tuned (the cheapest sampling, a 1 m neighbour range).
void BM_StockCrowdFrame(benchmark::State& state) {
    CrowdFrames(state,
                state.range(1) != 0 ? PathService::CrowdSolver::StockTuned : PathService::CrowdSolver::StockDefault, 1);
}
BENCHMARK(BM_StockCrowdFrame)
    ->ArgNames({"bodies", "tuned"})
    ->ArgsProduct({{100, 400, 900}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Searches across the field around the obstacles, all served in one frame.
void BM_PathSearches(benchmark::State& state) {
    Field field;
    field.service->maxIterationsPerFrame = 1 << 30;
    field.ScanNow();
    constexpr int kSeekers = 64;
    std::vector<Seeker*> seekers;
    for (int i = 0; i < kSeekers; ++i) {
        seekers.push_back(field.engine.activeScene().CreateGameObject("S")->AddComponent<Seeker>());
    }
    int failed = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSeekers; ++i) {
            const float x = -9 + 18.f * static_cast<float>(i) / kSeekers;
            seekers[static_cast<std::size_t>(i)]->StartPath({x, 0, -18}, {-x, 0, 18}, [&failed](Path& p) {
                if (p.error) ++failed;
            });
        }
        field.engine.Step(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * kSeekers);
    state.counters["failed"] = failed;
}
BENCHMARK(BM_PathSearches)->Unit(benchmark::kMillisecond);

}  // namespace

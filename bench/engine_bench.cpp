#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"

namespace sf {
namespace {

class Ticker : public ComponentOf<Ticker> {
public:
    int ticks = 0;

protected:
    void Update() override { ++ticks; }
};

class Data : public ComponentOf<Data, Component> {
public:
    float hp = 100;
    float attack = 10;
};

// Frame cost with n behaviours doing a trivial Update (fixed steps and LateUpdate have nobody to call).
void BM_FrameDispatch(benchmark::State& state) {
    Engine engine;
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) engine.activeScene().CreateGameObject("unit")->AddComponent<Ticker>();
    engine.Step(1.f / 60);  // Starts out of the way
    for (auto _ : state) engine.Step(1.f / 60);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameDispatch)->Arg(1000)->Arg(10000);

// Cost per resume: n routines, each waiting for the next frame in a loop.
void BM_CoroutineResume(benchmark::State& state) {
    Engine engine;
    const auto n = static_cast<int>(state.range(0));
    auto* owner = engine.activeScene().CreateGameObject("owner")->AddComponent<Ticker>();
    for (int i = 0; i < n; ++i) {
        owner->StartCoroutine([]() -> Coroutine {
            while (true) co_await NextFrame{};
        }());
    }
    for (auto _ : state) engine.Step(1.f / 60);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CoroutineResume)->Arg(1000)->Arg(10000);

// Timed waits through the heap: n routines each waiting 0.1 s in a loop.
void BM_CoroutineTimedWait(benchmark::State& state) {
    Engine engine;
    const auto n = static_cast<int>(state.range(0));
    auto* owner = engine.activeScene().CreateGameObject("owner")->AddComponent<Ticker>();
    for (int i = 0; i < n; ++i) {
        owner->StartCoroutine([]() -> Coroutine {
            while (true) co_await WaitForSeconds{0.1f};
        }());
    }
    for (auto _ : state) engine.Step(1.f / 60);
    state.SetItemsProcessed(state.iterations() * n / 6);  // each resumes every 6th frame
}
BENCHMARK(BM_CoroutineTimedWait)->Arg(1000);

// Spawn + recycle of a small template (three components and a child), after the first copy exists.
void BM_PoolSpawnRecycle(benchmark::State& state) {
    Engine engine;
    Scene& scene = engine.activeScene();
    GameObject* prefab = scene.CreateTemplate("soldier");
    prefab->AddComponent<Data>();
    prefab->AddComponent<Ticker>();
    prefab->AddComponent<Data>();
    scene.CreateGameObject("model", &prefab->transform())->AddComponent<Data>();
    GameObject* parent = scene.CreateGameObject("troops");
    ObjectPool& pool = engine.pool();
    pool.Recycle(*pool.Spawn(*prefab, &parent->transform()));
    for (auto _ : state) {
        GameObject* copy =
            pool.Spawn(*prefab, Vector3{1, 0, 1}, Quaternion::identity(), &parent->transform());
        pool.Recycle(*copy);
    }
}
BENCHMARK(BM_PoolSpawnRecycle);

// For comparison: a fresh copy each time (what the pool saves), freed at the frame's end.
void BM_InstantiateDestroy(benchmark::State& state) {
    Engine engine;
    Scene& scene = engine.activeScene();
    GameObject* prefab = scene.CreateTemplate("soldier");
    prefab->AddComponent<Data>();
    prefab->AddComponent<Ticker>();
    prefab->AddComponent<Data>();
    scene.CreateGameObject("model", &prefab->transform())->AddComponent<Data>();
    for (auto _ : state) {
        Destroy(*Instantiate(*prefab));
        engine.Step(1.f / 60);
    }
}
BENCHMARK(BM_InstantiateDestroy);

}  // namespace
}  // namespace sf

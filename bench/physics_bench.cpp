/*
 * Times two physics costs on a field of ground and kinematic unit spheres laid out by BuildField:
 * a single downward ray, and a world step with 30 thrown coins. The argument is the number of
 * units.
 */
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace sf;

// A battle-sized field: ground plus one kinematic soldier collider per unit on a grid.
void BuildField(Engine& engine, int units) {
    Scene& scene = engine.activeScene();
    GameObject* ground = scene.CreateGameObject("ground");
    // A box 2 high centred at y = -1 puts the ground's surface at y = 0.
    ground->transform().SetPosition({0, -1, 0});
    ground->AddComponent<BoxCollider>()->size = {200, 2, 200};
    for (int i = 0; i < units; ++i) {
        GameObject* unit = scene.CreateGameObject("unit");
        unit->layer = 8;
        unit->transform().SetPosition(
            {static_cast<float>(i % 30) * 2 - 30, 1, static_cast<float>(i / 30) * 2 - 30});
        unit->AddComponent<Rigidbody>()->isKinematic = true;
        unit->AddComponent<SphereCollider>()->radius = 0.5f;
    }
}

void BM_DownwardRaycast(benchmark::State& state) {
    Engine engine;
    BuildField(engine, static_cast<int>(state.range(0)));
    RaycastHit hit;
    // The units are on layer 8, outside this mask. The ray also starts at x = z = 3, between units
    // that stand on even coordinates.
    int ground = LayerMask::GetMask({0});
    for (auto _ : state) {
        benchmark::DoNotOptimize(Physics::Raycast({3, 1, 3}, {0, -1, 0}, hit, 2, ground));
    }
}
BENCHMARK(BM_DownwardRaycast)->Arg(100)->Arg(400)->Arg(900);

void BM_StepWithCoins(benchmark::State& state) {
    Engine engine;
    PhysicsWorld world(engine);
    // Coins (layer 9) pass through units (layer 8), so no contacts between the two are solved.
    world.IgnoreLayerCollision(9, 8);
    BuildField(engine, static_cast<int>(state.range(0)));
    for (int i = 0; i < 30; ++i) {
        GameObject* coin = engine.activeScene().CreateGameObject("coin");
        coin->layer = 9;
        coin->transform().SetPosition({static_cast<float>(i), 1.5f, 0});
        coin->AddComponent<BoxCollider>()->size = {0.4f, 0.06f, 0.4f};
        coin->AddComponent<Rigidbody>()->AddForce({0.3f, 5, 0.2f}, ForceMode::Impulse);
    }
    // The impulse is given once, before the loop, so successive iterations simulate successive
    // moments of the same throw.
    for (auto _ : state) world.Simulate(0.02f);
}
BENCHMARK(BM_StepWithCoins)->Arg(100)->Arg(400)->Arg(900);

}  // namespace

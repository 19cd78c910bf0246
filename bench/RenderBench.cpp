/*
 * Measures what a crowd of animated figures costs to draw. BM_RenderBattle opens a hidden window,
 * builds a scene of camera, ground and soldiers that share the models from MakeKinds, and draws
 * one frame untimed. Each measured iteration then rewrites the poses, renders the scene and calls
 * Finish. The part order in MakeKinds is a contract with that loop, which addresses limbs by
 * index.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/engine/Engine.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/Renderer.h"

namespace sf {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// Fourteen kinds of eight-part figures, each part its own mesh, as the soldier looks are built.
std::vector<std::shared_ptr<const Model>> MakeKinds() {
    std::vector<std::shared_ptr<const Model>> kinds;
    const char* names[8] = {"root", "body", "head", "armL", "armR", "legL", "legR", "weapon"};
    for (int k = 0; k < 14; ++k) {
        auto model = std::make_shared<Model>();
        float s = 1 + 0.03f * static_cast<float>(k);
        for (int p = 0; p < 8; ++p) {
            ModelPart part;
            part.name = names[p];
            // Head and arms (2, 3, 4) hang from the body; body, legs and weapon hang from the
            // root. A parent's index is lower than its child's, so it is already in the list.
            part.parent = p == 0 ? -1 : (p == 2 || p == 3 || p == 4 ? 1 : 0);
            part.position = {0.1f * static_cast<float>(p % 3) - 0.1f, p == 0 ? 0 : 0.4f, 0};
            part.tinted = p == 1 || p == 3 || p == 4;
            MeshBuilder b(names[p]);
            if (p == 2) {
                b.Sphere(0.18f * s, 4, 6, Color(1, 0.8f, 0.6f));
            } else if (p == 7) {
                b.Cylinder(0.03f, 0.01f, 0.9f * s, 5, Color::gray());
            } else if (p != 0) {
                b.Box(Vector3{0.2f, 0.45f, 0.2f} * s, Color::white());
            }
            // The root is a bare pivot without a mesh, which leaves seven meshes a kind and 98 in
            // all.
            if (p != 0) part.mesh = b.Build();
            model->parts.push_back(part);
        }
        kinds.push_back(model);
    }
    return kinds;
}

void BM_RenderBattle(benchmark::State& state) {
    // Set before the context is created, because SDL reads the driver choice when its video
    // starts; the 1 overwrites a value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    auto context = GraphicsContext::Create(GraphicsContext::Options::Hidden(kWidth, kHeight), error);
    if (!context) {
        state.SkipWithError(("no OpenGL context: " + error).c_str());
        return;
    }
    Renderer renderer(*context);
    Engine engine;
    Screen::SetSize(kWidth, kHeight);
    Scene& scene = engine.activeScene();
    GameObject* eye = scene.CreateGameObject("camera");
    eye->transform().localPosition = {0, 22, -26};
    eye->transform().LookAt({0, 0, 2});
    Camera* camera = eye->AddComponent<Camera>();
    auto* ground = scene.CreateGameObject("ground")->AddComponent<MeshRenderer>();
    ground->mesh = MeshBuilder("ground").Quad(60, 80, Color(0.4f, 0.65f, 0.3f)).Build();
    ground->castShadows = false;

    auto kinds = MakeKinds();
    Material sides[2];
    sides[0].color = Color(0.2f, 0.4f, 1);
    sides[1].color = Color(1, 0.25f, 0.2f);
    const int soldiers = static_cast<int>(state.range(0));
    std::vector<ModelRenderer*> figures;
    for (int i = 0; i < soldiers; ++i) {
        auto* figure = scene.CreateGameObject("soldier")->AddComponent<ModelRenderer>();
        // Rows of 30 along x, 0.8 apart in z: soldier 31 stands at x = 1 - 15 = -14 and z = 0.8 -
        // 10 = -9.2.
        figure->transform().localPosition = {static_cast<float>(i % 30) - 15, 0,
                                             static_cast<float>(i / 30) * 0.8f - 10};
        figure->model = kinds[static_cast<std::size_t>(i) % kinds.size()];
        // The number of kinds is even, so an even kind gets the first colour and an odd one the
        // second.
        figure->material = sides[i % 2];
        figure->ResetPose();
        figures.push_back(figure);
    }
    renderer.RenderScene(camera, kWidth, kHeight);  // uploads and shader set-up out of the way
    renderer.Finish();
    float t = 0;
    auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        t += 1.f / 60;
        for (std::size_t i = 0; i < figures.size(); ++i) {
            // The index shifts the phase by one radian a figure, so the crowd is not in step. Each
            // arm swings with the opposite leg: 3 with 6, 4 with 5.
            float swing = std::sin(t * 8 + static_cast<float>(i)) * 30;
            auto& pose = figures[i]->pose;
            pose[3].rotation = Quaternion::Euler(swing, 0, 0);
            pose[4].rotation = Quaternion::Euler(-swing, 0, 0);
            pose[5].rotation = Quaternion::Euler(-swing, 0, 0);
            pose[6].rotation = Quaternion::Euler(swing, 0, 0);
            // The absolute value lifts the root twice per swing cycle, by 0 to 0.1.
            pose[0].offset = {0, std::fabs(std::sin(t * 8 + static_cast<float>(i))) * 0.1f, 0};
        }
        renderer.RenderScene(camera, kWidth, kHeight);
        renderer.Finish();
    }
    state.counters["drawCalls"] = renderer.stats().drawCalls;
    state.counters["instances"] = renderer.stats().instances;
    state.counters["triangles"] = renderer.stats().triangles;
    std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - started;
    state.counters["msPerFrame"] =
        spent.count() / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}
// With 0 soldiers only the ground is drawn, a base to compare the crowds with. Real time sets the
// iteration count, as CPU time would leave out waiting.
BENCHMARK(BM_RenderBattle)->Arg(0)->Arg(100)->Arg(900)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace sf

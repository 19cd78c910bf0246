/*
 * Checks the hidden context the fixture shares between tests, and how the renderer lets go of GPU
 * copies it no longer needs. The first test asks for a visible window, expects a refusal, then
 * draws with the shared context again. The second reads the cache sizes before a run of
 * short-lived objects, just after it, and once many more frames have gone by. The renderer
 * outlives a single test, so sizes are compared with a starting count, not with zero.
 */
#include <gtest/gtest.h>

#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelRenderer.h"
#include "render/RenderFixture.h"

namespace sf::testing {
namespace {

using Context = RenderTest;

TEST_F(Context, HiddenContextIsLiveAndAVisibleWindowWithoutDisplayIsRefused) {
    EXPECT_EQ(Renderer::Current(), &renderer());
    EXPECT_EQ(context_->videoDriver(), "offscreen");
    EXPECT_FALSE(context_->rendererName().empty());
    EXPECT_EQ(context_->width(), kWidth);
    EXPECT_EQ(context_->height(), kHeight);

    GraphicsContext::Options visible;
    std::string error;
    bool noDisplay = false;
    // The fixture set SDL_VIDEODRIVER to offscreen for the whole process, so a visible window has
    // no display to appear on.
    auto window = GraphicsContext::Create(visible, error, &noDisplay);
    EXPECT_EQ(window, nullptr);
    EXPECT_TRUE(noDisplay);
    EXPECT_NE(error.find("offscreen"), std::string::npos);
    context_->MakeCurrent();
    EXPECT_EQ(renderer().RenderToBitmap(nullptr, 4, 4, nullptr).width, 4);  // the first context still works
}

TEST_F(Context, GpuCopiesOfDroppedMeshesAndPicturesAreFreed) {
    Camera* camera = MakeCamera({0, 5, -5}, {0, 0, 0});
    auto* keeper = scene().CreateGameObject("keeper")->AddComponent<MeshRenderer>();
    keeper->mesh = MeshBuilder("box").Box({1, 1, 1}, Color::white()).Build();
    Render(camera);  // the renderer's own quads and discs, and one mesh that stays
    auto before = renderer().cacheSizes();
    for (int i = 0; i < 50; ++i) {
        GameObject* object = scene().CreateGameObject("temporary");
        auto* box = object->AddComponent<MeshRenderer>();
        box->mesh = MeshBuilder("box").Box({1, 1, 1}, Color::white()).Build();
        box->material.texture = std::make_shared<Bitmap>(2, 2, Color::red());
        auto model = std::make_shared<Model>();
        model->parts.push_back({"p", box->mesh, -1, {}, Quaternion::identity(), {1, 1, 1}, false});
        object->AddComponent<ModelRenderer>()->model = model;
        Render(camera);
        engine_->Destroy(*object);
        engine_->Step(1.f / 60);
    }
    auto grown = renderer().cacheSizes();
    // Proves the cache really grew; otherwise the upper bounds below would hold even if nothing
    // had been cached.
    EXPECT_GE(grown.meshes, before.meshes + 10);
    for (int i = 0; i < 130; ++i) renderer().RenderScene(camera, kWidth, kHeight);
    auto after = renderer().cacheSizes();
    EXPECT_LE(after.meshes, before.meshes);
    EXPECT_LE(after.models, before.models);
    EXPECT_LE(after.textures, before.textures);
}

}  // namespace
}  // namespace sf::testing

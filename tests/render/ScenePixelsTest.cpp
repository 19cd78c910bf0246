/*
 * Draws small scenes and compares chosen pixels with colours known beforehand, or the renderer's
 * counts with the batches expected. A typical test places a camera and objects in the fixture's
 * scene, renders a frame, and asks the camera which pixel a world point falls on. That mapping
 * depends on the Screen size, which has to match the size of the frame. The counts in stats()
 * belong to the latest frame, so they are read right after the render they describe. Several tests
 * end with TakeErrors(), which can catch trouble that the pixels alone would not show.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "render/RenderFixture.h"

namespace sf::testing {
namespace {

// Alpha is not compared. The default tolerance of 0.03 is between seven and eight steps of an
// 8-bit channel, which leaves room for rounding.
void ExpectColor(Color actual, Color expected, float tolerance = 0.03f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

// Adds helpers for placing plain boxes and for reading the frame at a world position instead of at
// hand-counted pixels.
class ScenePixels : public RenderTest {
protected:
    // The mesh is white and the colour comes from the material, so an unlit box shows exactly that
    // colour. Shadows are off to keep extra instances and dark patches out of the tests.
    MeshRenderer* AddBox(Vector3 position, Vector3 size, Color color, bool unlit = true) {
        MeshRenderer* box = scene().CreateGameObject("box")->AddComponent<MeshRenderer>();
        box->transform().localPosition = position;
        box->mesh = MeshBuilder("box").Box(size, Color::white()).Build();
        box->material.color = color;
        box->material.unlit = unlit;
        box->castShadows = false;
        return box;
    }
    // Screen y and bitmap rows both count from the bottom, so no flip is needed. The bounds check
    // uses EXPECT because an ASSERT cannot be used in a function that returns a value.
    Color PixelAt(const Bitmap& frame, const Camera* camera, Vector3 world) {
        Vector3 s = camera->WorldToScreenPoint(world);
        EXPECT_TRUE(s.x >= 0 && s.y >= 0 && s.x < frame.width && s.y < frame.height) << "off the frame";
        return frame.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    Color sky() const { return RenderEnvironment::Current().clearColor; }
};

TEST_F(ScenePixels, BoxInFrontOfTheCameraCoversTheCentreAndSkyTheCorner) {
    Camera* camera = MakeCamera({0, 1, -6}, {0, 1, 0});
    AddBox({0, 1, 0}, {2, 2, 2}, Color::red(), false);

    Bitmap frame = Render(camera);
    Color centre = frame.GetPixel(kWidth / 2, kHeight / 2);
    // This box is lit, so its exact shade depends on the light; the test asks only for a clearly
    // red pixel.
    EXPECT_GT(centre.r, 0.5f);
    EXPECT_LT(centre.g, 0.15f);
    EXPECT_LT(centre.b, 0.15f);
    ExpectColor(frame.GetPixel(0, kHeight - 1), sky(), 0.01f);
    EXPECT_GE(renderer().stats().drawCalls, 1);
}

// A point the camera maps to a pixel is drawn at that pixel, anywhere on the screen.
TEST_F(ScenePixels, ObjectsAppearWhereTheCameraPutsThem) {
    Camera* camera = MakeCamera({3, 8, -7}, {0, 0, 2});
    camera->fieldOfView = 50;
    struct Case {
        Vector3 world;
        Color color;
    };
    const Case cases[] = {{{0, 0, 2}, Color::red()},
                          {{-3, 0.5f, 5}, Color::green()},
                          {{2.5f, -1, 0}, Color::blue()},
                          {{-1, 2, -1}, Color::yellow()},
                          {{1.5f, 0, 6}, Color::magenta()}};
    // Boxes are centred on the probed points and half a unit wide, so a small error in the mapping
    // already lands on the sky or on a neighbour's colour.
    for (const Case& c : cases) AddBox(c.world, {0.5f, 0.5f, 0.5f}, c.color);
    Bitmap frame = Render(camera);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.world.x << "," << c.world.y << "," << c.world.z);
        ExpectColor(PixelAt(frame, camera, c.world), c.color);
    }
}

TEST_F(ScenePixels, ModelPartsTakeTheSideColourOnlyWhereTintedAndFollowThePose) {
    Camera* camera = MakeCamera({0, 0, -10}, {0, 0, 0});
    auto model = std::make_shared<Model>();
    auto cube = MeshBuilder("cube").Box({1, 1, 1}, Color::white()).Build();
    auto green = MeshBuilder("green cube").Box({1, 1, 1}, Color::green()).Build();
    model->parts.push_back({"body", cube, -1, {-1.5f, 0, 0}, Quaternion::identity(), {1, 1, 1}, true});
    model->parts.push_back({"shield", green, -1, {1.5f, 0, 0}, Quaternion::identity(), {1, 1, 1}, false});
    // The third field is the index of the parent part, with -1 for none. The hand hangs on part 1,
    // the shield, so its offset of (0, 2, 0) puts it at (1.5, 2, 0). The last field says whether
    // the part takes the material's colour.
    model->parts.push_back({"hand", cube, 1, {0, 2, 0}, Quaternion::identity(), {1, 1, 1}, false});
    auto* figure = scene().CreateGameObject("figure")->AddComponent<ModelRenderer>();
    figure->model = model;
    figure->material.color = Color::blue();
    figure->material.unlit = true;
    figure->castShadows = false;

    Bitmap rest = Render(camera);
    ExpectColor(PixelAt(rest, camera, {-1.5f, 0, 0}), Color::blue());
    ExpectColor(PixelAt(rest, camera, {1.5f, 0, 0}), Color::green());
    ExpectColor(PixelAt(rest, camera, {1.5f, 2, 0}), Color::white());  // a child of the shield

    figure->ResetPose();
    figure->pose[1].offset = {0, -2.5f, 0};  // the child follows its parent
    Bitmap posed = Render(camera);
    ExpectColor(PixelAt(posed, camera, {1.5f, 0, 0}), sky());
    ExpectColor(PixelAt(posed, camera, {1.5f, -2.5f, 0}), Color::green());
    // The hand keeps its offset of 2 above the shield, which now sits at -2.5, so it is found at
    // -0.5.
    ExpectColor(PixelAt(posed, camera, {1.5f, -0.5f, 0}), Color::white());
}

TEST_F(ScenePixels, RenderersSharingMeshAndMaterialDrawInOneCall) {
    Camera* camera = MakeCamera({0, 30, -30}, {0, 0, 0});
    auto mesh = MeshBuilder("soldier").Box({0.4f, 1, 0.4f}, Color::white()).Build();
    std::vector<MeshRenderer*> all;
    for (int i = 0; i < 500; ++i) {
        auto* r = scene().CreateGameObject("s")->AddComponent<MeshRenderer>();
        // Lays the boxes out in 25 columns, x from -12 to 12, and 20 rows, z from -10 to 9. Index
        // 27, for instance, stands at (-10, 0, -9).
        r->transform().localPosition = {static_cast<float>(i % 25) - 12, 0, static_cast<float>(i / 25) - 10};
        r->mesh = mesh;
        r->castShadows = false;
        r->material.color = i % 2 ? Color::red() : Color::blue();  // colour alone rides in the instance
        all.push_back(r);
    }
    Render(camera);
    EXPECT_EQ(renderer().stats().drawCalls, 1);
    EXPECT_EQ(renderer().stats().instances, 500);
    // A box has six faces of two triangles, so 500 boxes make 6000.
    EXPECT_EQ(renderer().stats().triangles, 500 * 12);

    // Emission, unlike colour, is not carried per instance. The 250 even boxes therefore no longer
    // match the 250 odd ones, and the batch splits in two.
    for (int i = 0; i < 500; i += 2) all[i]->material.emission = Color(0.2f, 0, 0);
    Render(camera);
    EXPECT_EQ(renderer().stats().drawCalls, 2);

    for (MeshRenderer* r : all) r->castShadows = true;  // all blobs together: one more call
    Render(camera);
    EXPECT_EQ(renderer().stats().drawCalls, 3);

    // Disabled and template renderers are not drawn.
    for (int i = 0; i < 500; ++i) all[i]->gameObject().SetActive(i < 10);
    // The template shares the soldiers' mesh and would join their batch if it were drawn, so the
    // instance count below would show it.
    GameObject* prototype = scene().CreateTemplate("prototype");
    prototype->AddComponent<MeshRenderer>()->mesh = mesh;
    Render(camera);
    EXPECT_EQ(renderer().stats().instances, 10 + 10);  // ten soldiers and their ten blobs
}

// Whole figures go in one call per model and material, whatever their parts and side colours.
TEST_F(ScenePixels, FiguresOfOneMaterialDrawInOneCallWhateverTheirModel) {
    Camera* camera = MakeCamera({0, 30, -30}, {0, 0, 0});
    auto model = std::make_shared<Model>();
    for (int p = 0; p < 6; ++p) {
        auto mesh = MeshBuilder("part").Box({0.2f, 0.2f, 0.2f}, Color::white()).Build();
        // Builds a chain: part 0 has parent -1, part 1 has parent 0, and so on. Offsets add up
        // along it, so part 5 sits 5 * 0.2 = 1 above part 0. Even parts take the side colour and
        // odd ones stay white.
        model->parts.push_back(
            {"p", mesh, p - 1, {0, 0.2f, 0}, Quaternion::identity(), {1, 1, 1}, p % 2 == 0});
    }
    // A separate Model object with the same parts and the same shared meshes. The renderer has to
    // treat it as another model although it looks no different.
    auto other = std::make_shared<Model>(*model);
    std::vector<ModelRenderer*> figures;
    for (int i = 0; i < 300; ++i) {
        auto* r = scene().CreateGameObject("s")->AddComponent<ModelRenderer>();
        figures.push_back(r);
        r->transform().localPosition = {static_cast<float>(i % 20) - 10, 0, static_cast<float>(i / 20) - 8};
        r->model = i < 200 ? model : other;
        r->material.color = i % 2 ? Color::red() : Color::blue();
        r->castShadows = false;
    }
    const Bitmap together = Render(camera);
    // With multi-draw, one call covers both models; without it, each model needs a call of its
    // own. The same rule gives 1 or 40 further down.
    EXPECT_EQ(renderer().stats().drawCalls, renderer().multiDraws() ? 1 : 2);
    EXPECT_EQ(renderer().stats().instances, 300 * 6);
    EXPECT_EQ(renderer().stats().triangles, 300 * 6 * 12);
    EXPECT_EQ(renderer().TakeErrors(), 0);
    // Many more models than the shared buffer first holds: it grows and packs mid-frame, and the
    // same shapes still come out the same.
    std::vector<std::shared_ptr<Model>> copies;
    for (int k = 0; k < 40; ++k) copies.push_back(std::make_shared<Model>(*model));
    // Spreads the 300 figures over 40 copies, so the first 20 copies get eight figures and the
    // rest seven. Positions and colours stay as they were, which is what makes the two pictures
    // comparable.
    for (size_t i = 0; i < figures.size(); ++i) figures[i]->model = copies[i % copies.size()];
    // The figures point at the copies by now, so these resets drop the test's own hold on the
    // first two models before the next frame.
    model.reset();
    other.reset();
    const Bitmap again = Render(camera);
    EXPECT_EQ(renderer().stats().drawCalls, renderer().multiDraws() ? 1 : 40);
    EXPECT_EQ(renderer().TakeErrors(), 0);
    // Compares the whole frame byte for byte, so a single part drawn from the wrong place in the
    // buffer would fail the test.
    EXPECT_EQ(again.rgba, together.rgba);
}

TEST_F(ScenePixels, SpritesLieOnTheGroundTintedAndInSortingOrder) {
    // The small z offset keeps the view direction from being exactly parallel to the world's up
    // axis, where looking at a target leaves the roll undefined.
    Camera* camera = MakeCamera({0, 10, -0.01f}, {0, 0, 0});
    // The floor is one unit thick and centred at -0.5, so its top lies at y = 0, in the same plane
    // as the sprites. They must still win over it.
    AddBox({0, -0.5f, 0}, {20, 1, 20}, Color::gray());
    auto* under = scene().CreateGameObject("under")->AddComponent<SpriteRenderer>();
    under->size = {4, 4};
    under->color = Color::yellow();
    under->sortingOrder = 0;
    auto* over = scene().CreateGameObject("over")->AddComponent<SpriteRenderer>();
    over->transform().localPosition = {1, 0, 0};
    over->size = {2, 2};
    over->color = Color::cyan();
    // This sprite covers x from 0 to 2 and the yellow one x from -2 to 2. At x = 1 they overlap,
    // and the higher order must show.
    over->sortingOrder = 1;
    auto half = std::make_shared<Bitmap>(4, 1, Color::white());
    // Columns 2 and 3 become clear. The sprite is 2 wide around x = -3, so -3.5 falls in the
    // opaque half and -2.5 in the clear one.
    half->SetPixel(2, 0, Color::clear());
    half->SetPixel(3, 0, Color::clear());
    auto* textured = scene().CreateGameObject("textured")->AddComponent<SpriteRenderer>();
    textured->transform().localPosition = {-3, 0, 3};
    textured->size = {2, 2};
    textured->sprite = half;
    textured->color = Color::red();

    Bitmap frame = Render(camera);
    ExpectColor(PixelAt(frame, camera, {-1.5f, 0, 0}), Color::yellow());
    ExpectColor(PixelAt(frame, camera, {1, 0, 0}), Color::cyan());
    ExpectColor(PixelAt(frame, camera, {3.5f, 0, -3}), Color::gray());
    ExpectColor(PixelAt(frame, camera, {-3.5f, 0, 3}), Color::red());   // opaque half of the picture
    ExpectColor(PixelAt(frame, camera, {-2.5f, 0, 3}), Color::gray());  // clear half
    EXPECT_EQ(renderer().TakeErrors(), 0);
}

TEST_F(ScenePixels, ParticlesAndTrailsShowTheirColours) {
    Camera* camera = MakeCamera({0, 0, -10}, {0, 0, 0});
    GameObject* emitter = scene().CreateGameObject("sparks");
    emitter->transform().localPosition = {-1.5f, 2, 0};
    auto* sparks = emitter->AddComponent<ParticleSystem>();
    sparks->Clear();
    sparks->burst = 1;
    // No speed keeps the particle at the emitter, and a lifetime of 100 outlasts the 21 steps
    // below, about a third of a second in total.
    sparks->startSpeed = 0;
    sparks->startSize = 1;
    sparks->startColor = Color::red();
    sparks->startLifetime = 100;
    sparks->Play();

    GameObject* shot = scene().CreateGameObject("shot");
    auto* trail = shot->AddComponent<TrailRenderer>();
    trail->time = 100;
    trail->startWidth = trail->endWidth = 0.6f;
    trail->startColor = trail->endColor = Color::green();
    // Moves the shot from x = -2 to x = 2 in steps of 0.2, with an engine step after each move so
    // that the trail can follow. The shot ends at x = 2, so colour found at x = 0 comes from the
    // trail.
    for (int i = 0; i <= 20; ++i) {
        shot->transform().localPosition = {-2 + 0.2f * static_cast<float>(i), -2, 0};
        engine_->Step(1.f / 60);
    }
    Bitmap frame = Render(camera);
    ExpectColor(PixelAt(frame, camera, {-1.5f, 2, 0}), Color::red(), 0.05f);
    ExpectColor(PixelAt(frame, camera, {0, -2, 0}), Color::green(), 0.05f);
    // One unit below the middle of a trail that is 0.6 wide and so reaches only 0.3 to either
    // side.
    ExpectColor(PixelAt(frame, camera, {0, -3, 0}), sky());
    EXPECT_EQ(renderer().TakeErrors(), 0);
}

TEST_F(ScenePixels, OverlayQuadsTakeTheirColourInsideTheClip) {
    DrawList2D list;
    // Corners go round the rectangle from (x0, y0), with texture coordinates to match. A default
    // ClipRect leaves the quad whole, as the second and third quads show.
    auto quad = [&](float x0, float y0, float x1, float y1, Color c, DrawList2D::ClipRect clip = {},
                    std::shared_ptr<const Bitmap> texture = nullptr) {
        list.AddQuad({{x0, y0}, {0, 0}, c}, {{x1, y0}, {1, 0}, c}, {{x1, y1}, {1, 1}, c},
                     {{x0, y1}, {0, 1}, c}, texture, clip);
    };
    quad(10, 10, 40, 40, Color::red(), {20, 20, 100, 100});
    quad(50, 10, 80, 40, Color(0, 0, 1, 0.5f));
    auto texture = std::make_shared<Bitmap>(1, 1, Color::green());
    quad(10, 60, 40, 90, Color::white(), {}, texture);
    // Neighbouring quads here differ in clip or texture, so they cannot be merged into one run.
    ASSERT_EQ(list.runs().size(), 3u);

    // Without a camera there is no scene to draw, and the overlay lies directly on the clear
    // colour.
    Bitmap frame = Render(nullptr, &list);
    ExpectColor(frame.GetPixel(15, 15), sky());  // clipped away
    ExpectColor(frame.GetPixel(30, 30), Color::red());
    // An alpha of 0.5 mixes the quad and what lies behind it in equal parts.
    ExpectColor(frame.GetPixel(65, 25), (sky() + Color::blue()) * 0.5f);
    ExpectColor(frame.GetPixel(25, 75), Color::green());

    // The GPU copy follows the bitmap's version, not its pixels.
    auto& pixels = const_cast<Bitmap&>(*texture);
    pixels.Fill(Color::magenta());
    ExpectColor(Render(nullptr, &list).GetPixel(25, 75), Color::green());
    // Code that edits pixels has to raise the version as well, or the old picture goes on being
    // drawn, as the green result above shows.
    ++pixels.version;
    ExpectColor(Render(nullptr, &list).GetPixel(25, 75), Color::magenta());
    EXPECT_EQ(renderer().TakeErrors(), 0);
}

// Large pictures are drawn through a target one band of rows high: every band must show its own
// rows of the one picture, figures, meshes and the clipped interface included.
TEST_F(ScenePixels, APictureTallerThanABandIsDrawnWholeBandByBand) {
    constexpr int kWide = 512, kTall = 400;
    // 400 rows in bands of 64 make six full bands and a last one of 16 rows.
    ASSERT_EQ(Renderer::BandRows(kWide, kTall), 64);  // several bands
    // The fixture set the Screen to its own small size. Without this change the camera would map
    // points for a 96 by 128 frame and the probes would read the wrong pixels.
    Screen::SetSize(kWide, kTall);
    Camera* camera = MakeCamera({0, 0, -10}, {0, 0, 0});
    AddBox({3, 0, 0}, {0.4f, 20, 0.4f}, Color::yellow());  // a pole through every band
    auto model = std::make_shared<Model>();
    auto cube = MeshBuilder("cube").Box({0.8f, 0.8f, 0.8f}, Color::white()).Build();
    auto green = MeshBuilder("green cube").Box({0.8f, 0.8f, 0.8f}, Color::green()).Build();
    for (int i = 0; i < 7; ++i) {
        const bool tinted = i % 2 == 0;
        model->parts.push_back({"part", tinted ? cube : green, -1, {0, static_cast<float>(i - 3), 0},
                                Quaternion::identity(), {1, 1, 1}, tinted});
    }
    auto* figure = scene().CreateGameObject("figure")->AddComponent<ModelRenderer>();
    figure->model = model;
    figure->material.color = Color::blue();
    figure->material.unlit = true;
    figure->castShadows = false;
    // Small figures, each in a band or two of its own: a band sends only the figures it may show.
    auto small = std::make_shared<Model>();
    small->parts.push_back({"body", cube, -1, {}, Quaternion::identity(), {0.5f, 0.5f, 0.5f}, true});
    // One sits just below the seam at row 192 and reaches over it.
    const Vector3 onSeam = camera->ScreenToWorldPoint({100, 188, 10});
    const float heights[] = {-3.6f, -1.9f, -0.2f, 1.5f, 3.4f};
    std::vector<Vector3> places{onSeam};
    for (float y : heights) places.push_back({-3, y, 0});
    for (Vector3 place : places) {
        auto* one = scene().CreateGameObject("small figure")->AddComponent<ModelRenderer>();
        one->transform().localPosition = place;
        one->model = small;
        one->material.color = Color::cyan();
        one->material.unlit = true;
        one->castShadows = false;
    }
    DrawList2D list;
    const Color red = Color::red();
    // The rectangle is x, y, width and height, so rows 150 to 250 remain of a quad that runs from
    // 100 to 300. The rows probed below lie close to both ends: 151 and 248 inside, 148 and 252
    // outside.
    const DrawList2D::ClipRect clip{0, 150, 60, 100};
    list.AddQuad({{10, 100}, {}, red}, {{50, 100}, {}, red}, {{50, 300}, {}, red}, {{10, 300}, {}, red}, nullptr,
                 clip);
    // A second picture in the same draw takes texture unit 1, where the figures' matrices live.
    const Color white = Color::white();
    auto magenta = std::make_shared<Bitmap>(1, 1, Color::magenta());
    list.AddQuad({{52, 160}, {}, white}, {{58, 160}, {}, white}, {{58, 170}, {}, white}, {{52, 170}, {}, white},
                 magenta, clip);

    const Bitmap frame = renderer().RenderToBitmap(camera, kWide, kTall, &list);
    ASSERT_EQ(frame.height, kTall);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        ExpectColor(PixelAt(frame, camera, {0, static_cast<float>(i - 3), 0}),
                    i % 2 == 0 ? Color::blue() : Color::green());
    }
    for (float y : heights) ExpectColor(PixelAt(frame, camera, {-3, y, 0}), Color::cyan());
    // Row 193 belongs to the band above the figure's centre, so the figure has to be sent to both
    // bands.
    ExpectColor(frame.GetPixel(100, 193), Color::cyan());
    for (float y : {-3.9f, -2.2f, -0.5f, 0.5f, 2.2f, 3.9f}) {
        ExpectColor(PixelAt(frame, camera, {3, y, 0}), Color::yellow());
    }
    // Bands of 64 rows: 191 and 192 lie on either side of a seam.
    for (int row : {151, 191, 192, 248}) ExpectColor(frame.GetPixel(30, row), red);
    for (int row : {120, 148, 252, 290}) ExpectColor(frame.GetPixel(30, row), sky());  // clipped away
    ExpectColor(frame.GetPixel(55, 165), Color::magenta());
    EXPECT_EQ(renderer().stats().drawCalls, 3);  // counted once, not once per band
    // One pole, seven parts of the large figure and six small figures of one part each. A figure
    // that reaches into two bands still counts once.
    EXPECT_EQ(renderer().stats().instances, 1 + 7 + 6);
    EXPECT_EQ(renderer().TakeErrors(), 0);
}

TEST(RendererBands, SmallPicturesAreOneBandAndLargeOnesBandsOfWholeTiles) {
    struct Case {
        int width, height, rows;
    };
    // A 256 by 256 picture takes two bands of 128 and a 540 by 960 one fifteen of 64. At 8192 wide
    // the band is still 64 rows, so 100 rows need a second, partly filled band; 40 rows fit in one
    // band of their own height.
    const Case cases[] = {{96, 128, 128},   {256, 256, 128}, {540, 960, 64},
                          {1080, 1920, 64}, {8192, 100, 64}, {16, 40, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        EXPECT_EQ(Renderer::BandRows(c.width, c.height), c.rows);
    }
}

TEST_F(ScenePixels, RenderedBitmapSavesAsReadablePng) {
    Camera* camera = MakeCamera({0, 1, -6}, {0, 1, 0});
    AddBox({0, 1, 0}, {2, 2, 2}, Color::red());
    Bitmap frame = renderer().RenderToBitmap(camera, 40, 30, nullptr, Color::clear(), false);
    ASSERT_EQ(frame.width, 40);
    EXPECT_EQ(frame.GetPixel(0, 0).a, 0);  // no sky asked for: transparent around the figure

    // The process id keeps test runs that go on at the same time from writing to the same file.
    auto path = std::filesystem::temp_directory_path() / ("render_test_" + std::to_string(getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(frame.SavePng(path, error)) << error;
    Bitmap loaded;
    ASSERT_TRUE(Bitmap::LoadPng(path, loaded, error)) << error;
    std::filesystem::remove(path);
    ASSERT_EQ(loaded.width, 40);
    ASSERT_EQ(loaded.height, 30);
    // PNG is lossless, so the bytes must match exactly, alpha included.
    EXPECT_EQ(loaded.rgba, frame.rgba);  // bottom row stays bottom
    ExpectColor(loaded.GetPixel(20, 15), Color::red());

    EXPECT_FALSE(frame.SavePng("/nonexistent-dir/x.png", error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
    // An empty bitmap has no pixels to write and is refused, although the path itself worked a
    // moment ago.
    EXPECT_FALSE(Bitmap().SavePng(path, error));
    EXPECT_FALSE(Bitmap::LoadPng("/nonexistent-dir/x.png", loaded, error));
}

}  // namespace
}  // namespace sf::testing

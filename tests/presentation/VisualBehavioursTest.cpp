/*
 * Tests four small visual components: a frame time label, a spinner, a scrolling texture and a
 * canvas that adapts to the screen. Each test adds the component to a fresh object, steps frames
 * of a sixtieth of a second and compares the result with a value worked out by hand. The time
 * scale and the screen size are shared state, so the tests that change them also check which
 * components follow game time and which do not.
 */
#include <gtest/gtest.h>

#include "platform/camera/Screen.h"
#include "platform/engine/EngineFixture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/CanvasScaler.h"
#include "presentation/MoveMobile.h"
#include "presentation/Rotate.h"
#include "presentation/ScrollTexture.h"
#include "presentation/ShowFps.h"

namespace sf::test {
namespace {

class VisualBehavioursTest : public EngineTest {
protected:
    // The screen size is static and would carry over into later tests, so it is put back here.
    ~VisualBehavioursTest() override { Screen::SetSize(1080, 1920); }
    GameObject* Object(const char* name) { return scene().CreateGameObject(name); }
};

TEST_F(VisualBehavioursTest, FrameTimeLabelReadsMillisecondsAndRate) {
    EXPECT_EQ(ShowFps::FormatText(1.f / 60), "16.7 ms (60 fps)");
    EXPECT_EQ(ShowFps::FormatText(0.05f), "50.0 ms (20 fps)");
    // Before any frame there is no rate to divide by.
    EXPECT_EQ(ShowFps::FormatText(0), "0.0 ms (0 fps)");
    // Both results fit two percent of the argument with the fraction dropped: 21.6 gives 21 and
    // 19.2 gives 19.
    EXPECT_EQ(ShowFps::FontSize(1080), 21);
    EXPECT_EQ(ShowFps::FontSize(960), 19);
}

TEST_F(VisualBehavioursTest, FrameTimeSmoothsUnscaledTimeAndKeepsCountingWhilePaused) {
    auto* fps = Object("Fps")->AddComponent<ShowFps>();
    EXPECT_EQ(engine.targetFrameRate, 60);
    Frames(1);
    const float afterOne = fps->deltaTime;
    // Each frame moves the value a tenth of the way to the real frame time, starting from 0. After
    // 200 more frames the remaining gap is far below the tolerance.
    EXPECT_NEAR(afterOne, 0.1f * kFrame, 1e-6f);

    Time::SetTimeScale(0);
    Frames(200);
    EXPECT_NEAR(fps->deltaTime, kFrame, 1e-5f);
    EXPECT_EQ(fps->text(), "16.7 ms (60 fps)");
}

TEST_F(VisualBehavioursTest, RotateTurnsAHundredDegreesPerSecondOfGameTime) {
    struct Case {
        float timeScale;
        float expectedY;
    };
    // At 100 degrees a second, 0.3 s gives 30 degrees. A time scale of 1.5 gives 45, and a scale
    // of 0 gives none.
    for (const Case& c : {Case{1, 30}, Case{1.5f, 45}, Case{0, 0}}) {
        SCOPED_TRACE(c.timeScale);
        GameObject* spinner = Object("Spinner");
        spinner->transform().SetEulerAngles(Vector3(10, 0, 0));
        auto* rotate = spinner->AddComponent<Rotate>();
        Time::SetTimeScale(c.timeScale);
        Frames(18);  // 0.3 s of real time; Start takes the angles in the first
        Time::SetTimeScale(1);
        EXPECT_NEAR(rotate->angle.y, c.expectedY, 1e-3f);
        EXPECT_NEAR(rotate->angle.x, 10, 1e-3f);
        // Compares the direction the object faces, which checks the transform itself and not only
        // the angle field.
        const Vector3 turned = spinner->transform().rotation() * Vector3::forward();
        const Vector3 wanted = Quaternion::Euler(Vector3(10, c.expectedY, 0)) * Vector3::forward();
        EXPECT_NEAR(Vector3::Distance(turned, wanted), 0, 1e-4f);
    }
}

TEST_F(VisualBehavioursTest, ScrollTextureOffsetIsGameTimeTimesSpeed) {
    GameObject* water = Object("Water");
    auto* rend = water->AddComponent<MeshRenderer>();
    auto* scroll = water->AddComponent<ScrollTexture>();
    scroll->scrollX = 0.5f;
    scroll->scrollY = -2;
    Frames(30);
    // The test never assigns this field, so the component must have found the renderer on its own
    // object.
    EXPECT_EQ(scroll->rend, rend);
    const float t = Time::time();
    // The offset comes from the total time, not from added steps: at 0.5 s it would be 0.25 across
    // and -1 down.
    EXPECT_NEAR(rend->material.textureOffset.x, t * 0.5f, 1e-5f);
    EXPECT_NEAR(rend->material.textureOffset.y, t * -2, 1e-5f);
}

TEST_F(VisualBehavioursTest, MoveMobileMatchesHeightOnlyOnScreensWiderThanSixteenByNine) {
    struct Case {
        int width, height;
        float match;
    };
    // 2400x1080 is about 2.22 and so wider than 16:9. 1920x1080 is exactly 16:9 and must still
    // count as not wider.
    for (const Case& c : {Case{2400, 1080, 1}, Case{1920, 1080, 0}, Case{1080, 1920, 0}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::SetSize(c.width, c.height);
        GameObject* canvas = Object("Canvas");
        // Kept inactive while it is put together, so the component wakes only once the scaler and
        // its starting value are in place.
        canvas->SetActive(false);
        auto* scaler = canvas->AddComponent<CanvasScaler>();
        // Neither expected result is 0.5, so a component that wrote nothing would fail in every
        // case.
        scaler->matchWidthOrHeight = 0.5f;
        auto* mover = canvas->AddComponent<MoveMobile>();
        canvas->SetActive(true);
        EXPECT_EQ(scaler->matchWidthOrHeight, c.match);
        EXPECT_EQ(mover->width, static_cast<float>(c.width));

        // Not looked at again when the screen turns.
        Screen::SetSize(c.height, c.width);
        Frames(1);
        EXPECT_EQ(scaler->matchWidthOrHeight, c.match);
    }
}

}  // namespace
}  // namespace sf::test

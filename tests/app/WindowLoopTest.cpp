/*
 * Drives the window game's loop in-process: a hidden window supplies the renderer, a runtime built
 * on it supplies the engine, and a view draws the game. The loop tests attach the view and advance
 * the engine with Frame, which draws, or RunUnseen, which does not; the battle test sets up a
 * BattleWatch and steps the runtime instead. Screen size, time and the SDL driver variables are
 * process-wide, so a change made in one test can reach the next. The last test opens no window and
 * checks how sound starts.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <sstream>

#include "app/BattleWatch.h"
#include "app/WindowSession.h"
#include "battle/Manager.h"
#include "platform/audio/AudioBackend.h"
#include "platform/camera/Screen.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/ShowFps.h"
#include "scenes/BattleSim.h"
#include "scenes/GameRuntime.h"
#include "scenes/GameView.h"
#include "scenes/LoadingManager.h"
#include "support/ScratchDir.h"

namespace sf {
namespace {

constexpr int kMaxFrames = 900;

// The window game's real-time loop on a hidden off-screen window of 540 x 960.
class WindowLoopTest : public ::testing::Test {
protected:
    WindowLoopTest() {
        // Set before the window opens, because SDL picks its drivers when its subsystems start.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        GraphicsContext::Options options;
        options.visible = false;
        options.forceOffscreen = true;
        std::string message;
        window = WindowSession::Open(options, message);
        EXPECT_NE(window, nullptr) << message;
        // ASSERT macros cannot be used in a constructor, so a failure here is recorded and leaves
        // runtime null. Each test therefore begins with ASSERT_TRUE(runtime), which covers window
        // and view too: the runtime is made only with a window, and the view only with a runtime.
        if (!window) return;
        GameRuntime::Options game;
        game.assetRoot = SQUADFORGE_ASSET_DIR;
        game.saveDir = save.path();
        game.seed = 2;
        game.systemLanguage = "en";
        game.renderer = &window->renderer();
        std::vector<std::string> errors;
        runtime = GameRuntime::Create(game, errors);
        EXPECT_NE(runtime, nullptr) << (errors.empty() ? "" : errors.front());
        if (runtime) view.emplace(window->renderer());
    }
    ~WindowLoopTest() override {
        // View and runtime were given the window's renderer, so they go first; window is a member
        // and is destroyed after this body. The screen size is static and one test shrinks it to
        // 270 x 480, so it is set again for whatever runs next.
        view.reset();
        runtime.reset();
        Screen::SetSize(1080, 1920);
    }

    testing::ScratchDir save;
    std::unique_ptr<WindowSession> window;
    std::unique_ptr<GameRuntime> runtime;
    std::optional<GameView> view;
};

TEST_F(WindowLoopTest, AReadyLoadRunsUnseenAndTheFirstFrameDrawnIsTheOverview) {
    ASSERT_TRUE(runtime);
    window->Attach(*view);
    Engine& engine = runtime->engine();
    // Kept only to compare addresses; it is not dereferenced after the switch, when the loading
    // scene may be gone.
    const Scene* loading = &engine.activeScene();
    // A budget no real load needs on a loaded machine: the wait must end at the switch, not the budget.
    const bool switched =
        window->RunUnseen(engine, [&] { return &engine.activeScene() != loading; }, std::chrono::seconds(30));
    ASSERT_TRUE(switched);
    EXPECT_EQ(window->framesDrawn(), 0);
    EXPECT_EQ(engine.activeScene().FindObjectOfType<LoadingManager>(), nullptr);
    window->Frame(engine);
    EXPECT_TRUE(GameView::NoticeWanted());
    EXPECT_EQ(window->framesDrawn(), 1);
}

TEST_F(WindowLoopTest, AnUnseenRunEndsAtItsBudget) {
    ASSERT_TRUE(runtime);
    window->Attach(*view);
    // The condition never holds, so only the 30 ms budget can end the run, and false reports that.
    EXPECT_FALSE(window->RunUnseen(runtime->engine(), [] { return false; }, std::chrono::milliseconds(30)));
    EXPECT_EQ(window->framesDrawn(), 0);
}

TEST_F(WindowLoopTest, LoadingScreenThenOverviewWithItsNoticeAndTheFrameTimeOnF3) {
    ASSERT_TRUE(runtime);
    window->Attach(*view);
    window->Frame(runtime->engine());
    auto* loader = runtime->engine().activeScene().FindObjectOfType<LoadingManager>();
    ASSERT_NE(loader, nullptr);
    ASSERT_NE(loader->loadingImg, nullptr);
    EXPECT_EQ(loader->loadingImg->fillAmount, 0);
    EXPECT_FALSE(view->overlay().runs().empty());  // the loading screen is drawn

    int frames = 0;
    while (!GameView::NoticeWanted() && frames++ < kMaxFrames) window->Frame(runtime->engine());
    ASSERT_TRUE(GameView::NoticeWanted());
    // The loop adds one to frames for each frame it draws, and the extra 1 is the frame drawn
    // before it. Had the bound ended the loop, frames would be one too high, but the assertion
    // above rules that out.
    EXPECT_EQ(window->framesDrawn(), frames + 1);

    EXPECT_FALSE(view->frameTimeShown());
    window->events().onKey(WindowKey::F3);
    EXPECT_TRUE(view->frameTimeShown());
    for (int i = 0; i < 3; ++i) window->Frame(runtime->engine());
    auto* fps = runtime->engine().persistentScene().FindObjectOfType<ShowFps>();
    ASSERT_NE(fps, nullptr);
    EXPECT_NE(fps->label->text.find(" fps)"), std::string::npos) << fps->label->text;
    EXPECT_EQ(fps->label->fontSize, 2 * ShowFps::FontSize(960)) << "canvas units at half scale";
}

TEST_F(WindowLoopTest, ASmallWindowKeepsTheInterfaceOnScreen) {
    ASSERT_TRUE(runtime);
    window->Attach(*view);
    while (!GameView::NoticeWanted() && runtime->engine().clock().frameCount < kMaxFrames) {
        window->Frame(runtime->engine());
    }
    Screen::SetSize(270, 480);
    view->Draw(270, 480);
    // With no runs the loop below would pass without checking a vertex. It allows 2 pixels beyond
    // each edge of the 270 x 480 window.
    ASSERT_FALSE(view->overlay().runs().empty());
    for (const DrawList2D::Run& run : view->overlay().runs()) {
        for (const Vertex2D& v : run.vertices) {
            EXPECT_GE(v.position.x, -2);
            EXPECT_LE(v.position.x, 272);
            EXPECT_GE(v.position.y, -2);
            EXPECT_LE(v.position.y, 482);
        }
    }
}

TEST_F(WindowLoopTest, WatchedBattleTakesTheSpeedKeysAndRunsOnHeadlessWhenClosed) {
    ASSERT_TRUE(runtime);
    std::ostringstream err;
    BattleWatch watch(*window, *view, *runtime, err);
    std::string why;
    ASSERT_TRUE(BattleSim::LoadGame(*runtime, 2, std::nullopt, why)) << why;
    runtime->manager()->OnStart();
    runtime->StepFrames(3);

    window->events().onKey(WindowKey::Space);
    EXPECT_EQ(Time::timeScale(), 0);
    const double paused = Time::timeAsDouble();
    runtime->StepFrames(5);
    // At scale 0 a frame adds nothing to game time, so the two doubles can be compared exactly.
    EXPECT_EQ(Time::timeAsDouble(), paused);
    window->events().onKey(WindowKey::Space);
    window->events().onKey(WindowKey::Digit2);
    EXPECT_EQ(Time::timeScale(), 2);
    window->events().onKey(WindowKey::Space);  // paused again when the window goes

    // The result stays up over the field for its seconds of real time, the battle paused or not.
    const double shownFrom = Time::unscaledTime();
    watch.ShowResult("win");
    EXPECT_EQ(watch.lastResult().text, "Victory");
    EXPECT_GT(watch.lastResult().frames, 10);
    // Measured in unscaled time, since game time stands still during the pause.
    EXPECT_GE(Time::unscaledTime() - shownFrom, BattleWatch::kResultSeconds);

    const int drawn = window->framesDrawn();
    window->events().RequestQuit();
    runtime->StepFrames(10);
    EXPECT_EQ(window->framesDrawn(), drawn);
    // No frame was stepped between the resume and the second pause, so game time still stood at
    // paused when the window closed. Moving past it shows that the headless run is not held by a
    // pause nobody could lift any more.
    EXPECT_GT(Time::timeAsDouble(), paused);
    EXPECT_NE(err.str().find("window was closed"), std::string::npos);

    watch.ShowResult("lose");  // the window is gone: no wait
    EXPECT_EQ(watch.lastResult().text, "Defeat");
    EXPECT_EQ(watch.lastResult().frames, 0);
    EXPECT_EQ(window->framesDrawn(), drawn);
}

}  // namespace
}  // namespace sf

namespace sf {
namespace {

// The window game's sound: a device that opens gets synthesised clips; one that does not leaves the
// game silent with one log line.
TEST(WindowGameSoundTest, OpensTheDeviceOrRunsSilentWithOneLine) {
    struct Case {
        const char* driver;
        bool sounding;
    };
    for (const Case& c : {Case{"dummy", true}, Case{"no-such-driver", false}}) {
        SCOPED_TRACE(c.driver);
        // The device is opened inside Create, so both the driver name and the log capture have to
        // be in place before that call.
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        testing::ScratchDir save;
        testing::LogCapture log;
        GameRuntime::Options game;
        game.assetRoot = SQUADFORGE_ASSET_DIR;
        game.saveDir = save.path();
        game.seed = 1;
        game.sound = true;
        std::vector<std::string> errors;
        std::unique_ptr<GameRuntime> runtime = GameRuntime::Create(game, errors);
        ASSERT_NE(runtime, nullptr) << (errors.empty() ? "" : errors.front());
        EXPECT_EQ(runtime->audio() != nullptr, c.sounding);
        // In the silent case audio() is null while Current() still refers to a backend, so the
        // addresses differ.
        EXPECT_EQ(&AudioBackend::Current() == runtime->audio(), c.sounding);
        int silentLines = 0;
        for (const std::string& line : log.lines)
            silentLines += line.find("runs silent") != std::string::npos;
        EXPECT_EQ(silentLines, c.sounding ? 0 : 1);
        runtime->StepFrames(2);
    }
    // The second case leaves a driver name in the environment that cannot be opened; later tests
    // in this process would inherit it.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace sf

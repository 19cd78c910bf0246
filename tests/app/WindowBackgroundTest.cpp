/*
 * Drives the game in an off-screen SDL window and checks what minimising, restoring and losing
 * focus do to drawing, sound and game time. The fixture opens the window, starts the runtime on
 * its renderer and runs frames until the overview wants its notice; a test then queues events with
 * Send and calls Frame, which handles them. Results are read from the recorded audio lines, the
 * drawn-frame count, the global clock and `heard`, where the hidden and shown callbacks leave
 * their words in order.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

#include "app/WindowSession.h"
#include "battle/Manager.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/camera/Screen.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "scenes/GameRuntime.h"
#include "scenes/GameView.h"
#include "support/ScratchDir.h"
#include "ui/PauseGameUI.h"
#include "ui/UIManager.h"

namespace sf {
namespace {

// Bounds the waiting loops, so a screen or battle that never comes fails a check instead of
// hanging the test.
constexpr int kMaxFrames = 900;

// The window game on a hidden off-screen window, its sound recorded, driven to the overview; then
// the desktop's window events are pushed into the window's own event queue.
class WindowBackgroundTest : public ::testing::Test {
protected:
    WindowBackgroundTest() {
        // SDL reads this when its video part starts, so it has to be set before the window opens.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        previous = AudioBackend::Install(&audio);
        GraphicsContext::Options options;
        options.visible = false;
        options.forceOffscreen = true;
        std::string message;
        window = WindowSession::Open(options, message);
        EXPECT_NE(window, nullptr) << message;
        // A constructor cannot use ASSERT, so it records the failure and returns early; each test
        // therefore begins by asserting `runtime`.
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
        if (!runtime) return;
        view.emplace(window->renderer());
        window->Attach(*view);
        window->onHidden = [this] { heard += "hidden "; };
        window->onShown = [this] { heard += "shown "; };
        while (!GameView::NoticeWanted() && runtime->engine().clock().frameCount < kMaxFrames) {
            window->Frame(runtime->engine());
        }
    }
    ~WindowBackgroundTest() override {
        // Torn down in reverse order, as the view and runtime use the window's renderer. The
        // earlier audio backend goes back in before the recorder, a member, is destroyed.
        view.reset();
        runtime.reset();
        window.reset();
        AudioBackend::Install(previous);
        Screen::SetSize(1080, 1920);
    }

    void Send(SDL_WindowEventID what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window->context().windowId();
        e.window.event = static_cast<Uint8>(what);
        // SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a
        // negative number on error.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    bool Heard(const std::string& line) {
        const std::vector<std::string> lines = audio.Lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.rfind(line, 0) == 0; });
    }

    RecordingAudioBackend audio;
    AudioBackend* previous = nullptr;
    testing::ScratchDir save;
    std::unique_ptr<WindowSession> window;
    std::unique_ptr<GameRuntime> runtime;
    std::optional<GameView> view;
    std::string heard;
};

TEST_F(WindowBackgroundTest, MinimisedHoldsTheMusicAndDrawsNothingUntilItComesBack) {
    ASSERT_TRUE(runtime);
    ASSERT_TRUE(GameView::NoticeWanted());
    ASSERT_TRUE(Heard("play ")) << "the overview's music plays";
    audio.Clear();

    Send(SDL_WINDOWEVENT_MINIMIZED);
    Send(SDL_WINDOWEVENT_HIDDEN);
    const int drawn = window->framesDrawn();
    for (int i = 0; i < 3; ++i) window->Frame(runtime->engine());
    // Two events and three frames must still report the hiding once.
    EXPECT_EQ(heard, "hidden ");
    EXPECT_EQ(window->framesDrawn(), drawn);
    EXPECT_TRUE(Heard("pause ")) << ::testing::PrintToString(audio.Lines());
    EXPECT_FALSE(Heard("resume "));

    Send(SDL_WINDOWEVENT_RESTORED);
    window->Frame(runtime->engine());
    EXPECT_EQ(heard, "hidden shown ");
    EXPECT_EQ(window->framesDrawn(), drawn + 1);
    EXPECT_TRUE(Heard("resume ")) << ::testing::PrintToString(audio.Lines());
}

TEST_F(WindowBackgroundTest, MinimisedInABattlePausesItAsThePauseButtonAndThePanelGreetsTheReturn) {
    ASSERT_TRUE(runtime);
    ASSERT_NE(UIManager::instance, nullptr);
    UIManager::instance->PressedFightBtn();
    for (int i = 0; i < kMaxFrames && !Manager::instance->isFighting; ++i) window->Frame(runtime->engine());
    ASSERT_TRUE(Manager::instance->isFighting);
    GameObject* panel = UIManager::instance->pausePanel;
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(panel->activeSelf());
    // Forgets earlier sounds, so the pause found below comes from the minimise.
    audio.Clear();

    Send(SDL_WINDOWEVENT_MINIMIZED);
    window->Frame(runtime->engine());
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(Heard("pause ")) << ::testing::PrintToString(audio.Lines());
    const double paused = Time::timeAsDouble();
    for (int i = 0; i < 5; ++i) window->Frame(runtime->engine());
    // Exact equality holds for these doubles because at a time scale of 0 each frame adds nothing.
    EXPECT_EQ(Time::timeAsDouble(), paused);

    Send(SDL_WINDOWEVENT_RESTORED);
    for (int i = 0; i < 3; ++i) window->Frame(runtime->engine());
    EXPECT_EQ(heard, "hidden shown ");
    EXPECT_TRUE(panel->activeSelf()) << "the pause panel greets the player";
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_FALSE(Heard("resume ")) << "the music waits for the panel's resume";

    // A second minimise while paused changes nothing; the panel's resume plays on.
    Send(SDL_WINDOWEVENT_MINIMIZED);
    // Both events wait in the queue for the one Frame below.
    Send(SDL_WINDOWEVENT_RESTORED);
    window->Frame(runtime->engine());
    EXPECT_TRUE(panel->activeSelf());
    ASSERT_NE(PauseGameUI::Instance(), nullptr);
    PauseGameUI::Instance()->OnResumePressed();
    // Checked without another frame, so the resume has to take effect within the call.
    EXPECT_GT(Time::timeScale(), 0);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(WindowBackgroundTest, LosingFocusPlaysOn) {
    ASSERT_TRUE(runtime);
    audio.Clear();
    Send(SDL_WINDOWEVENT_FOCUS_LOST);
    const int drawn = window->framesDrawn();
    window->Frame(runtime->engine());
    // Neither callback may fire: a window without focus can still be in view, so drawing and music
    // carry on.
    EXPECT_EQ(heard, "");
    EXPECT_EQ(window->framesDrawn(), drawn + 1);
    EXPECT_FALSE(Heard("pause "));
}

}  // namespace
}  // namespace sf

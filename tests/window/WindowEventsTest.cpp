/*
 * Feeds made-up SDL events through WindowEvents and checks what comes out as touches, mouse state,
 * key callbacks, screen size and quit requests. Events wait in SDL's queue until Pump reads them;
 * pointer input then goes through SdlEventSource and can be read from Input after the next engine
 * frame. Keys, resizes and quits take effect during Pump itself, so those tests run no frame. The
 * queue and the Screen size are shared by the whole process, so the fixture clears the one and
 * puts the other back. The frame pacing sums at the end need no window.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

#include "platform/camera/Screen.h"
#include "platform/engine/EngineFixture.h"
#include "platform/input/Input.h"
#include "platform/render/GraphicsContext.h"
#include "platform/window/FramePacer.h"
#include "platform/window/SdlEventSource.h"
#include "platform/window/WindowEvents.h"

namespace sf::test {
namespace {

// SDL's queue on the offscreen driver, with a 540 x 960 screen; events are pushed as a device
// would report them and read back through Input one frame later.
class WindowEventsTest : public EngineTest {
protected:
    WindowEventsTest() {
        // SDL picks its video driver while the subsystem starts, so the variable must be set
        // before that.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // Drops what start-up or an earlier test left in the queue, which Pump would otherwise
        // read as this test's input.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Screen::SetSize(540, 960);
        events.onKey = [this](WindowKey key) { keys.push_back(key); };
        events.onResize = [this](int w, int h) { resized = {w, h}; };
    }
    ~WindowEventsTest() override {
        // Screen is static and outlives the fixture, so later tests would otherwise inherit 540 x
        // 960.
        Screen::SetSize(1080, 1920);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // SDL copies the event into its queue and returns 1 when it was added; 0 means a filter
    // dropped it. A failed ASSERT leaves only this helper, and the calling test runs on.
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    // Motion and button events keep their fields in different members of the SDL_Event union, so
    // the type decides which one is filled. Positions count from the top left, as SDL reports
    // them.
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.which = which;
        }
        Push(e);
    }
    // SDL gives finger positions as fractions of the window from its top left, not as pixels.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    void Key(SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        Push(e);
    }
    // Pumps and lets Input take what came.
    void Frame() {
        // Pump must come before the frame: Input takes over only what has already left SDL's
        // queue.
        events.Pump();
        Frames(1);
    }

    // Declared before events, which keeps a pointer to it, so it is built first and destroyed
    // last.
    SdlEventSource source;
    WindowEvents events{nullptr, &source};
    std::vector<WindowKey> keys;
    std::pair<int, int> resized{0, 0};
};

TEST_F(WindowEventsTest, MouseIsTheFirstTouchAndThePrimaryButtonFromTheBottomLeft) {
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    Touch touch = Input::GetTouch(0);
    EXPECT_EQ(touch.fingerId, Input::kMouseFingerId);
    EXPECT_EQ(touch.phase, TouchPhase::Began);
    // SDL counts y downwards and Input upwards: 960 - 200 = 760.
    EXPECT_EQ(touch.position, Vector2(100, 760));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));

    Mouse(SDL_MOUSEMOTION, 130, 180);
    Frame();
    touch = Input::GetTouch(0);
    EXPECT_EQ(touch.phase, TouchPhase::Moved);
    // Moving up the window from 200 to 180 gives a positive step of 20, because y is flipped.
    EXPECT_EQ(touch.deltaPosition, Vector2(30, 20));
    EXPECT_EQ(Input::mousePosition(), Vector3(130, 780, 0));

    Mouse(SDL_MOUSEBUTTONUP, 130, 180);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(WindowEventsTest, FingersKeepTheirIdsAndTheMouseCopiesOfTouchesAreDropped) {
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 3, 0.1f, 0.9f);
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID);  // SDL's echo of finger 7
    Frame();
    // Two touches, not three: the mouse event marked SDL_TOUCH_MOUSEID repeats a finger that is
    // already counted.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    // 0.5 * 540 = 270 across, and (1 - 0.25) * 960 = 720 up from the bottom.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(270, 720));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 3);
    EXPECT_NEAR(Input::GetTouch(1).position.y, 96, 1e-3f);

    Finger(SDL_FINGERMOTION, 7, 0.6f, 0.25f);
    Finger(SDL_FINGERUP, 3, 0.1f, 0.9f);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_NEAR(Input::GetTouch(0).position.x, 324, 1e-3f);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);

    // An id that would pose as the mouse stays a finger.
    EXPECT_GE(SdlEventSource::FingerIdOf(-1), 0);
}

TEST_F(WindowEventsTest, WheelScrollsAndAFlippedWheelIsTurnedBack) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 1;
    Push(e);
    Frame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 1));

    // Only the direction changes and y stays 1, so the sign of the result must come from the
    // flipped flag.
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Push(e);
    Frame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, -1));
}

TEST_F(WindowEventsTest, ResizeReachesTheScreen) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // For a size change SDL puts the new width in data1 and the new height in data2.
    e.window.data1 = 270;
    e.window.data2 = 480;
    Push(e);
    events.Pump();
    EXPECT_EQ(Screen::width(), 270);
    EXPECT_EQ(Screen::height(), 480);
    EXPECT_EQ(resized, std::make_pair(270, 480));
}

TEST_F(WindowEventsTest, KeysReachTheGameOncePerPressAndEscapeOrCloseQuits) {
    Key(SDLK_F3);
    Key(SDLK_SPACE);
    Key(SDLK_SPACE, true);  // held: repeats are not presses
    Key(SDLK_2);
    Key(SDLK_a);
    events.Pump();
    EXPECT_EQ(keys,
              (std::vector<WindowKey>{WindowKey::F3, WindowKey::Space, WindowKey::Digit2, WindowKey::Other}));
    EXPECT_FALSE(events.quitRequested());

    Key(SDLK_ESCAPE);
    events.Pump();
    EXPECT_TRUE(events.quitRequested());

    // A second object is needed because events has already been asked to quit. It also shows that
    // closing works without an event source.
    WindowEvents closing(nullptr, nullptr);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    closing.Pump();
    EXPECT_TRUE(closing.quitRequested());
}

TEST_F(WindowEventsTest, F11TogglesFullScreen) {
    GraphicsContext::Options options;
    options.visible = false;
    options.forceOffscreen = true;
    std::string error;
    std::unique_ptr<GraphicsContext> context = GraphicsContext::Create(options, error);
    ASSERT_NE(context, nullptr) << error;
    WindowEvents window(context.get(), nullptr);
    // Creating a window queues events of its own, which are cleared so that Pump meets just the
    // key press.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Compared with the starting state rather than a fixed value, so the test holds whichever mode
    // the context opens in.
    const bool before = context->fullscreen();
    Key(SDLK_F11);
    window.Pump();
    EXPECT_NE(context->fullscreen(), before);
    Key(SDLK_F11);
    window.Pump();
    EXPECT_EQ(context->fullscreen(), before);
}

TEST_F(WindowEventsTest, MouseInWindowPointsBecomesDrawablePixelsOnADenseScreen) {
    GraphicsContext::Options options;
    options.visible = false;
    options.forceOffscreen = true;
    std::string error;
    std::unique_ptr<GraphicsContext> context = GraphicsContext::Create(options, error);
    ASSERT_NE(context, nullptr) << error;
    // Must follow the window's creation: a size event left in the queue would make Pump overwrite
    // the Screen size set next.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Screen::SetSize(1080, 1920);  // twice the 540 x 960 points of the window
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    // Neither events nor source was given this context, so the id in the event is what ties the
    // click to the window.
    e.button.windowID = context->windowId();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 200;
    Push(e);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // The scale is 1080 / 540 = 2, so x becomes 200. The y of 200 becomes 400 from the top, which
    // is 1920 - 400 = 1520 from the bottom.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(200, 1520));
}

// At 60 frames a second a frame lasts 16.67 ms, so 4 ms of work leave 12.67 ms to sleep. A frame
// that took 20 ms leaves 0, not a negative time. Steps are held between a lower bound above zero
// and kMaxFrameSeconds, and 0.016 passes unchanged.
TEST(FramePacerTest, SleepsTheRestOfTheFrameAndClampsLongFrames) {
    EXPECT_NEAR(FramePacer::RemainingSeconds(0.004, 60), 1.0 / 60 - 0.004, 1e-12);
    EXPECT_EQ(FramePacer::RemainingSeconds(0.02, 60), 0);
    EXPECT_EQ(FramePacer::RemainingSeconds(0.001, -1), 0);  // no target: as fast as it goes
    EXPECT_EQ(FramePacer::StepSeconds(2.5), FramePacer::kMaxFrameSeconds);
    EXPECT_GT(FramePacer::StepSeconds(0), 0);
    EXPECT_EQ(FramePacer::StepSeconds(0.016), 0.016);
}

}  // namespace
}  // namespace sf::test

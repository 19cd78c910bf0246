/*
 * Checks that WindowEvents turns SDL's window reports into single hidden and shown callbacks. Each
 * callback appends a word to heard, so one string records both how many calls came and in what
 * order. Reports wait in SDL's queue until Pump, and hidden() tells the state left afterwards.
 * Only a change of state is announced, whether the reports arrive in one Pump or over several.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/window/WindowEvents.h"

namespace sf::test {
namespace {

// Window events pushed into SDL's queue as the desktop would send them.
class WindowVisibilityTest : public ::testing::Test {
protected:
    WindowVisibilityTest() {
        // Read by SDL when the video subsystem starts, so it has to be set first.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        events.onHidden = [this] { heard += "hidden "; };
        events.onShown = [this] { heard += "shown "; };
    }
    ~WindowVisibilityTest() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    void Window(SDL_WindowEventID what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        // SDL stores the window event's kind in a single byte, hence the cast from the enum.
        e.window.event = static_cast<Uint8>(what);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    WindowEvents events{nullptr, nullptr};
    std::string heard;
};

TEST_F(WindowVisibilityTest, MinimisedOrHiddenIsHeardOnceAndSoIsTheReturn) {
    struct Case {
        const char* what;
        std::vector<SDL_WindowEventID> sent;
        const char* heard;
        bool hiddenAfter;
    };
    // SDL may send several reports for one change. Shown, exposed and restored after a hide give a
    // single "shown ", and a restore with no hide before it gives none. Losing focus does not
    // count as hiding.
    const Case cases[] = {
        {"minimised and back", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, "hidden shown ", false},
        {"both reports of one minimise",
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN},
         "hidden ",
         true},
        {"hidden, then shown and exposed",
         {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_RESTORED},
         "hidden shown ",
         false},
        {"back maximised", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED}, "hidden shown ", false},
        {"focus goes elsewhere: plays on", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_LEAVE}, "", false},
        {"restored from maximised, never hidden",
         {SDL_WINDOWEVENT_MAXIMIZED, SDL_WINDOWEVENT_RESTORED},
         "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heard.clear();
        // A new object starts out visible, so a case that ended hidden does not leak into the
        // next. The assignment also replaces the callbacks, which is why they are set again.
        events = WindowEvents(nullptr, nullptr);
        events.onHidden = [this] { heard += "hidden "; };
        events.onShown = [this] { heard += "shown "; };
        // The whole series is queued before the single Pump, so repeats must be folded within one
        // pass.
        for (SDL_WindowEventID what : c.sent) Window(what);
        events.Pump();
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(events.hidden(), c.hiddenAfter);
        EXPECT_FALSE(events.quitRequested());
    }
}

// Spreads the reports over several Pumps. The second report of the same hide and the Pump with an
// empty queue must both add nothing, so the state has to be remembered between calls.
TEST_F(WindowVisibilityTest, EachFrameHearsOnlyWhatChanged) {
    Window(SDL_WINDOWEVENT_MINIMIZED);
    events.Pump();
    Window(SDL_WINDOWEVENT_HIDDEN);
    events.Pump();
    events.Pump();
    EXPECT_EQ(heard, "hidden ");
    Window(SDL_WINDOWEVENT_RESTORED);
    events.Pump();
    EXPECT_EQ(heard, "hidden shown ");
    EXPECT_FALSE(events.hidden());
}

}  // namespace
}  // namespace sf::test

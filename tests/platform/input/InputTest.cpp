/*
 * Checks how injected presses, moves and wheel turns show up in the state that game code polls,
 * and how scripted input is timed and parsed. Tests queue events on the injector, run frames, then
 * read touches, buttons and pointer through Input's static functions; an event becomes visible
 * with the next frame, not when it is injected. Fingers and the mouse feed the same touch list and
 * the same primary button. A script plays its steps during the frames that pass, and its parser is
 * tested separately without an engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/EngineFixture.h"
#include "platform/input/Input.h"
#include "platform/input/InputInjector.h"
#include "platform/input/InputScript.h"

namespace sf::test {
namespace {

class InputTest : public EngineTest {
protected:
    InputInjector inject;

    // The index is a place in the current touch list, not a finger id: finger 3 is at index 0 when
    // it is alone.
    static TouchPhase PhaseOf(int index) { return Input::GetTouch(index).phase; }
    // Button 0 as (held, pressed this frame, released this frame).
    static std::string Primary() {
        // Folding the three flags into one string lets a single comparison also prove that the
        // other two are off, for example HD- in the frame of a press.
        return std::string(Input::GetMouseButton(0) ? "H" : "-") +
               (Input::GetMouseButtonDown(0) ? "D" : "-") + (Input::GetMouseButtonUp(0) ? "U" : "-");
    }
};

TEST_F(InputTest, FingerGoesThroughItsPhasesFrameByFrame) {
    EXPECT_EQ(Input::touchCount(), 0);
    inject.Press(3, {100, 200});
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(PhaseOf(0), TouchPhase::Began);
    EXPECT_EQ(Primary(), "HD-");

    // With no new event the finger stays listed but turns Stationary, and the pressed flag drops
    // after its one frame.
    Frames(1);
    EXPECT_EQ(PhaseOf(0), TouchPhase::Stationary);
    EXPECT_EQ(Primary(), "H--");

    inject.Move(3, {110, 230});
    Frames(1);
    EXPECT_EQ(PhaseOf(0), TouchPhase::Moved);
    // The delta is the way moved since the previous frame: (110 - 100, 230 - 200).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, 30));
    EXPECT_EQ(Input::mousePosition(), Vector3(110, 230, 0));

    inject.Release(3);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);  // listed in its Ended frame
    EXPECT_EQ(PhaseOf(0), TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(110, 230));
    EXPECT_EQ(Primary(), "--U");

    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Primary(), "---");
    // The pointer stays where the finger lifted.
    EXPECT_EQ(Input::mousePosition(), Vector3(110, 230, 0));
}

// Polling code sees one state per frame, so three events of one finger queued together are spread
// over three frames in their order. Were they merged, the quick tap would be lost.
TEST_F(InputTest, TapBetweenTwoFramesIsSeenAsPressThenRelease) {
    inject.Press(0, {50, 50});
    inject.Release(0);
    inject.Press(0, {60, 60});  // and the same finger again
    Frames(1);
    EXPECT_EQ(PhaseOf(0), TouchPhase::Began);
    EXPECT_EQ(Primary(), "HD-");
    Frames(1);
    EXPECT_EQ(PhaseOf(0), TouchPhase::Ended);
    EXPECT_EQ(Primary(), "--U");
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(PhaseOf(0), TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(60, 60));
}

// Touch code can tell a cancel from a lift by the phase, yet the primary button still reports a
// release, so code that waits for the button to come up is not left hanging.
TEST_F(InputTest, CancelEndsATouchWithoutItBeingEnded) {
    inject.Press(1, {10, 10});
    Frames(1);
    inject.Cancel(1);
    Frames(1);
    EXPECT_EQ(PhaseOf(0), TouchPhase::Canceled);
    EXPECT_EQ(Primary(), "--U");
}

TEST_F(InputTest, MouseIsTheFirstTouchAndOtherButtonsAreOnlyButtons) {
    inject.MouseMove({300, 400});
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);  // hovering is no touch
    EXPECT_EQ(Input::mousePosition(), Vector3(300, 400, 0));

    inject.MouseDown(0, {300, 400});
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, Input::kMouseFingerId);
    EXPECT_EQ(Primary(), "HD-");

    inject.MouseMove({320, 380});
    Frames(1);
    EXPECT_EQ(PhaseOf(0), TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, -20));

    inject.MouseUp(0);
    // Button 1 goes down in the same frame in which the left button's touch ends. It must not
    // create a touch of its own, so the list is empty one frame later while the button is still
    // held.
    inject.MouseDown(1, {320, 380});
    Frames(1);
    EXPECT_EQ(PhaseOf(0), TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(320, 380));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    inject.MouseUp(1);
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    // An index out of range reads as not held.
    EXPECT_FALSE(Input::GetMouseButton(7));  // no such button
}

// Fingers are listed by age. Finger 5 keeps index 0 through its Ended frame; only after that does
// finger 9 move up to index 0 and the pointer jump to it. The primary button acts as one button
// held by any finger: pressed with the first, released with the last.
TEST_F(InputTest, PrimaryButtonSpansAllFingersAndThePointerFollowsTheOldest) {
    inject.Press(5, {100, 100});
    Frames(1);
    inject.Press(9, {400, 100});
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 9);
    EXPECT_EQ(Primary(), "H--");  // no second press

    inject.Release(5);
    Frames(1);
    EXPECT_EQ(Primary(), "H--");  // still a finger down
    EXPECT_EQ(PhaseOf(0), TouchPhase::Ended);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 9);
    EXPECT_EQ(Input::mousePosition(), Vector3(400, 100, 0));

    inject.Release(9);
    Frames(1);
    EXPECT_EQ(Primary(), "--U");
}

// Wheel events queued before a frame are summed, 1 + 2 = 3, and the sum goes back to zero with the
// next frame.
TEST_F(InputTest, WheelCountsForOneFrame) {
    inject.Wheel({0, 1});
    inject.Wheel({0, 2});
    Frames(1);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 3));
    Frames(1);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
}

TEST_F(InputTest, BadTouchIndexIsLoggedNotACrash) {
    // A bad index yields a default touch, with finger id 0, besides the log line.
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_TRUE(LoggedContaining("no touch at index 0"));
}

TEST_F(InputTest, PointerOverInterfaceAsksTheTestWithTheFingerAndItsPlace) {
    EXPECT_FALSE(Input::IsPointerOverUI(Input::kMouseFingerId));  // no test yet
    std::vector<std::pair<int, Vector2>> asked;
    // The callback records its arguments, so the test can check later which queries reached it and
    // with what position.
    Input::SetPointerOverUITest([&](int finger, Vector2 at) {
        asked.emplace_back(finger, at);
        return at.y < 200;  // a bottom bar
    });
    inject.Press(2, {500, 150});
    Frames(1);
    EXPECT_TRUE(Input::IsPointerOverUI(2));
    EXPECT_FALSE(Input::IsPointerOverUI(4));  // not down: not asked
    inject.Release(2);
    inject.MouseMove({10, 900});
    // The second frame lets finger 2 drop out of the list after its Ended frame.
    Frames(2);
    EXPECT_FALSE(Input::IsPointerOverUI(Input::kMouseFingerId));
    // Four queries led to two calls: the first came before a test was set, and finger 4 was not
    // down.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::make_pair(2, Vector2(500, 150)));
    EXPECT_EQ(asked[1], std::make_pair(Input::kMouseFingerId, Vector2(10, 900)));
}

// --- Scripts ---

class InputScriptTest : public EngineTest {};

TEST_F(InputScriptTest, StepsLandOnTimeAndGlidesMoveEveryFrame) {
    // 60 frames a second: frame 1 reads at 0 s, frame n at (n - 1) / 60 s.
    InputScript script({InputStep::Down(0, {100, 100}), InputStep::Wait(0.5f),
                        InputStep::Move(0, {400, 100}, 0.3f), InputStep::Up(0), InputStep::Wait(1),
                        InputStep::Wheel({0, -1})});
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frames(29);  // 0.483 s: still waiting
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 100));
    Frames(1);  // 0.5 s: the glide starts where the finger is
    EXPECT_NEAR(Input::GetTouch(0).position.x, 100, 0.1f);
    Frames(9);  // 0.65 s: halfway
    // Frame 40 reads at 39 / 60 = 0.65 s, half of the 0.3 s glide, so x is 100 + 300 / 2.
    EXPECT_NEAR(Input::GetTouch(0).position.x, 250, 0.1f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    Frames(9);  // 0.8 s: there, and up in the same read
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(400, 100));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(script.done());
    // Waits add up exactly: the wheel comes at 1.8 s.
    Frames(59);
    // Frame 108 reads at 107 / 60 = 1.783 s, just before the wheel step is due.
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
    Frames(1);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, -1));
    EXPECT_TRUE(script.done());
}

TEST_F(InputScriptTest, ScriptTimeIsRealTime) {
    Time::SetTimeScale(0);  // paused game
    InputScript script({InputStep::Wait(0.25f), InputStep::Down(1, {5, 5})});
    // Frame 16 reads at 15 / 60 = 0.25 s, the first one at which the wait is over. With scaled
    // time the script would never get there.
    Frames(16);
    EXPECT_EQ(Input::touchCount(), 1);
}

TEST(InputScriptParse, ReadsEveryKindOfStep) {
    std::string error;
    // Parse returns the steps, or an empty result with the reason in error.
    auto steps = InputScript::Parse(Json::parse(R"([
        {"op": "down", "at": [10, 20]},
        {"op": "move", "finger": 2, "to": [30, 40], "seconds": 0.5},
        {"op": "up", "finger": 2},
        {"op": "wheel", "delta": [0, 1.5]},
        {"op": "wait", "seconds": 1}
    ])"),
                                    error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 5u);
    EXPECT_EQ((*steps)[0].kind, InputStep::Kind::Down);
    // The finger is left out in this step and defaults to 0.
    EXPECT_EQ((*steps)[0].fingerId, 0);
    EXPECT_EQ((*steps)[0].position, Vector2(10, 20));
    EXPECT_EQ((*steps)[1].fingerId, 2);
    EXPECT_FLOAT_EQ((*steps)[1].seconds, 0.5f);
    EXPECT_EQ((*steps)[2].kind, InputStep::Kind::Up);
    // The wheel step has no field of its own for the delta; it travels in position.
    EXPECT_EQ((*steps)[3].position, Vector2(0, 1.5f));
    EXPECT_FLOAT_EQ((*steps)[4].seconds, 1);
}

// The texts are valid JSON, so the refusal has to come from the step checks. Step numbers count
// from 0, and a good step before a bad one must not shift the blame. The huge values are numbers
// too, but 1e300 does not fit a float and 99999999999 does not fit a 32-bit int.
TEST(InputScriptParse, RejectsMalformedStepsNamingThem) {
    struct Case {
        const char* json;
        const char* problem;
    };
    const Case cases[] = {
        {R"({"op": "down"})", "must be an array"},
        {R"([{"op": "down"}])", "step 0: needs \"at\""},
        {R"([{"op": "wait", "seconds": 1}, {"op": "jump"}])", "step 1: unknown op \"jump\""},
        {R"([{"op": "down", "at": [1]}])", "\"at\" must be two numbers"},
        {R"([{"op": "down", "at": ["1", 2]}])", "\"at\" must be two numbers"},
        {R"([{"op": "move", "to": [1, 2], "seconds": -1}])", "\"seconds\" must be a number of 0 or more"},
        {R"([{"op": "move", "to": [1, 1e300]}])", "\"to\" must be two numbers"},
        {R"([{"op": "wait"}])", "needs \"seconds\""},
        {R"([{"op": "up", "finger": 1.5}])", "\"finger\" must be a whole number"},
        {R"([{"op": "up", "finger": 99999999999}])", "\"finger\" must be a whole number"},
        {R"([7])", "must be an object with an \"op\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(Json::parse(c.json), error)) << c.json;
        // Looks for a part of the message, so the wording around it may change.
        EXPECT_NE(error.find(c.problem), std::string::npos) << c.json << " -> " << error;
    }
}

}  // namespace
}  // namespace sf::test

/*
 * Drives ScriptPlayer against a small made-up screen instead of the whole game, so each step's
 * timing and touches can be checked frame by frame. Play parses a script and hands it to a player
 * whose frame hook advances the fixture, then calls the test's own onFrame. Results are read from
 * the click counter, from a component that records pointer events, and from the error stream.
 * Clock and scene carry on from one Play to the next within a test, and several tests rely on
 * that.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/ScriptPlayer.h"
#include "app/VisibleObjects.h"
#include "platform/camera/Camera.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/input/KeyInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"
#include "ui/UiFixture.h"

namespace sf::test {
namespace {

// Notes the pointer events it gets, with the game time of each.
class Pad : public ComponentOf<Pad>,
            public IPointerDownHandler,
            public IPointerUpHandler,
            public IBeginDragHandler,
            public IDragHandler,
            public IEndDragHandler {
public:
    void OnPointerDown(PointerEventData& d) override { Note("down", d); }
    void OnPointerUp(PointerEventData& d) override { Note("up", d); }
    void OnBeginDrag(PointerEventData& d) override { Note("begin", d); }
    void OnDrag(PointerEventData& d) override { Note("drag", d); }
    void OnEndDrag(PointerEventData& d) override { Note("end", d); }

    // Not parallel to times: a run of equal events is one entry here but one time for each event
    // there.
    std::vector<std::string> events;
    std::vector<double> times;
    Vector2 last;

private:
    void Note(const char* what, PointerEventData& d) {
        // Thirty drags in a row leave a single "drag" in events, so a test can compare the order
        // of events without knowing the number of frames.
        if (events.empty() || events.back() != what) events.emplace_back(what);
        times.push_back(Time::timeAsDouble());
        last = d.position;
    }
};

// A 1080 x 1920 screen (canvas scale 1) with an event system, a few named objects, and a player
// stepping fixed frames.
class ScriptPlayerTest : public UiTest {
protected:
    // The button covers x 100 to 300 and y 100 to 200, so its centre is (200, 150). It is also the
    // one named object visible at the start, which is why the failure messages below list it
    // alone.
    ScriptPlayerTest() {
        MakeEventSystem();
        root = RootOf(MakeCanvas());
        fight = PlaceImage("UIManager.PressedFightBtn", root, {100, 100, 200, 100})->gameObject().AddComponent<Button>();
        fight->onClick.AddListener([this] { ++clicks; });
    }

    // Parses and plays a script to its end and returns the player's result code. A parse error is
    // reported as a test failure.
    int Play(const char* script) {
        std::string error;
        auto steps = PlayScript::Parse(Json::parse(script), error);
        EXPECT_TRUE(steps) << error;
        ScriptPlayer::Hooks hooks;
        // The player gets its frames through this hook alone. onFrame runs after the frame, so it
        // sees the state that frame left behind.
        hooks.stepFrame = [this] {
            Frames(1);
            if (onFrame) onFrame();
        };
        ScriptPlayer player(hooks);
        // Emptied for each call, so a check on err sees the messages of the latest script only.
        err.str("");
        return player.Play(*steps, err);
    }

    RectTransform* root = nullptr;
    Button* fight = nullptr;
    int clicks = 0;
    // Left empty by tests that do not need to look at, or change, something between frames.
    std::function<void()> onFrame;
    std::ostringstream err;
};

TEST_F(ScriptPlayerTest, ATapByNameClicksTheButtonOnceAtItsCentre) {
    EXPECT_EQ(Play(R"([{"op": "tap", "on": "UIManager.PressedFightBtn"}])"), ScriptPlayer::kDone) << err.str();
    EXPECT_EQ(clicks, 1);
    // 100 + 200 / 2 = 200 across and 100 + 100 / 2 = 150 up.
    EXPECT_EQ(VisibleObjects::TouchPoint(fight->gameObject()), Vector2(200, 150));
    // A tap by screen point lands the same way.
    EXPECT_EQ(Play(R"([{"op": "tap", "at": [110, 190]}])"), ScriptPlayer::kDone);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ScriptPlayerTest, ATapOnWhatIsNotVisibleFailsAndTouchesNothing) {
    // Every way an object can be out of sight; each case hides a fresh one under its own holder.
    struct Case {
        const char* why;
        // Gets both objects, since some cases act on the target itself and others on its parent.
        std::function<void(GameObject& target, GameObject& holder)> hide;
    };
    const Case cases[] = {
        {"inactive", [](GameObject& o, GameObject&) { o.SetActive(false); }},
        {"parent inactive", [](GameObject&, GameObject& holder) { holder.SetActive(false); }},
        {"faded out", [](GameObject&, GameObject& holder) { holder.AddComponent<CanvasGroup>()->alpha = 0; }},
        {"scaled to nothing", [](GameObject& o, GameObject&) { o.transform().localScale = Vector3(0, 1, 1); }},
        {"off the screen",
         [](GameObject& o, GameObject&) { o.GetComponent<RectTransform>()->anchoredPosition = {5000, 0}; }},
        {"masked out",
         [](GameObject& o, GameObject& holder) {
             // The holder is 1000 high, so a target moved to 1200 is outside the mask but still on
             // the 1920 high screen. That leaves the mask as the thing that hides it.
             holder.AddComponent<RectMask2D>();
             o.GetComponent<RectTransform>()->anchoredPosition = {0, 1200};
         }},
        {"transparent", [](GameObject& o, GameObject&) { o.GetComponent<Image>()->color.a = 0; }},
        {"outside any canvas", [](GameObject& o, GameObject&) { o.transform().SetParent(nullptr, false); }},
        {"not there at all", [](GameObject& o, GameObject&) { o.name = "Other"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        RectTransform* holder = Place("Holder", root, {0, 0, 1000, 1000});
        Image* target = PlaceImage("target", holder, {0, 0, 300, 300});
        Pad* pad = target->gameObject().AddComponent<Pad>();
        // Shows that the target can be found before it is hidden, so the failure below comes from
        // the hiding and not from the setup.
        EXPECT_TRUE(VisibleObjects::Find("target"));
        c.hide(target->gameObject(), holder->gameObject());

        const int frame = Time::frameCount();
        EXPECT_EQ(Play(R"([{"op": "tap", "on": "target"}])"), ScriptPlayer::kStepFailed);
        // The same frame number means the tap failed at once, without letting the game run on.
        EXPECT_EQ(Time::frameCount(), frame);
        EXPECT_TRUE(pad->events.empty());
        EXPECT_EQ(err.str(),
                  "play: step 0 (tap): \"target\" is not visible; visible: UIManager.PressedFightBtn\n");
        // Destroyed separately from the holder, because one case takes the target out from under
        // it. The next round builds a new pair with the same names.
        Destroy(target->gameObject());
        Destroy(holder->gameObject());
        Frames(1);
    }
}

TEST_F(ScriptPlayerTest, ATapIfShownSkipsWhatIsNotThereAndTapsWhatIs) {
    const int frame = Time::frameCount();
    EXPECT_EQ(Play(R"([{"op": "tap", "on": "advertClose", "ifShown": true}])"), ScriptPlayer::kDone) << err.str();
    // A skipped tap takes no frame, so an optional step does not shift the timing of what follows.
    EXPECT_EQ(Time::frameCount(), frame);
    EXPECT_EQ(Play(R"([{"op": "tap", "on": "UIManager.PressedFightBtn", "ifShown": true}])"), ScriptPlayer::kDone);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScriptPlayerTest, HoldKeepsTheFingerDownForItsGameSeconds) {
    Pad* pad = PlaceImage("pad", root, {500, 500, 200, 200})->gameObject().AddComponent<Pad>();
    Time::SetTimeScale(1.5f);  // game seconds, not frames
    EXPECT_EQ(Play(R"([{"op": "hold", "on": "pad", "seconds": 1.5}])"), ScriptPlayer::kDone) << err.str();
    ASSERT_EQ(pad->events, (std::vector<std::string>{"down", "up"}));
    // At time scale 1.5 one frame of 1/60 s is 0.025 game seconds. The finger can lift only on a
    // frame, so the hold may miss 1.5 by one such step.
    EXPECT_NEAR(pad->times.back() - pad->times.front(), 1.5, 1.5 / 60 + 1e-6);
}

TEST_F(ScriptPlayerTest, ADragMovesFrameByFrameFromOneTargetToTheOther) {
    Pad* pad = PlaceImage("pad", root, {0, 500, 1080, 800})->gameObject().AddComponent<Pad>();
    EXPECT_EQ(Play(R"([{"op": "drag", "from": {"on": "pad"}, "to": {"at": [100, 600]}, "seconds": 0.5}])"),
              ScriptPlayer::kDone)
        << err.str();
    // The finger's release is reported before the end of the drag. Every move is folded into the
    // one "drag" here, while times keeps an entry for each.
    EXPECT_EQ(pad->events, (std::vector<std::string>{"down", "begin", "drag", "up", "end"}));
    // About one move a frame over half a second, ending on the end point.
    EXPECT_GE(pad->times.size(), 30u);
    EXPECT_EQ(pad->last, Vector2(100, 600));
}

TEST_F(ScriptPlayerTest, ADragWithAHoldKeepsStillThatLongThenMovesForItsSeconds) {
    Pad* pad = PlaceImage("pad", root, {0, 500, 1080, 800})->gameObject().AddComponent<Pad>();
    std::vector<std::pair<double, Vector2>> moves;  // game time and where the finger is, while it is down
    onFrame = [&] {
        // Read from the input itself, because the pad hears only of events and would not show
        // where a resting finger is in each frame.
        if (Input::touchCount() > 0) moves.emplace_back(Time::timeAsDouble(), Input::GetTouch(0).position);
    };
    EXPECT_EQ(Play(R"([{"op": "drag", "from": {"at": [500, 900]}, "to": {"at": [100, 600]}, "hold": 0.5,
                        "seconds": 0.25}])"),
              ScriptPlayer::kDone)
        << err.str();
    EXPECT_EQ(pad->events, (std::vector<std::string>{"down", "begin", "drag", "up", "end"}));
    ASSERT_FALSE(moves.empty());
    const double down = moves.front().first;
    // The first frame in which the finger has left its start point marks the end of the hold.
    auto firstMove = std::find_if(moves.begin(), moves.end(), [](const auto& m) { return m.second != Vector2(500, 900); });
    ASSERT_NE(firstMove, moves.end());
    // The slack is two frames of 1/60 s: both ends of the measured span fall on whole frames.
    EXPECT_NEAR(firstMove->first - down, 0.5, 1.0 / 30 + 1e-6) << "still for the hold";
    EXPECT_NEAR(moves.back().first - firstMove->first, 0.25, 1.0 / 30 + 1e-6) << "then the move over its seconds";
    EXPECT_EQ(pad->last, Vector2(100, 600));
}

TEST_F(ScriptPlayerTest, WaitForEndsWhenTheNameShowsOrFailsNamingWhatIsVisible) {
    GameObject& panel = PlaceImage("winPanel", root, {0, 1000, 500, 500})->gameObject();
    panel.SetActive(false);
    onFrame = [&] {
        // The panel appears once the game clock reaches 1. The first wait gives up at 0.5; the
        // second goes on from there and reaches 1 well inside its 2 seconds.
        if (Time::time() >= 1) panel.SetActive(true);
    };
    EXPECT_EQ(Play(R"([{"op": "waitFor", "visible": "winPanel", "seconds": 0.5}])"), ScriptPlayer::kStepFailed);
    EXPECT_EQ(err.str(),
              "play: step 0 (waitFor): \"winPanel\" not visible within 0.5 s; visible: UIManager.PressedFightBtn\n");
    EXPECT_EQ(Play(R"([{"op": "waitFor", "visible": "winPanel", "seconds": 2}])"), ScriptPlayer::kDone);
    // The wait ended within a frame of the panel showing and did not use up its full time.
    EXPECT_NEAR(Time::time(), 1, 1.0 / 60 + 1e-6);
    EXPECT_EQ(Play(R"([{"op": "waitFor", "scene": "Elsewhere", "seconds": 0.1}])"), ScriptPlayer::kStepFailed);
    EXPECT_NE(err.str().find("scene \"Elsewhere\" not active within 0.1 s; active: \"Main\""), std::string::npos)
        << err.str();
}

TEST_F(ScriptPlayerTest, AWaitWhilePausedCountsRealTime) {
    // Game time stands still at scale 0, so a wait measured in it would never end. The unscaled
    // clock must show the half second instead.
    Time::SetTimeScale(0);
    EXPECT_EQ(Play(R"([{"op": "wait", "seconds": 0.5}])"), ScriptPlayer::kDone);
    EXPECT_NEAR(Time::unscaledTime(), 0.5, 1e-4);
}

TEST_F(ScriptPlayerTest, AKeyIsDownForTheGameInOneFrame) {
    int seen = 0;
    // Counts the frames that see the key go down. The wait after the key step adds frames in which
    // a key reported for too long would be counted again.
    onFrame = [&] { seen += KeyInput::GetKeyDown("Escape") ? 1 : 0; };
    EXPECT_EQ(Play(R"([{"op": "key", "name": "Escape"}, {"op": "wait", "seconds": 0.2}])"), ScriptPlayer::kDone);
    EXPECT_EQ(seen, 1);
}

TEST_F(ScriptPlayerTest, VisibleNamesAreTheFieldAndHandlerNamesOnScreen) {
    // Half faded still counts as visible; the earlier test hides an object with an alpha of 0.
    PlaceImage("ingamePanel", root, {0, 1500, 1080, 400})->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    Text* label = Place("levelTxt", root, {0, 0, 300, 80})->gameObject().AddComponent<Text>();
    label->text = "Level 3";
    // None of these may be listed: a capitalised name without a dot, too many dots, a leading
    // digit, a space, and a dot with nothing before it.
    for (const char* other : {"Image", "Backdrop", "a.b.c", "9lives", "x y", ".Handler"}) {
        Place(other, root, {0, 0, 10, 10});
    }
    // The name has the right form, but the object is inactive and so must be left out.
    PlaceImage("losePanel", root, {0, 0, 10, 10})->gameObject().SetActive(false);
    Place("levelTxt", root, {0, 0, 300, 80});  // a second one of a name is listed once

    std::vector<std::string> names;
    for (GameObject* o : VisibleObjects::Named()) names.push_back(o->name);
    EXPECT_EQ(names, (std::vector<std::string>{"UIManager.PressedFightBtn", "ingamePanel", "levelTxt"}));
    // The name test looks at the text alone: winPanel passes although this scene has no such
    // object.
    for (const char* name : {"winPanel", "levelTxt", "UIManager.PressedFightBtn", "LoseGameUI.OnWatchAds"})
        EXPECT_TRUE(VisibleObjects::IsScriptName(name)) << name;
}

TEST_F(ScriptPlayerTest, AThreeDObjectIsTouchedWhereTheMainCameraSeesIt) {
    GameObject* eye = scene().CreateGameObject("Main Camera");
    eye->tag = "MainCamera";
    eye->AddComponent<Camera>();
    GameObject* ahead = scene().CreateGameObject("flag");
    // The camera stays at the origin and looks along +z. An object straight ahead falls on the
    // middle of the 1080 x 1920 screen, (540, 960).
    ahead->transform().SetPosition(Vector3(0, 0, 10));
    GameObject* behind = scene().CreateGameObject("behind");
    behind->transform().SetPosition(Vector3(0, 0, -10));
    EXPECT_EQ(VisibleObjects::TouchPoint(*ahead), Vector2(540, 960));
    // The second object lies on the same line but behind the camera, so it has no touch point
    // instead of a mirrored one.
    EXPECT_FALSE(VisibleObjects::TouchPoint(*behind));
}

TEST_F(ScriptPlayerTest, ARegisteredTargetFormIsReadAndResolvedLikeTheBuiltInOnes) {
    // A target form is a key with two functions: one checks the value while the script is parsed,
    // the other turns it into a screen point when the step is played.
    ScriptTargets::Register({"testSlot",
                             [](const Json& v, std::string& problem) {
                                 if (v.is_number_integer()) return true;
                                 problem = "\"testSlot\" must be a whole number";
                                 return false;
                             },
                             [](const Json& v, Vector2& point, std::string& why) {
                                 // The comma expression stores the reason and then yields false.
                                 if (v.get<int>() != 1) return (why = "no such slot"), false;
                                 // The centre of the fight button, so a tap on slot 1 shows up in
                                 // the click counter.
                                 point = {200, 150};
                                 return true;
                             }});
    EXPECT_EQ(Play(R"([{"op": "tap", "testSlot": 1}])"), ScriptPlayer::kDone);
    EXPECT_EQ(clicks, 1);
    // Slot 2 is a whole number and passes the parser, so it fails only during play, with the
    // resolver's reason after the step prefix. The text "a" below is already refused by the check
    // at parse time.
    EXPECT_EQ(Play(R"([{"op": "tap", "testSlot": 2}])"), ScriptPlayer::kStepFailed);
    EXPECT_EQ(err.str(), "play: step 0 (tap): no such slot\n");
    std::string error;
    EXPECT_FALSE(PlayScript::Parse(Json::parse(R"([{"op": "tap", "testSlot": "a"}])"), error));
    EXPECT_EQ(error, "step 0: \"testSlot\" must be a whole number");
}

}  // namespace
}  // namespace sf::test

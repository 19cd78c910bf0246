/*
 * Sends simulated fingers and a mouse wheel through the event system and checks what is hit,
 * clicked, dragged and scrolled. Input is injected first and takes effect when Frames runs, so a
 * press, a move and a release get separate frames. Raycasts pick the topmost object; from there
 * the press and the drag look for their handlers separately and may end at different objects. The
 * fixtures build on each other: one supplies an event system and a canvas, the next adds a
 * scrollable column.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"

namespace sf::test {
namespace {

// Notes every pointer event it gets as "<name>:<event>".
class Probe : public ComponentOf<Probe>,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler,
              public IBeginDragHandler,
              public IDragHandler,
              public IEndDragHandler {
public:
    Probe(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }

private:
    // Events are appended as they arrive, so a test can compare the whole sequence, and probes
    // given the same log would show their relative order.
    void Note(const char* what) { log_->push_back(name_ + ":" + what); }
    std::vector<std::string>* log_;
    std::string name_;
};

class EventSystemTest : public UiTest {
protected:
    EventSystemTest() {
        events = MakeEventSystem();
        canvas = MakeCanvas();
    }
    std::string TopAt(Vector2 p) {
        // Hits come back topmost first; "-" stands for no hit at all.
        auto hits = events->RaycastAll(p);
        return hits.empty() ? "-" : hits.front().gameObject->name;
    }
    void Tap(int finger, Vector2 at) {
        inject.Press(finger, at);
        // The press gets a frame of its own, so the event system sees the finger down before it
        // sees it lifted.
        Frames(1);
        inject.Release(finger);
        Frames(1);
    }

    EventSystem* events;
    Canvas* canvas;
};

TEST_F(EventSystemTest, TopmostHitFollowsSortingOrderDrawOrderAndWhatMayBeHit) {
    RectTransform* root = RootOf(canvas);
    // Back lies under the next group of images, so when one of them lets a hit through the answer
    // is "Back" and not "-".
    PlaceImage("Back", root, {0, 0, 500, 500});
    Image* front = PlaceImage("Front", root, {100, 100, 200, 200});
    Image* ghost = PlaceImage("Ghost", root, {0, 400, 100, 100});
    ghost->raycastTarget = false;
    PlaceImage("Hidden", root, {400, 0, 100, 100})->gameObject().SetActive(false);
    PlaceImage("Off", root, {400, 100, 100, 100})->SetEnabled(false);
    Image* passThrough = PlaceImage("Glass", root, {0, 200, 100, 100});
    passThrough->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
    // A scroll viewport that clips its over-long child.
    RectTransform* viewport = Place("Viewport", root, {600, 0, 200, 200});
    viewport->gameObject().AddComponent<RectMask2D>();
    // The image is 600 high in a 200-high viewport. Without the mask the point (700, 400) would
    // hit it.
    PlaceImage("Long", viewport, {0, 0, 200, 600});
    // A higher canvas wins over anything drawn before it, whatever its place in the scene.
    Canvas* popup = MakeCanvas(5);
    PlaceImage("Popup", RootOf(popup), {900, 0, 100, 100});
    // Placed later than Popup on the same spot, so if creation order decided, this one would win.
    PlaceImage("Under", root, {900, 0, 100, 100});

    struct Case {
        Vector2 at;
        const char* top;
    };
    const Case cases[] = {
        {{150, 150}, "Front"},  // later sibling covers the earlier one
        {{50, 50}, "Back"},     //
        {{50, 450}, "Back"},    // raycastTarget off
        {{450, 50}, "Back"},    // inactive object
        {{450, 150}, "Back"},   // disabled graphic
        {{50, 250}, "Back"},    // group that lets hits through
        {{700, 100}, "Long"},   // inside the mask
        {{700, 400}, "-"},      // the child's part outside the mask
        {{950, 50}, "Popup"},   // higher sortingOrder
        {{1050, 1000}, "-"},    // nothing there
    };
    for (const Case& c : cases) EXPECT_EQ(TopAt(c.at), c.top) << c.at.x << "," << c.at.y;

    // Enabled state and sortingOrder are read at the time of the raycast, so both changes show
    // without running a frame.
    front->SetEnabled(false);
    EXPECT_EQ(TopAt({150, 150}), "Back");
    popup->sortingOrder = -1;
    EXPECT_EQ(TopAt({950, 50}), "Under");
}

TEST_F(EventSystemTest, PointerOverIsAskedPerFingerThroughInput) {
    PlaceImage("Panel", RootOf(canvas), {0, 0, 500, 500});
    inject.Press(1, {100, 100});
    // Finger 2 starts outside the 500 x 500 panel, which shows that one finger's answer does not
    // leak into the other's.
    inject.Press(2, {800, 800});
    Frames(1);
    EXPECT_TRUE(events->IsPointerOverGameObject(1));
    EXPECT_FALSE(events->IsPointerOverGameObject(2));
    EXPECT_TRUE(Input::IsPointerOverUI(1));
    EXPECT_FALSE(Input::IsPointerOverUI(2));
    EXPECT_FALSE(Input::IsPointerOverUI(7));  // not down
    // Sliding onto the panel after pressing elsewhere counts as being over it: the current
    // position is asked, not where the press began.
    inject.Move(2, {200, 200});
    Frames(1);
    EXPECT_TRUE(Input::IsPointerOverUI(2));

    events->SetEnabled(false);  // no event system: nothing is over the interface
    EXPECT_FALSE(Input::IsPointerOverUI(1));
}

TEST_F(EventSystemTest, ButtonClicksOnlyWhenPressedAndReleasedOnItWhileInteractable) {
    Image* image = PlaceImage("Button", RootOf(canvas), {100, 100, 300, 100});
    auto* button = image->gameObject().AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    Tap(0, {200, 150});
    EXPECT_EQ(clicks, 1);

    inject.Press(0, {200, 150});
    Frames(1);
    EXPECT_EQ(image->tint, button->colors.pressedColor);
    // The button covers y 100 to 200, so at 300 the finger is off it. The release there must not
    // click, yet the button must still drop its pressed colour.
    inject.Move(0, {205, 300});  // slid off before lifting
    Frames(1);
    inject.Release(0);
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->tint, button->colors.normalColor);

    Tap(0, {600, 150});  // beside it
    EXPECT_EQ(clicks, 1);

    button->interactable = false;
    Tap(0, {200, 150});
    EXPECT_EQ(clicks, 1);
    Frames(1);
    EXPECT_EQ(image->tint, button->colors.disabledColor);

    button->interactable = true;
    auto* group = image->gameObject().AddComponent<CanvasGroup>();
    // The button's own flag is true again here, so the missing click is due to the group alone.
    group->interactable = false;
    Tap(0, {200, 150});
    EXPECT_EQ(clicks, 1);
    group->interactable = true;

    // Two fingers on two buttons at once click both.
    Image* other = PlaceImage("Other", RootOf(canvas), {500, 100, 300, 100});
    int otherClicks = 0;
    other->gameObject().AddComponent<Button>()->onClick.AddListener([&] { ++otherClicks; });
    // Each finger keeps its own press target, so the overlapping presses do not cancel each other:
    // clicks goes from 1 to 2 and otherClicks from 0 to 1.
    inject.Press(0, {200, 150});
    inject.Press(1, {600, 150});
    Frames(1);
    inject.Release(0);
    inject.Release(1);
    Frames(1);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(otherClicks, 1);
}

// The press goes to the button on the item, but the button does not handle drags, so the drag goes
// up to the area behind it. Crossing the threshold ends the button's press, and from then on just
// the area hears about the finger.
TEST_F(EventSystemTest, DragStartsPastTheThresholdAndTakesOverThePress) {
    std::vector<std::string> log;
    Image* area = PlaceImage("Area", RootOf(canvas), {0, 0, 1000, 1000});
    area->gameObject().AddComponent<Probe>(&log, "area");
    Image* item = PlaceImage("Item", area->rectTransform(), {100, 100, 200, 200});
    item->gameObject().AddComponent<Button>();  // handles the press, not the drag

    inject.Press(0, {150, 150});
    Frames(1);
    // A diagonal move of 5 and 5 is about 7.1 pixels from the press point.
    inject.Move(0, {155, 155});  // under 10 px
    Frames(1);
    EXPECT_TRUE(log.empty());  // the press went to the button
    // Now 20 pixels from the press point. This frame yields both the begin and the first drag; the
    // move to 190 yields the second drag, and the release yields the end.
    inject.Move(0, {170, 150});
    Frames(1);
    inject.Move(0, {190, 150});
    Frames(1);
    inject.Release(0);
    Frames(1);
    // There is no "area:up" or "area:click", because the area never received the press.
    EXPECT_EQ(log, (std::vector<std::string>{"area:begin", "area:drag", "area:drag", "area:end"}));
    EXPECT_FALSE(item->GetComponent<Button>()->isPointerDown());

    log.clear();
    // The point is clear of the item, so the probe gets the press itself, and with no movement the
    // tap ends in a click.
    Tap(0, {900, 900});  // on the area itself
    EXPECT_EQ(log, (std::vector<std::string>{"area:down", "area:up", "area:click"}));
}

TEST_F(EventSystemTest, TheNextSceneEventSystemTakesOverWhenTheCurrentGoes) {
    Image* image = PlaceImage("Button", RootOf(canvas), {0, 0, 200, 200});
    int clicks = 0;
    image->gameObject().AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    // A second event system does not replace the one in charge; it waits until that one is
    // deactivated.
    EventSystem* next = MakeEventSystem();
    EXPECT_EQ(EventSystem::current, events);
    Tap(0, {100, 100});
    EXPECT_EQ(clicks, 1);  // one click: only the current one handles pointers
    events->gameObject().SetActive(false);
    EXPECT_EQ(EventSystem::current, next);
    // The waiting system has to pick up input at once, without being set up again.
    Tap(0, {100, 100});
    EXPECT_EQ(clicks, 2);
    inject.Press(0, {100, 100});
    Frames(1);
    // The question asked through Input must now be answered by the new current system.
    EXPECT_TRUE(Input::IsPointerOverUI(0));
}

TEST_F(EventSystemTest, DestroyedPressTargetIsForgotten) {
    std::vector<std::string> log;
    Image* item = PlaceImage("Item", RootOf(canvas), {0, 0, 200, 200});
    item->gameObject().AddComponent<Probe>(&log, "item");
    inject.Press(0, {50, 50});
    Frames(1);
    Destroy(item->gameObject());
    Frames(1);
    // A move of 100 pixels would start a drag, and the release would add an up event, if the
    // destroyed object were still the target. The log must stop at the press.
    inject.Move(0, {150, 50});
    Frames(1);
    inject.Release(0);
    Frames(1);  // no event reaches freed memory (the sanitizer build watches this)
    EXPECT_EQ(log, (std::vector<std::string>{"item:down"}));
}

// A 400 x 1000 viewport over a 400 x 3000 column, top-aligned.
class ScrollTest : public EventSystemTest {
protected:
    // The content hangs from the top edge of the view, so anchoredPosition.y is the distance
    // scrolled: 0 at the top and 3000 - 1000 = 2000 at the bottom.
    ScrollTest() {
        RectTransform* view = Place("View", RootOf(canvas), {100, 100, 400, 1000});
        // The content has no graphic of its own, so this image is what a finger on the view hits.
        view->gameObject().AddComponent<Image>();
        view->gameObject().AddComponent<RectMask2D>();
        scroll = view->gameObject().AddComponent<ScrollRect>();
        content = UiSystem::CreateObject("Content", view)->GetComponent<RectTransform>();
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        // The anchors stretch across the view, so a width delta of 0 means the full 400.
        content->sizeDelta = {0, 3000};
        scroll->content = content;
        scroll->horizontal = false;
    }
    // Leaves the finger down, so a test can look at the content in mid-drag; the caller must
    // release it. The finger covers 1/steps of the way in a frame, so fewer steps mean a faster
    // fling.
    void Drag(Vector2 from, Vector2 to, int steps) {
        inject.Press(0, from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            inject.Move(0, Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
            Frames(1);
        }
    }
    ScrollRect* scroll;
    RectTransform* content;
};

TEST_F(ScrollTest, DragMovesContentAndInertiaDecaysOnUnscaledTime) {
    Drag({300, 300}, {300, 700}, 40);  // 10 units a frame
    // Everything after the 10 px threshold moves the content.
    EXPECT_NEAR(content->anchoredPosition.y, 400 - 10, 1.f);
    EXPECT_NEAR(content->anchoredPosition.x, 0, 1e-4f);
    inject.Release(0);
    // Zero time scale stops scaled time, so any movement after this must come from unscaled time.
    Time::SetTimeScale(0);  // paused game: the list still glides
    Frames(1);
    float afterRelease = content->anchoredPosition.y;
    float v0 = scroll->velocity.y;
    EXPECT_GT(v0, 0);
    Frames(30);
    EXPECT_GT(content->anchoredPosition.y, afterRelease);
    // The glide has to lose more than half its speed in 30 frames, but it need not have stopped
    // yet.
    EXPECT_LT(scroll->velocity.y, v0 * 0.5f);
    FramesUntil([&] { return scroll->velocity == Vector2{}; }, 2000);
    EXPECT_EQ(scroll->velocity, Vector2{});
    // The time scale is global state, so it is put back before the test ends.
    Time::SetTimeScale(1);
    EXPECT_GE(scroll->verticalNormalizedPosition(), 0.f);
    EXPECT_LE(scroll->verticalNormalizedPosition(), 1.f);
}

TEST_F(ScrollTest, PressStopsInertia) {
    Drag({300, 300}, {300, 600}, 4);
    inject.Release(0);
    Frames(2);
    ASSERT_GT(scroll->velocity.y, 0);
    // The list is still gliding when the finger lands; one frame with the finger down must bring
    // the velocity to exactly zero.
    inject.Press(0, {300, 500});
    Frames(1);
    EXPECT_EQ(scroll->velocity, Vector2{});
}

TEST_F(ScrollTest, ElasticPullsBackAndClampedNeverLeaves) {
    // Pulled down past the top edge: elastic gives less than the finger moved, then springs back.
    Drag({300, 900}, {300, 500}, 4);
    // The finger went down 400, and 10 of that is the threshold, so a list without resistance
    // would stand at -390. The elastic one must lie between that and 0.
    float stretched = content->anchoredPosition.y;
    EXPECT_LT(stretched, 0);
    EXPECT_GT(stretched, -390);
    inject.Release(0);
    Frames(120);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1.f);

    scroll->movementType = ScrollRect::MovementType::Clamped;
    // The same pull as before, but now the content must stay at the edge even while the finger is
    // down.
    Drag({300, 900}, {300, 500}, 4);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
    inject.Release(0);
    Frames(1);
    // Flung hard upwards it stops at the bottom end.
    Drag({300, 200}, {300, 1000}, 2);
    inject.Release(0);
    Frames(200);
    // 2000 is the full scroll range, and the normalized position counts from the bottom, so it is
    // 0 here.
    EXPECT_NEAR(content->anchoredPosition.y, 2000, 1e-2f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
}

TEST_F(ScrollTest, EveryDragHandlerOnTheViewHearsTheDrag) {
    // A carousel beside the scroll view snaps at the end of each drag.
    std::vector<std::string> log;
    // The probe shares its object with the ScrollRect, and both handle drags. The event must reach
    // both components, not stop at the first.
    scroll->gameObject().AddComponent<Probe>(&log, "snap");
    Drag({300, 300}, {300, 500}, 4);
    inject.Release(0);
    Frames(1);
    EXPECT_GT(content->anchoredPosition.y, 100);
    // The probe also hears the press and an open number of drag steps, so the begin is looked for
    // anywhere in the log and just the last entry is fixed.
    EXPECT_THAT(log, testing::Contains("snap:begin"));
    EXPECT_EQ(log.back(), "snap:end");
}

TEST_F(ScrollTest, WheelOverTheListScrollsItWithinItsEnds) {
    inject.MouseMove({300, 500});
    inject.Wheel({0, -2});  // towards the user: further down the list
    Frames(1);
    // Wheel input moves the content by notches times scrollSensitivity, with the sign turned
    // round: -2 scrolls down by twice the sensitivity.
    EXPECT_NEAR(content->anchoredPosition.y, 2 * scroll->scrollSensitivity, 1e-3f);
    inject.Wheel({0, 10});  // far past the top
    Frames(1);
    // The wheel stops at the end within the same frame, although a drag could stretch past it.
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
    inject.MouseMove({800, 500});  // beside the list
    // The list is at its top, where this wheel step would visibly move it if it were heard, so
    // staying at 0 proves it was ignored.
    inject.Wheel({0, -2});
    Frames(1);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
}

TEST_F(ScrollTest, NormalizedPositionRoundTrips) {
    // Normalized 0 is the bottom and 1 the top, so 0.25 means (1 - 0.25) * 2000 = 1500 units
    // scrolled down.
    scroll->SetNormalizedPosition({0, 0.25f});
    EXPECT_NEAR(content->anchoredPosition.y, 1500, 1e-2f);  // 2000 hidden, a quarter from the bottom
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-4f);
}

TEST_F(ScrollTest, ButtonInsideTheListClicksOnATapButNotWhenTheListIsDragged) {
    // The content is 3000 high, so a bottom edge at 2800 puts the 200-high card at the very top.
    Image* card = PlaceImage("Card", content, {0, 2800, 400, 200});
    int clicks = 0;
    card->gameObject().AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    // The card sits at the top of the view: screen y 900 .. 1100.
    Tap(0, {300, 1000});
    EXPECT_EQ(clicks, 1);
    // The 50 pixels exceed the threshold. The card moves along with the finger and is still under
    // it at the release, so it is the drag, not the position, that prevents the click.
    Drag({300, 1000}, {300, 1050}, 3);  // scrolls the list instead
    inject.Release(0);
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_GT(content->anchoredPosition.y, 0);
}

}  // namespace
}  // namespace sf::test

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/UiFixture.h"

namespace sf::test {
namespace {

class HeadlessSelectableTest : public UiTest {
protected:
    HeadlessSelectableTest() {
        MakeEventSystem();
        image = PlaceImage("Button", RootOf(MakeCanvas()), {100, 100, 300, 100});
        button = image->gameObject().AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
        group = image->gameObject().AddComponent<CanvasGroup>();
    }
    void Tap() {
        inject.Press(0, {200, 150});
        Frames(1);
        inject.Release(0);
        Frames(1);
    }

    Image* image = nullptr;
    Button* button = nullptr;
    CanvasGroup* group = nullptr;
    int clicks = 0;
};

// Unseen frames leave the tint as it was, but a locked button still refuses clicks; the tint
// catches up on the first frame that is seen.
TEST_F(HeadlessSelectableTest, UnseenFramesSkipTheTintButNotTheLock) {
    engine.SetSkipPresentation(true);
    group->interactable = false;
    Frames(1);
    EXPECT_EQ(image->tint, button->colors.normalColor);
    Tap();
    EXPECT_EQ(clicks, 0);
    group->interactable = true;
    Tap();
    EXPECT_EQ(clicks, 1);

    group->interactable = false;
    engine.SetSkipPresentation(false);
    Frames(1);
    EXPECT_EQ(image->tint, button->colors.disabledColor);
}

}  // namespace
}  // namespace sf::test

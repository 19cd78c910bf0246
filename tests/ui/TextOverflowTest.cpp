/*
 * Asks Text::Overflows about labels whose answer depends on the rect, the wrap mode, the best-fit
 * limits and the canvas scale. The fixture loads the fonts and makes the canvas before a label is
 * placed under its root. One test walks a table of labels; the other keeps a single label and
 * changes the window around it.
 */
#include <gtest/gtest.h>

#include <string>

#include "UiFixture.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Text.h"

namespace sf::test {
namespace {

class TextOverflowTest : public UiTest {
protected:
    void SetUp() override {
        std::string error;
        // A failure here is fatal, and gtest then skips the test body, so no test runs with a null
        // canvas.
        ASSERT_TRUE(FontLibrary::Load(nullptr, error)) << error;
        canvas = MakeCanvas();
    }
    Text* MakeText(const std::string& s, Rect r) {
        Text* t = Place("Label", RootOf(canvas), r)->gameObject().AddComponent<Text>();
        t->text = s;
        t->fontSize = 56;
        return t;
    }
    Canvas* canvas = nullptr;
};

TEST_F(TextOverflowTest, TellsWhetherTheLaidOutTextLeavesItsRect) {
    // The two best-fit rows with the long word differ only in minSize, so the size that fits 300
    // units lies from 20 up to below 34. A word broken across lines counts as overflow even where
    // the rect has height to spare.
    struct Case {
        const char* name;
        const char* text;
        Rect rect;
        bool bestFit, wrap;
        int minSize;
        bool overflows;
    } cases[] = {
        {"fits", "Fight", {0, 0, 400, 120}, false, false, 10, false},
        {"too wide, no wrap", "Kampfgeschwindigkeit", {0, 0, 200, 120}, false, false, 10, true},
        {"wrapped lines cut off", "Neues Level freigeschaltet", {0, 0, 200, 80}, false, true, 10, true},
        {"best fit shrinks it in", "Kampfgeschwindigkeit", {0, 0, 300, 120}, true, false, 20, false},
        {"best fit stops at its floor", "Kampfgeschwindigkeit", {0, 0, 300, 120}, true, false, 34, true},
        {"too tall", "Fight", {0, 0, 400, 30}, false, false, 10, true},
        {"wraps at a space", "Next level", {0, 0, 250, 200}, false, true, 10, false},
        {"breaks a word", "Kampfgeschwindigkeit", {0, 0, 250, 200}, false, true, 10, true},
        {"empty", "", {0, 0, 0, 0}, false, false, 10, false},
    };
    for (const Case& c : cases) {
        Text* t = MakeText(c.text, c.rect);
        t->resizeTextForBestFit = c.bestFit;
        t->resizeTextMinSize = c.minSize;
        // The same as the fontSize from MakeText, so best fit can only shrink the text.
        t->resizeTextMaxSize = 56;
        t->horizontalOverflow = c.wrap ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
        EXPECT_EQ(t->Overflows(), c.overflows) << c.name;
    }
}

TEST_F(TextOverflowTest, FollowsTheCanvasScale) {
    // Glyphs are laid out in screen pixels, so a label that fits at one window size must be checked at
    // each: the query uses the canvas scale of the moment.
    Text* t = MakeText("Weiter", {0, 0, 220, 80});
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 34;
    t->resizeTextMaxSize = 56;
    // Spelling out the first pair fixes the element type for the plain braces after it.
    for (auto [w, h] : {std::pair{1080, 1920}, {540, 960}, {270, 480}, {1920, 1080}}) {
        Screen::SetSize(w, h);
        EXPECT_FALSE(t->Overflows()) << w << "x" << h;
    }
    t->rectTransform()->sizeDelta.x = 90;  // even at 34 the word breaks
    EXPECT_TRUE(t->Overflows());
}

}  // namespace
}  // namespace sf::test

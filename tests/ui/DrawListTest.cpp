/*
 * Checks the triangles the interface hands to the renderer, without drawing them. The first two
 * tests build a small scene, collect it into a DrawList2D and inspect its runs: their order,
 * vertices, colours, texture and clip rectangle. The last drives the same kinds of components with
 * tweens over simulated frames and reads the component values directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "UiFixture.h"
#include "platform/render/DrawList2D.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Font.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

namespace sf::test {
namespace {

class DrawListTest : public UiTest {
protected:
    // Starts from an empty list, so a second call in the same test holds just the scene as it
    // stands then.
    DrawList2D Build() {
        DrawList2D list;
        UiSystem::BuildDrawList(list);
        return list;
    }
};

// The canvas with the higher order is created first, so creation order alone would give the
// opposite result.
TEST_F(DrawListTest, CanvasesPaintInSortingOrderWithGroupAlphaAndMaskClip) {
    Canvas* top = MakeCanvas(2);
    Canvas* bottom = MakeCanvas(1);
    Image* red = PlaceImage("Red", RootOf(top), {0, 0, 100, 100});
    red->color = Color::red();
    RectTransform* panel = Place("Panel", RootOf(bottom), {500, 500, 200, 100});
    panel->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    panel->gameObject().AddComponent<RectMask2D>();
    // Placed at -50 inside a panel at x 500 and 400 wide, the image spans 450 to 850 and sticks
    // out of the 200-wide mask on both sides.
    Image* blue = PlaceImage("Blue", panel, {-50, 0, 400, 100});
    blue->color = Color::blue();
    PlaceImage("Invisible", RootOf(bottom), {0, 0, 10, 10})->color = Color::clear();

    DrawList2D list = Build();
    ASSERT_EQ(list.runs().size(), 2u);
    const auto& first = list.runs()[0];
    // One image is two triangles of three vertices.
    EXPECT_EQ(first.vertices.size(), 6u);  // the invisible image adds nothing
    EXPECT_EQ(first.vertices[0].color, Color(0, 0, 1, 0.5f));
    EXPECT_EQ(first.clip, (DrawList2D::ClipRect{500, 500, 200, 100}));
    EXPECT_EQ(first.vertices[0].position, Vector2(450, 500));  // clipped by the renderer, not here
    const auto& second = list.runs()[1];
    EXPECT_EQ(second.vertices[0].color, Color::red());
    // A negative clip width marks a run that no mask limits.
    EXPECT_LT(second.clip.width, 0);

    // Scaled down to a small window everything shrinks with the canvas.
    Screen::SetSize(270, 480);
    list = Build();
    // The scale is now 270 / 1080 = 0.25, which takes the corner at (100, 100) to (25, 25).
    EXPECT_EQ(list.runs()[1].vertices[2].position, Vector2(25, 25));
}

TEST_F(DrawListTest, TextDrawsGlyphsFromTheAtlasUnderItsShadow) {
    std::string error;
    ASSERT_TRUE(FontLibrary::Load(nullptr, error)) << error;
    Canvas* canvas = MakeCanvas();
    Text* label = Place("Label", RootOf(canvas), {100, 100, 400, 100})->gameObject().AddComponent<Text>();
    label->text = "Gold 120";
    label->fontSize = 36;
    label->color = Color::yellow();
    auto* shadow = label->gameObject().AddComponent<Shadow>();
    shadow->effectDistance = {2, -2};

    DrawList2D list = Build();
    ASSERT_EQ(list.runs().size(), 1u);
    const auto& run = list.runs()[0];
    EXPECT_EQ(run.texture, label->activeFont()->page(36, 0));
    std::size_t glyphs = 7;  // the space has no picture
    // A glyph takes 6 vertices and is emitted twice, once for the shadow and once for the text: 2
    // * 7 * 6 = 84. The shadow's 42 come first, so the text paints over them.
    ASSERT_EQ(run.vertices.size(), 2 * glyphs * 6);
    const Vertex2D& shadowFirst = run.vertices[0];
    const Vertex2D& mainFirst = run.vertices[glyphs * 6];
    EXPECT_EQ(shadowFirst.color, shadow->effectColor);
    EXPECT_EQ(mainFirst.color, Color::yellow());
    EXPECT_TRUE(Vector2::Approximately(shadowFirst.position - mainFirst.position, {2, -2}));
    // The shadow moves right and down, so even its copies stay within the label's left edge at 100
    // and top edge at 200.
    for (const Vertex2D& v : run.vertices) {
        EXPECT_GE(v.position.x, 100);
        EXPECT_LE(v.position.y, 200);
    }
}

TEST_F(DrawListTest, PopInTweensDriveAnchoredPositionFadeAndFill) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = Place("Panel", RootOf(canvas), {0, -500, 300, 300});
    auto* group = panel->gameObject().AddComponent<CanvasGroup>();
    group->alpha = 0;
    Image* bar = PlaceImage("Bar", panel, {0, 0, 300, 20});
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->fillAmount = 0;

    UiTweens::DOAnchorPos(*panel, {0, 200}, 0.5f);
    UiTweens::DOFade(*group, 1, 0.5f);
    UiTweens::DOFillAmount(*bar, 0.8f, 0.5f);
    UiTweens::DOScale(*panel, 1.2f, 0.5f);
    // The tweens last half a second: 15 frames fall inside that time and 35 lie beyond it.
    // Finished tweens must land on their targets exactly, hence the equality checks.
    Frames(15);
    EXPECT_GT(panel->anchoredPosition.y, -500);
    EXPECT_LT(panel->anchoredPosition.y, 200);
    Frames(20);
    EXPECT_EQ(panel->anchoredPosition, Vector2(0, 200));
    EXPECT_EQ(group->alpha, 1);
    EXPECT_EQ(bar->fillAmount, 0.8f);
    EXPECT_EQ(panel->transform().localScale, Vector3(1.2f, 1.2f, 1.2f));

    // A panel destroyed mid-tween takes its tweens with it.
    UiTweens::DOFade(*group, 0, 1);
    // The earlier fade on this group has ended and no longer counts.
    EXPECT_EQ(TweenManager::Instance().TweenCountOf(group), 1);
    Destroy(panel->gameObject());
    // Two frames are far shorter than the one-second fade, so a count of zero comes from the
    // destruction and not from the tween finishing.
    Frames(2);
    EXPECT_EQ(TweenManager::Instance().TweenCountOf(group), 0);
}

}  // namespace
}  // namespace sf::test

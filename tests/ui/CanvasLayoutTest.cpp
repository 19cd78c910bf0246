/*
 * Checks how a screen size becomes a canvas scale, and how that scale, the anchors and the layout
 * groups become world rectangles. The scaler tests call ScaleFor directly; the others build
 * objects under a canvas and read their rectangles back. Anchored rectangles can be read straight
 * after a change, while the grid and vertical group are read after UiSystem::UpdateLayout has
 * placed their children. World y grows upwards, so a top edge is yMax.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace sf::test {
namespace {

struct ScaleCase {
    int width, height;
    float match;
    float scale;
};

// Width and height are each divided by the 1080 x 1920 reference, and match blends the two ratios
// as logarithms: 0 takes the width, 1 the height. For 2160 x 1920 the ratios are 2 and 1, and
// halfway between them is sqrt(2), where a plain average would give 1.5.
TEST(CanvasScalerTest, ScaleFollowsTheMatchedSideInLogSpace) {
    const ScaleCase cases[] = {
        {1080, 1920, 0, 1},       {1080, 1920, 1, 1},
        {1080, 2340, 0, 1},       {1080, 2340, 1, 1.21875f},
        {270, 480, 0, 0.25f},     {270, 480, 1, 0.25f},
        {2400, 1080, 1, 0.5625f}, {2160, 1920, 0.5f, 1.41421356f},  // sqrt(2 * 1)
        {0, 0, 0, 1 / 1080.f},  // a zero-sized window is taken as one pixel, not a NaN scale
    };
    for (const ScaleCase& c : cases) {
        CanvasScaler scaler;
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ScaleFor(static_cast<float>(c.width), static_cast<float>(c.height)), c.scale,
                    1e-5f)
            << c.width << "x" << c.height << " match " << c.match;
    }
}

// Expand takes the smaller of the two ratios, so neither side of the reference is cut off. For 960
// x 540 they are 0.889 and 0.28125, and the height decides.
TEST(CanvasScalerTest, ExpandFitsTheWholeReferenceInsideAnyShape) {
    const struct {
        int width, height;
        float scale;
    } cases[] = {{540, 960, 0.5f}, {1080, 2340, 1}, {960, 540, 0.28125f}, {1920, 1080, 0.5625f}, {270, 480, 0.25f}};
    for (const auto& c : cases) {
        CanvasScaler scaler;
        scaler.screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
        scaler.matchWidthOrHeight = 1;  // ignored by Expand
        EXPECT_NEAR(scaler.ScaleFor(static_cast<float>(c.width), static_cast<float>(c.height)), c.scale, 1e-5f)
            << c.width << "x" << c.height;
    }
}

class CanvasLayoutTest : public UiTest {};

// The canvas measures the screen divided by the scale. Matching width gives scale 1 and 2340 units
// of height; matching height gives 2340 / 1920 = 1.21875, so the height is 1920 and the width
// shrinks to about 886. The new match value shows in the next read of canvasRect.
TEST_F(CanvasLayoutTest, TallScreenMatchingWidthGivesMoreCanvasHeight) {
    Screen::SetSize(1080, 2340);
    Canvas* byWidth = MakeCanvas(0, 0);
    EXPECT_FLOAT_EQ(byWidth->canvasRect().width, 1080);
    EXPECT_FLOAT_EQ(byWidth->canvasRect().height, 2340);
    byWidth->GetComponent<CanvasScaler>()->matchWidthOrHeight = 1;
    EXPECT_NEAR(byWidth->canvasRect().height, 1920, 1e-3f);
    EXPECT_NEAR(byWidth->canvasRect().width, 1080 / 1.21875f, 1e-3f);
}

TEST_F(CanvasLayoutTest, AnchorsKeepCornersAndStretchesThroughResizes) {
    Canvas* canvas = MakeCanvas();
    // A full-width bar 20 units in from each side, 200 high, along the top edge.
    RectTransform* bar = UiSystem::CreateObject("Bar", RootOf(canvas))->GetComponent<RectTransform>();
    bar->anchorMin = {0, 1};
    bar->anchorMax = {1, 1};
    bar->pivot = {0.5f, 1};
    // Across the stretched axis sizeDelta is added to the parent's width, so -40 with a centred
    // pivot leaves 20 units at either side. Vertically both anchors meet at the top, so 200 is the
    // height itself.
    bar->sizeDelta = {-40, 200};
    bar->anchoredPosition = {0, -10};
    // A 100 x 100 button in the bottom-right corner, inside the bar's parent.
    RectTransform* corner = UiSystem::CreateObject("Corner", RootOf(canvas))->GetComponent<RectTransform>();
    // With both anchors at one point sizeDelta is the full size, and the pivot in the same corner
    // keeps the button flush with the screen edges.
    corner->anchorMin = corner->anchorMax = corner->pivot = {1, 0};
    corner->sizeDelta = {100, 100};

    struct Size {
        int w, h;
    };
    for (Size s : {Size{1080, 1920}, Size{270, 480}, Size{1080, 2340}, Size{1920, 1080}}) {
        Screen::SetSize(s.w, s.h);
        // Offsets and sizes are in canvas units and world rectangles in pixels. At 270 x 480 the
        // scale is 0.25, so the bar starts at x = 5 and is 50 high.
        float k = canvas->scaleFactor();
        Rect b = bar->worldRect();
        EXPECT_NEAR(b.x, 20 * k, 1e-3f) << s.w << "x" << s.h;
        EXPECT_NEAR(b.xMax(), static_cast<float>(s.w) - 20 * k, 1e-3f);
        EXPECT_NEAR(b.yMax(), static_cast<float>(s.h) - 10 * k, 1e-3f);
        EXPECT_NEAR(b.height, 200 * k, 1e-3f);
        Rect c = corner->worldRect();
        EXPECT_NEAR(c.xMax(), static_cast<float>(s.w), 1e-3f);
        EXPECT_NEAR(c.y, 0, 1e-3f);
        EXPECT_NEAR(c.width, 100 * k, 1e-3f);
    }
}

TEST_F(CanvasLayoutTest, ScaleAndRotationComeFromTheTransformAndSetPositionInverts) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = Place("Panel", RootOf(canvas), {100, 100, 400, 200});
    RectTransform* child = UiSystem::CreateObject("Child", panel)->GetComponent<RectTransform>();
    child->sizeDelta = {100, 50};  // centred in the panel: pivot at (300, 200)
    EXPECT_TRUE(Vector2::Approximately(child->position(), {300, 200}));

    panel->transform().localScale = {2, 2, 1};
    // Inside the panel the child spans x 150 to 250 and y 75 to 125. Doubled from the pivot at
    // (100, 100), its bottom-left corner is (400, 250) and its top-right (600, 350).
    auto corners = child->GetWorldCorners();  // the panel grows from its bottom-left pivot
    EXPECT_TRUE(Vector2::Approximately(corners[0], {100 + 2 * 150, 100 + 2 * 75}, 1e-3f));
    EXPECT_TRUE(Vector2::Approximately(corners[2], {100 + 2 * 250, 100 + 2 * 125}, 1e-3f));

    panel->transform().localScale = {1, 1, 1};
    child->transform().SetLocalEulerAngles({0, 0, 90});
    Rect turned = child->worldRect();  // now 50 wide and 100 high about the same pivot
    EXPECT_NEAR(turned.width, 50, 1e-3f);
    EXPECT_NEAR(turned.height, 100, 1e-3f);

    // SetPosition turns a world point back into an anchored offset. The anchor is the panel's
    // centre (300, 200), so (120, 180) becomes (-180, -20); the child's own rotation does not move
    // its pivot.
    child->SetPosition({120, 180});
    EXPECT_TRUE(Vector2::Approximately(child->position(), {120, 180}, 1e-3f));
    EXPECT_TRUE(Vector2::Approximately(child->anchoredPosition, {-180, -20}, 1e-3f));
}

TEST_F(CanvasLayoutTest, GridOfCardsFillsRowsAndContentGrowsWithThem) {
    Canvas* canvas = MakeCanvas();
    RectTransform* content = UiSystem::CreateObject("Content", RootOf(canvas))->GetComponent<RectTransform>();
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    // The pivot on the top edge makes the content grow downwards, so the first row stays put as
    // the height changes.
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 0};
    auto* grid = content->gameObject().AddComponent<GridLayoutGroup>();
    grid->cellSize = {200, 300};
    grid->spacing = {20, 30};
    grid->padding = {40, 40, 10, 10};
    grid->childAlignment = TextAnchor::UpperCenter;
    auto* fitter = content->gameObject().AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<RectTransform*> cards;
    // The 10 x 10 size given here is replaced by the grid's cellSize.
    for (int i = 0; i < 7; ++i) cards.push_back(Place("Card", content, {0, 0, 10, 10}));
    cards[3]->gameObject().SetActive(false);  // hidden cards leave no gap

    // A fifth column would need 5 * 200 + 4 * 20 = 1080 units, more than the 1000 available. Six
    // shown cards therefore take two rows, and the fitter sets the height to 650.
    UiSystem::UpdateLayout();
    // 1000 units inside the padding fit 4 cells of 200 with 3 gaps (860 wide, centred: 70 each side).
    EXPECT_NEAR(content->rect().height, 10 + 2 * 300 + 30 + 10, 1e-3f);
    Rect first = cards[0]->worldRect();
    EXPECT_NEAR(first.x, 40 + 70, 1e-3f);
    EXPECT_NEAR(first.yMax(), 1920 - 10, 1e-3f);
    EXPECT_NEAR(first.width, 200, 1e-3f);
    Rect fifth = cards[5]->worldRect();  // sixth child, fifth shown: second row, first column
    EXPECT_NEAR(fifth.x, 110, 1e-3f);
    // One row down is a cell of 300 plus the spacing of 30.
    EXPECT_NEAR(fifth.yMax(), 1920 - 10 - 330, 1e-3f);
}

TEST_F(CanvasLayoutTest, VerticalGroupStacksControlledChildren) {
    Canvas* canvas = MakeCanvas();
    RectTransform* list = Place("List", RootOf(canvas), {0, 0, 500, 1000});
    auto* group = list->gameObject().AddComponent<VerticalLayoutGroup>();
    group->spacing = 10;
    group->childControlWidth = true;
    group->childForceExpandWidth = true;
    RectTransform* a = Place("A", list, {0, 0, 100, 100});
    RectTransform* b = Place("B", list, {0, 0, 100, 50});
    // Stacking starts at the top of the 1000-high list: A fills 900 to 1000, and B, after a gap of
    // 10, fills 840 to 890. Widths stretch to the list's 500 while heights stay as placed, so the
    // preferred height is 100 + 10 + 50.
    UiSystem::UpdateLayout();
    EXPECT_TRUE(Vector2::Approximately(a->worldRect().min(), {0, 900}, 1e-3f));
    EXPECT_NEAR(a->worldRect().width, 500, 1e-3f);
    EXPECT_TRUE(Vector2::Approximately(b->worldRect().min(), {0, 840}, 1e-3f));
    EXPECT_NEAR(group->preferredSize().y, 160, 1e-3f);
}

}  // namespace
}  // namespace sf::test

/*
 * Builds meshes from an Image in filled, sliced and aspect-preserving setups and checks the
 * geometry itself: area, outline, winding and texture coordinates. Most tests put a bare Image on
 * the stack and hand PopulateMesh a rect directly; the last one needs a canvas, because native
 * size is written to a rect transform. A mesh is fresh or cleared before PopulateMesh runs, so
 * area and bounds describe one image only.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "UiFixture.h"
#include "platform/render/Bitmap.h"
#include "platform/ui/Image.h"

namespace sf::test {
namespace {

// The corners start inside out, so the first vertex replaces both and coordinates have to stay
// within 1e9 of zero. An empty mesh would leave them inside out, so callers ask only for meshes
// that have vertices.
Rect Bounds(const UiMesh& mesh) {
    Vector2 mn{1e9f, 1e9f}, mx{-1e9f, -1e9f};
    for (const auto& b : mesh.batches) {
        for (const Vertex2D& v : b.vertices) {
            mn = {std::min(mn.x, v.position.x), std::min(mn.y, v.position.y)};
            mx = {std::max(mx.x, v.position.x), std::max(mx.y, v.position.y)};
        }
    }
    return Rect::MinMax(mn, mx);
}

// Reads the vertices three at a time as separate triangles and takes the cross product of two
// edges from the first corner. With y pointing up, (0,0), (1,0), (0,1) gives 1 * 1 - 0 * 0 = 1,
// which is counter-clockwise. Zero fails as well, so a triangle collapsed to a line is caught.
bool AllCounterClockwise(const UiMesh& mesh) {
    for (const auto& b : mesh.batches) {
        // Written as i + 2 < size because size() - 2 would wrap round for an empty batch.
        for (std::size_t i = 0; i + 2 < b.vertices.size(); i += 3) {
            Vector2 p = b.vertices[i].position, q = b.vertices[i + 1].position,
                    r = b.vertices[i + 2].position;
            if ((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y) <= 0) return false;
        }
    }
    return true;
}

// Area and bounds are both needed: a quarter and an eighth of a radial 360 fill have the same
// bounds, the upper right quadrant, and differ only in area.
struct FillCase {
    const char* name;
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float area;   // fraction of the rect
    // y counts from the bottom, so 0.3 filled from the top starts at y = 0.7.
    Rect bounds;  // in fractions of the rect
};

TEST(ImageFillTest, FillsCoverTheRightPartOfTheRect) {
    using M = Image::FillMethod;
    const FillCase cases[] = {
        {"horizontal half from left", M::Horizontal, Image::Left, true, 0.5f, 0.5f, {0, 0, 0.5f, 1}},
        {"horizontal from right", M::Horizontal, Image::Right, true, 0.25f, 0.25f, {0.75f, 0, 0.25f, 1}},
        {"vertical from top", M::Vertical, Image::Top, true, 0.3f, 0.3f, {0, 0.7f, 1, 0.3f}},
        {"radial 360 quarter from top, clockwise",
         M::Radial360,
         Image::Top360,
         true,
         0.25f,
         0.25f,
         {0.5f, 0.5f, 0.5f, 0.5f}},
        {"radial 360 quarter from bottom, anticlockwise",
         M::Radial360,
         Image::Bottom360,
         false,
         0.25f,
         0.25f,
         {0.5f, 0, 0.5f, 0.5f}},
        {"radial 360 three quarters", M::Radial360, Image::Top360, true, 0.75f, 0.75f, {0, 0, 1, 1}},
        {"radial 360 eighth", M::Radial360, Image::Top360, true, 0.125f, 0.125f, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"radial 180 half from bottom", M::Radial180, Image::Bottom180, true, 0.5f, 0.5f, {0, 0, 0.5f, 1}},
        {"radial 90 half from bottom-left", M::Radial90, Image::BottomLeft, true, 0.5f, 0.5f, {0, 0, 1, 1}},
        {"radial 90 full", M::Radial90, Image::TopRight, false, 1, 1, {0, 0, 1, 1}},
        {"nothing", M::Radial360, Image::Top360, true, 0, 0, {}},
    };
    const Rect rect{10, 20, 200, 100};  // not square: fills follow the rect's own fractions
    for (const FillCase& c : cases) {
        Image image;
        image.type = Image::Type::Filled;
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.fillAmount = c.amount;
        UiMesh mesh;
        image.PopulateMesh(mesh, rect, 1);
        EXPECT_NEAR(mesh.Area(), c.area * rect.width * rect.height, 1e-2f) << c.name;
        if (c.area == 0) {
            EXPECT_TRUE(mesh.empty()) << c.name;
            // Without vertices there are no bounds to compare.
            continue;
        }
        Rect b = Bounds(mesh);
        EXPECT_NEAR(b.x, rect.x + c.bounds.x * rect.width, 1e-3f) << c.name;
        EXPECT_NEAR(b.y, rect.y + c.bounds.y * rect.height, 1e-3f) << c.name;
        EXPECT_NEAR(b.width, c.bounds.width * rect.width, 1e-3f) << c.name;
        EXPECT_NEAR(b.height, c.bounds.height * rect.height, 1e-3f) << c.name;
        EXPECT_TRUE(AllCounterClockwise(mesh)) << c.name;
    }
}

TEST(ImageFillTest, FillTakesTheMatchingPartOfTheSprite) {
    auto texture = std::make_shared<Bitmap>(200, 100);
    Image image;
    image.sprite = Sprite::Create(texture, {100, 0, 100, 100});  // right half of the texture
    image.type = Image::Type::Filled;
    image.fillMethod = Image::FillMethod::Horizontal;
    image.fillAmount = 0.5f;
    UiMesh mesh;
    image.PopulateMesh(mesh, {0, 0, 50, 50}, 1);
    ASSERT_EQ(mesh.batches.size(), 1u);
    EXPECT_EQ(mesh.batches[0].texture, texture);
    float maxU = 0, minU = 1;
    for (const Vertex2D& v : mesh.batches[0].vertices) {
        maxU = std::max(maxU, v.uv.x);
        minU = std::min(minU, v.uv.x);
    }
    // The sprite spans u from 100 / 200 = 0.5 to 1. Half of it ends at 0.5 + 0.5 * 0.5 = 0.75;
    // squeezing the whole sprite into the filled part would reach 1 instead.
    EXPECT_FLOAT_EQ(minU, 0.5f);
    EXPECT_FLOAT_EQ(maxU, 0.75f);
}

TEST(ImageFillTest, SlicedKeepsBordersAndShrinksThemInSmallRects) {
    auto texture = std::make_shared<Bitmap>(64, 64);
    Image image;
    image.sprite = Sprite::Create(texture, {0, 0, 64, 64}, {16, 16, 16, 16});
    image.type = Image::Type::Sliced;
    UiMesh mesh;
    image.PopulateMesh(mesh, {0, 0, 300, 100}, 1);
    // Nine pieces, each of two triangles with no shared vertices: 54 in all.
    EXPECT_EQ(mesh.batches[0].vertices.size(), 9u * 6);
    EXPECT_NEAR(mesh.Area(), 300 * 100, 1e-2f);
    // The corner piece stays 16 x 16 with the sprite's corner texels.
    const auto& v = mesh.batches[0].vertices;
    // The third vertex is the inner corner of the bottom-left piece, where u is 16 / 64 = 0.25.
    EXPECT_EQ(v[2].position, Vector2(16, 16));
    EXPECT_FLOAT_EQ(v[2].uv.x, 0.25f);

    mesh.Clear();
    image.fillCenter = false;
    image.PopulateMesh(mesh, {0, 0, 20, 20}, 1);  // borders of 16 + 16 squeezed into 20
    EXPECT_NEAR(mesh.Area(), 20 * 20, 1e-2f);     // the centre has no size left
}

// A suite name of its own, since gtest does not let TEST and TEST_F share one.
class ImageLayoutTest : public UiTest {};

TEST_F(ImageLayoutTest, NativeSizeAndPreserveAspect) {
    Canvas* canvas = MakeCanvas();
    Image* image = PlaceImage("Portrait", RootOf(canvas), {0, 0, 10, 10});
    image->sprite = Sprite::Create(std::make_shared<Bitmap>(256, 128), {0, 0, 256, 128}, {}, 200);
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform()->rect().size(), Vector2(128, 64));

    image->rectTransform()->sizeDelta = {100, 100};
    image->preserveAspect = true;
    UiMesh mesh;
    image->PopulateMesh(mesh, image->rectTransform()->rect(), 1);
    // A 2:1 sprite in a 100 x 100 rect is limited by the width, so the height becomes 100 / 2 =
    // 50.
    Rect b = Bounds(mesh);
    EXPECT_NEAR(b.width, 100, 1e-3f);
    EXPECT_NEAR(b.height, 50, 1e-3f);
    EXPECT_NEAR(b.y, 0, 1e-3f);  // pivot at the bottom keeps it down
}

}  // namespace
}  // namespace sf::test

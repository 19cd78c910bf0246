/*
 * Lays out the interface sprites on a canvas, four to a row, renders the canvas at three scales
 * and checks that each sprite's main picture changes the plain background. Every pass loads the
 * art at its scale, sizes the screen, builds a new engine and scene, and records one probe
 * rectangle per sprite in the order of the names. The probes are in canvas units and are
 * multiplied by the scale to find their pixels. Pictures are written only when the environment
 * variable is set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "RenderFixture.h"
#include "platform/render/DrawList2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiArt.h"
#include "platform/ui/UiSystem.h"

namespace sf::testing {
namespace {

// Four columns of 270 make 1080, the width from which the screen size is worked out; changing one
// of these means changing the other.
constexpr float kCellW = 270, kCellH = 300;  // canvas units, four cells a row
constexpr int kColumns = 4;
// The probe compares pixels with this colour exactly, so it has to be one that eight-bit channels
// can hold.
const Color kField = Color::FromBytes(0x5E, 0x7F, 0x4E, 255);

// Every interface sprite drawn through the renderer, icons at three sizes and 9-slices stretched two
// ways, with its name. Set SQUADFORGE_UI_SHEET to a folder to keep the pictures (ui_sheet_<width>.png).
class UiArtSheetTest : public RenderTest {
protected:
    // Both anchors and the pivot sit at the parent's lower left corner. The position is then the
    // rectangle's own corner, and since the anchors coincide, sizeDelta is its full size.
    RectTransform* Place(RectTransform* parent, Rect r) {
        RectTransform* rt = UiSystem::CreateObject("item", parent)->GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = r.min();
        rt->sizeDelta = r.size();
        return rt;
    }
    // Only a simple image keeps its aspect, so it may leave part of its box empty; a sliced one is
    // stretched to the whole box.
    Image* AddImage(RectTransform* parent, Rect r, std::shared_ptr<const Sprite> sprite, bool sliced) {
        Image* image = Place(parent, r)->gameObject().AddComponent<Image>();
        image->sprite = std::move(sprite);
        image->type = sliced ? Image::Type::Sliced : Image::Type::Simple;
        image->raycastTarget = false;
        image->preserveAspect = !sliced;
        return image;
    }
};

TEST_F(UiArtSheetTest, EverySpriteDrawsAtEachScale) {
    std::string error;
    ASSERT_TRUE(FontLibrary::Load(nullptr, error)) << error;
    const char* keep = std::getenv("SQUADFORGE_UI_SHEET");
    for (float scale : {1.0f, 0.5f, 0.25f}) {
        UiArt art;
        std::vector<std::string> errors;
        ASSERT_TRUE(art.Start(std::filesystem::path(SQUADFORGE_ASSET_DIR) / "ui", scale, errors));
        // Each problem reported here fails the test but lets the pass go on, so one run names them
        // all.
        for (const std::string& p : art.Wait()) ADD_FAILURE() << p;
        const std::vector<std::string> names = art.names();
        // Division rounded up, so a part-filled last row still gets its height: 9 sprites give (9
        // + 3) / 4 = 3 rows.
        const int rows = (static_cast<int>(names.size()) + kColumns - 1) / kColumns;
        const float canvasH = static_cast<float>(rows) * kCellH;
        const int width = static_cast<int>(1080 * scale), height = static_cast<int>(canvasH * scale);
        Screen::SetSize(width, height);
        // The old engine has to be gone before the next is built. Assigning alone would construct
        // the new one first and have two alive at once.
        engine_.reset();
        engine_ = std::make_unique<Engine>();

        GameObject* root = scene().CreateGameObject("Canvas");
        RectTransform* canvas = root->AddComponent<RectTransform>();
        root->AddComponent<CanvasScaler>();
        root->AddComponent<Canvas>();
        std::vector<Rect> probes;  // where each sprite's main picture lands, canvas units
        for (std::size_t i = 0; i < names.size(); ++i) {
            const float x = static_cast<float>(i % kColumns) * kCellW;
            // Canvas y grows upwards while the names run from the top. With 3 rows the canvas is
            // 900 high, so the first row starts at 600 and the last at 0.
            const float y = canvasH - static_cast<float>(i / kColumns + 1) * kCellH;
            auto sprite = art.Get(names[i]);
            // A sprite with a border is drawn as a 9-slice. The 150 x 72 box has the proportions
            // of the 250 x 120 one, and the 90 x 72 box squeezes the middle.
            if (sprite->border.any()) {
                probes.push_back({x + 10, y + 130, 250, 120});
                AddImage(canvas, probes.back(), sprite, true);
                AddImage(canvas, {x + 10, y + 50, 150, 72}, sprite, true);
                AddImage(canvas, {x + 170, y + 50, 90, 72}, sprite, true);
            } else {
                probes.push_back({x + 10, y + 122, 128, 128});
                AddImage(canvas, probes.back(), sprite, false);
                AddImage(canvas, {x + 150, y + 170, 80, 80}, sprite, false);
                AddImage(canvas, {x + 150, y + 122, 40, 40}, sprite, false);
                AddImage(canvas, {x + 200, y + 122, 32, 32}, sprite, false);
            }
            Text* label = Place(canvas, {x + 4, y + 4, kCellW - 8, 40})->gameObject().AddComponent<Text>();
            label->text = names[i];
            label->fontSize = 34;
            label->fontStyle = FontStyle::Bold;
        }
        DrawList2D list;
        UiSystem::BuildDrawList(list);
        Bitmap sheet = renderer().RenderToBitmap(nullptr, width, height, &list, kField, false);
        ASSERT_EQ(sheet.width, width);

        for (std::size_t i = 0; i < names.size(); ++i) {
            const Rect& r = probes[i];
            int changed = 0;
            // Edges are cut to whole pixels: at scale 0.25 an x range of 10 to 138 becomes pixels
            // 2 to 33. A single changed pixel is enough, so this finds blank sprites, not badly
            // drawn ones.
            for (int py = static_cast<int>(r.y * scale); py < static_cast<int>(r.yMax() * scale); ++py)
                for (int px = static_cast<int>(r.x * scale); px < static_cast<int>(r.xMax() * scale); ++px)
                    changed += sheet.GetPixel(px, py) != kField;
            EXPECT_GT(changed, 0) << names[i] << " draws nothing at scale " << scale;
        }
        if (keep) {
            const auto out = std::filesystem::path(keep) / ("ui_sheet_" + std::to_string(width) + ".png");
            EXPECT_TRUE(sheet.SavePng(out, error)) << error;
            // And in pages of four rows, top first, to look at closely.
            const int pageH = static_cast<int>(4 * kCellH * scale);
            for (int page = 0; page * pageH < height; ++page) {
                // Bitmap rows count from the bottom, so pages are taken downwards from the height.
                // Five rows at scale 1 are 1500 pixels: page 0 copies rows 300 to 1499, and page 1
                // the remaining 300, from row 0.
                const int top = height - page * pageH, h = std::min(pageH, top);
                Bitmap part(width, h);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < width; ++x) part.SetPixel(x, y, sheet.GetPixel(x, top - h + y));
                const auto name = "ui_sheet_" + std::to_string(width) + "_" + std::to_string(page) + ".png";
                EXPECT_TRUE(part.SavePng(std::filesystem::path(keep) / name, error)) << error;
            }
        }
        // The scene's images use sprites from `art`, which is destroyed at the end of this pass,
        // so the scene goes first.
        engine_.reset();
    }
}

}  // namespace
}  // namespace sf::testing

/*
 * Checks soldiers drawn with the shipped looks, both standing in a scene and as portraits. Scene
 * figures are made the way the helper does it: a template gets its components and its look, and a
 * copy of it is placed and given a side. Portraits come from RenderPortraits, which takes the
 * looks and the renderer and, if given one, a cache directory that must survive damaged files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/render/ModelRenderer.h"
#include "platform/render/PictureCache.h"
#include "presentation/Pictures.h"
#include "render/RenderFixture.h"
#include "scenes/SoldierLooks.h"
#include "support/ScratchDir.h"
#include "units/CharacterAnimation.h"
#include "units/TroopInfo.h"

namespace sf::testing {
namespace {

class SoldierPixels : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A skip or failure in the base SetUp only returns from that function, so it has to be
        // checked here before going on.
        if (!Ready()) return;
        std::vector<DataError> errors;
        std::optional<SoldierLooks> loaded = SoldierLooks::Load(SQUADFORGE_ASSET_DIR, errors);
        ASSERT_TRUE(loaded.has_value());
        looks = *loaded;
    }

    GameObject* Soldier(size_t kind, TypePlayer side, Vector3 at) {
        GameObject* troop = scene().CreateTemplate("Troop");
        troop->AddComponent<TroopInfo>();
        troop->AddComponent<CharacterAnimation>();
        looks.Attach(*troop, kind);
        GameObject* unit = engine_->Instantiate(*troop);
        unit->transform().localPosition = at;
        // The side is set on the copy, so the template itself stays neutral.
        unit->GetComponent<TroopInfo>()->SetTypeCharacter(side);
        return unit;
    }

    SoldierLooks looks;
};

TEST_F(SoldierPixels, EachSideShowsItsColourWhereItStands) {
    Soldier(0, TypePlayer::Player1, {-0.5f, 0, 0});
    Soldier(0, TypePlayer::Player2, {0.5f, 0, 0});
    Camera* camera = MakeCamera({0, 0.6f, -3}, {0, 0.5f, 0});
    camera->fieldOfView = 40;
    Bitmap frame = Render(camera);

    struct Probe {
        float x;
        Color side;
    };
    for (const Probe& probe : {Probe{-0.5f, looks.SideColor(0)}, Probe{0.5f, looks.SideColor(1)}}) {
        const Vector3 screen = camera->WorldToScreenPoint({probe.x, 0.5f, 0});
        const Color seen = frame.GetPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
        // Lit, so compare the hue: the channel that leads in the side colour leads on the torso.
        const bool blue = probe.side.b > probe.side.r;
        // For a blue side the torso's blue must beat its red by more than 0.2; for a red side it
        // is the other way round.
        EXPECT_GT(blue ? seen.b : seen.r, (blue ? seen.r : seen.b) + 0.2f)
            << "at x " << probe.x << ": " << seen.r << " " << seen.g << " " << seen.b;
    }
}

TEST_F(SoldierPixels, PortraitsShowTheFigureOnAClearBackground) {
    const auto portraits = RenderPortraits(looks, &renderer(), 64);
    ASSERT_EQ(portraits.size(), looks.kinds());
    for (size_t kind = 0; kind < portraits.size(); ++kind) {
        const Bitmap& picture = *portraits[kind];
        ASSERT_EQ(picture.width, 64);
        int covered = 0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) covered += picture.GetPixel(x, y).a > 0.5f;
        }
        EXPECT_LT(picture.GetPixel(0, 63).a, 0.05f) << kind;
        // The figure fills a good part of the frame without spilling over all of it.
        EXPECT_GT(covered, 64 * 64 / 8) << kind;
        EXPECT_LT(covered, 64 * 64 * 9 / 10) << kind;
    }
}

// Kept portraits come back pixel for pixel; a damaged file is rendered again and replaced.
TEST_F(SoldierPixels, PortraitsKeptInTheCacheComeBackTheSameAndDamagedOnesAreRenderedAgain) {
    ScratchDir scratch;
    PictureCache cache(scratch.path());
    const auto rendered = RenderPortraits(looks, &renderer(), 48, &cache);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) files.push_back(entry.path());
    ASSERT_EQ(files.size(), looks.kinds());
    // Two kinds of damage: one file loses its last five bytes, the other keeps its length and has
    // one byte overwritten at offset 40, past the first 32 bytes. Checking the length alone would
    // miss the second. Directory order is not fixed, so the portraits hit may vary, and the loop
    // below compares every kind.
    std::filesystem::resize_file(files[0], std::filesystem::file_size(files[0]) - 5);
    // Opening with both in and out keeps the file's contents; out alone would empty it first.
    std::ofstream(files[1], std::ios::binary | std::ios::in | std::ios::out).seekp(40).put('\x7f');

    const auto again = RenderPortraits(looks, &renderer(), 48, &cache);
    ASSERT_EQ(again.size(), rendered.size());
    for (size_t kind = 0; kind < again.size(); ++kind) {
        EXPECT_EQ(again[kind]->rgba, rendered[kind]->rgba) << kind;
        EXPECT_EQ(again[kind]->width, 48) << kind;
    }
    // 32 + 48 * 48 * 4 = 9248 bytes. The shortened file has this length again only if it was
    // written anew.
    for (const auto& file : files) EXPECT_EQ(std::filesystem::file_size(file), 32u + 48 * 48 * 4) << file;
    // Another size is another picture.
    EXPECT_EQ(RenderPortraits(looks, &renderer(), 32, &cache)[0]->width, 32);
}

}  // namespace
}  // namespace sf::testing

/*
 * Renders shipped sceneries over one play area and checks that the pixel in the middle of the
 * frame can be told apart by colour. The looks are loaded from the asset directory; each chosen
 * scenery is then built, shown with its own environment, drawn and hidden again. The seen colour
 * is matched against the colours of the loaded sceneries, so light and shading may shift it as
 * long as the right one stays nearest.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RenderFixture.h"
#include "platform/engine/GameObject.h"
#include "scenes/FieldLooks.h"
#include "scenes/Scenery.h"

namespace sf {
namespace {

// Sums the channel differences and ignores alpha: (1, 0, 0) against (0, 0.5, 0) gives 1.5.
float Distance(Color a, Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class FieldPixelsTest : public testing::RenderTest {};

// The middle of the play area, seen from the player's side, takes the colour of the scenery's ground:
// of the four sceneries' grounds it is nearest its own.
TEST_F(FieldPixelsTest, TheGroundShowsItsSceneryColour) {
    std::vector<DataError> errors;
    const std::optional<FieldLooks> shipped = FieldLooks::Load(SQUADFORGE_ASSET_DIR, errors);
    ASSERT_TRUE(shipped) << (errors.empty() ? "" : errors[0].ToString());
    const FieldLooks& looks = *shipped;
    const FieldBox area{{0, 0, 7}, {16, 0, 30}};
    Camera* camera = MakeCamera({0, 14, -4}, {0, 0, 7});
    for (size_t shown : {size_t{0}, size_t{3}}) {
        SCOPED_TRACE(looks.sceneries[shown].name);
        GameObject* scenery = Scenery::Build(scene(), scene().CreateGameObject("Field")->transform(),
                                             looks.sceneries[shown], area, looks);
        scenery->SetActive(true);
        RenderEnvironment::Current() = looks.sceneries[shown].environment;
        const Bitmap frame = Render(camera);
        // Hidden before the next pass, or both sceneries would stand in the same place.
        scenery->SetActive(false);

        const Color seen = frame.GetPixel(kWidth / 2, kHeight / 2);
        size_t nearest = 0;
        float best = std::numeric_limits<float>::max();
        for (size_t i = 0; i < looks.sceneries.size(); ++i) {
            for (Color ground : {looks.sceneries[i].ground, looks.sceneries[i].patch}) {
                if (Distance(seen, ground) < best) {
                    best = Distance(seen, ground);
                    nearest = i;
                }
            }
        }
        EXPECT_EQ(nearest, shown) << "seen " << seen.r << " " << seen.g << " " << seen.b;
    }
}

}  // namespace
}  // namespace sf

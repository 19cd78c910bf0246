/*
 * Tests how the battle cameras adapt their field of view to the shape of the window. The views are
 * authored for 1080 x 1920: a taller window widens the angle, and a wider one keeps it. The tests
 * check the scale by itself, then project the ground seen in the authored window into wider ones,
 * and last resize a running manager before and during battle. A probe camera stands in for the
 * real picture, so views can be measured without waiting for a blend.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/Manager.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/Screen.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/EngineFixture.h"
#include "platform/input/InputInjector.h"
#include "state/GameController.h"
#include "units/CameraManager.h"

namespace sf::test {
namespace {

// 2340 / 1080 is about 2.1667, and divided by the authored ratio of 1.7778 that gives 1.21875, so
// 40 degrees become 48.75.
constexpr float kTall = 2340.0f / 1080.0f / 1.7777778f;  // 1080 x 2340 sees this much wider

// The game's battle view: high above the field, looking down at it.
CameraData BattleViews(float fov) {
    CameraData data;
    data.positions = {{0, 14, -9.6f}, {0, 20, -11}, {0, 18, -9}};
    data.angleViewBattle = {{60, 0, 0}, {50, 0, 0}, {52, 0, 0}};
    data.fov = fov;
    return data;
}

class CameraFitTest : public EngineTest {
protected:
    CameraFitTest() {
        Screen::SetSize(1080, 1920);
        Manager::instance = nullptr;
        GameObject* holder = scene().CreateGameObject("Controller");
        // On an inactive object the controller serves as plain data, here the level that the
        // camera manager reads.
        holder->SetActive(false);  // state only
        controller = holder->AddComponent<GameController>();
        controller->levelPlay = 1;
        GameController::instance = controller;

        GameObject* rig = scene().CreateGameObject("CameraRig");
        rig->AddComponent<Camera>();
        brain = rig->AddComponent<CameraBrain>();
        cam1 = scene().CreateGameObject("cam1")->AddComponent<VirtualCamera>();
        cam2 = scene().CreateGameObject("cam2")->AddComponent<VirtualCamera>();
    }
    ~CameraFitTest() override { Screen::SetSize(1080, 1920); }
    // The two statics point at components of this test's scene, so they are cleared for the next
    // test.
    void TearDown() override {
        EngineTest::TearDown();
        GameController::instance = nullptr;
        CameraManager::instance = nullptr;
    }

    // The object stays inactive until the fields are filled in, so the manager wakes with its
    // cameras and view sets in place. Each call also starts again from the authored angles.
    CameraManager* NewManager() {
        GameObject* o = scene().CreateGameObject("CameraManager");
        o->SetActive(false);
        auto* m = o->AddComponent<CameraManager>();
        m->camBrain = brain;
        m->cam1 = cam1;
        m->cam2 = cam2;
        m->cameraDatas = {BattleViews(40), BattleViews(50)};
        m->minCampaignView = 20;
        m->defaultCampaignView = 45;
        m->ratioView = 0.1f;
        o->SetActive(true);
        return m;
    }

    // The frame after the change is what lets a running manager notice the new size and refit.
    void Resize(int width, int height) {
        Screen::SetSize(width, height);
        Frames(1);
    }

    // Where the corners of the picture meet the ground, for a camera posed like `view`.
    std::vector<Vector3> GroundCorners(const VirtualCamera& view) {
        Camera* lens = Lens(view);
        std::vector<Vector3> corners;
        for (Vector3 at : {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(1, 1, 0)}) {
            const Ray ray = lens->ViewportPointToRay(at);
            EXPECT_LT(ray.direction.y, 0) << "the corner looks above the horizon";
            // Follows the ray down to height 0. From a height of 20 with a direction of -0.8 in y,
            // the factor is 20 / 0.8 = 25. This needs a ray that points downward, hence the check
            // before it.
            corners.push_back(ray.origin + ray.direction * (-ray.origin.y / ray.direction.y));
        }
        return corners;
    }

    // One probe is made on first use and posed anew by each call, so a returned pointer shows the
    // latest view asked for, not an earlier one.
    Camera* Lens(const VirtualCamera& view) {
        if (!probe) probe = scene().CreateGameObject("Probe")->AddComponent<Camera>();
        probe->transform().SetPosition(view.transform().position());
        probe->transform().SetRotation(view.transform().rotation());
        probe->fieldOfView = view.fieldOfView;
        return probe;
    }

    GameController* controller = nullptr;
    CameraBrain* brain = nullptr;
    VirtualCamera* cam1 = nullptr;
    VirtualCamera* cam2 = nullptr;
    Camera* probe = nullptr;
    InputInjector inject;
};

TEST_F(CameraFitTest, PortraitKeepsTheRescaleAndWiderWindowsKeepTheAuthoredAngle) {
    struct Case {
        int width, height;
        float scale;
    };
    const Case cases[] = {
        {1080, 1920, 1},      // as authored
        {540, 960, 1},        // same shape, fewer pixels
        {1080, 2340, kTall},  // taller: wider, as before
        {720, 720, 1},        // square
        {960, 540, 1},        // landscape: no longer a third of the angle
        {1920, 1080, 1},
        {3440, 1440, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_NEAR(CameraManager::FitScale(c.width, c.height), c.scale, 1e-5f);
        Screen::SetSize(c.width, c.height);
        // A new manager for each case is needed because fitting writes the scaled angle back into
        // the view sets.
        NewManager()->OnStartFight(0);
        EXPECT_NEAR(cam1->fieldOfView, 40 * c.scale, 1e-3f);
    }
}

TEST_F(CameraFitTest, WiderWindowsShowTheWholeAuthoredField) {
    CameraManager* m = NewManager();
    for (int view : {CameraData::kViewOverview, CameraData::kViewBattle}) {
        SCOPED_TRACE("view " + std::to_string(view));
        Resize(1080, 1920);
        if (view == CameraData::kViewOverview) {
            m->OnStartFight(0);
        } else {
            m->OnFight();
        }
        VirtualCamera* shown = view == CameraData::kViewOverview ? cam1 : cam2;
        // Taken at 1080 x 1920, before the window changes, as the ground that the wider windows
        // must still show.
        const std::vector<Vector3> authored = GroundCorners(*shown);
        for (auto [width, height] : {std::pair{960, 540}, {1920, 1080}, {1000, 1000}}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
            Resize(width, height);
            Camera* lens = Lens(*shown);
            for (const Vector3& corner : authored) {
                // A corner is in the picture when both viewport coordinates lie between 0 and 1.
                // The small margin absorbs rounding, since a corner may fall right on the edge.
                const Vector3 p = lens->WorldToViewportPoint(corner);
                EXPECT_GE(p.x, -1e-4f);
                EXPECT_LE(p.x, 1 + 1e-4f);
                EXPECT_GE(p.y, -1e-4f);
                EXPECT_LE(p.y, 1 + 1e-4f);
            }
        }
    }
}

TEST_F(CameraFitTest, AResizeRefitsTheViewsAndKeepsThePlayersZoom) {
    CameraManager* m = NewManager();
    m->OnStartFight(0);
    Frames(1);
    ASSERT_NEAR(cam1->fieldOfView, 40, 1e-3f);

    struct Step {
        int width, height;
        float scale;
    };
    // Going back and forth between shapes proves that a refit starts from the authored angle.
    // Scaling the current one again would let 40 degrees drift with every return to the tall
    // window.
    const Step steps[] = {{1080, 2340, kTall}, {960, 540, 1}, {1080, 2340, kTall}, {540, 960, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        Resize(s.width, s.height);
        EXPECT_NEAR(cam1->fieldOfView, 40 * s.scale, 1e-3f);
        EXPECT_NEAR(m->cameraDatas[1].fov, 50 * s.scale, 1e-3f);
        EXPECT_NEAR(m->defaultView, 40 * s.scale, 1e-3f);
        // Outside battle the lower limit sits 25 degrees under the fitted angle: 15 at the
        // authored shape, 23.75 at the tall one.
        EXPECT_NEAR(m->minView, 40 * s.scale - 25, 1e-3f);
    }

    // In battle: the pinch limits widen with the view, and a zoom the player chose is kept.
    Resize(1080, 2340);
    m->OnFight();
    Frames(100);
    ASSERT_EQ(m->stateGame, StateGame::Fight);
    EXPECT_NEAR(m->minView, 20 * kTall, 1e-3f);
    EXPECT_NEAR(m->defaultView, 45 * kTall, 1e-3f);
    EXPECT_NEAR(cam2->fieldOfView, 40 * kTall, 1e-3f);

    inject.Wheel({0, -5});  // out by 200 pixels of pinch: to the widest
    Frames(1);
    // 200 pixels at 0.1 degrees each would open the view from 48.75 to 68.75, so it stops at the
    // limit of 45 x 1.21875, about 54.84.
    EXPECT_NEAR(cam2->fieldOfView, 45 * kTall, 1e-3f);
    Resize(1920, 1080);
    EXPECT_NEAR(m->minView, 20, 1e-3f);
    EXPECT_NEAR(m->defaultView, 45, 1e-3f);
    // The zoom is divided by the old scale along with its limits: 54.84 / 1.21875 is 45 again.
    EXPECT_NEAR(cam2->fieldOfView, 45, 1e-3f);
    inject.Wheel({0, 10});  // in by 400 pixels: to the narrowest
    Frames(1);
    // 400 pixels would narrow 45 degrees to 5, so the lower limit of 20 holds.
    EXPECT_NEAR(cam2->fieldOfView, 20, 1e-3f);
}

}  // namespace
}  // namespace sf::test

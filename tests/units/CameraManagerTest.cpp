#include <gtest/gtest.h>

#include "UnitFixture.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/Screen.h"
#include "platform/camera/VirtualCamera.h"
#include "units/CameraManager.h"

namespace sf::test {
namespace {

// A rig of a brain and two virtual cameras, with views that tell the sets apart.
class CameraManagerTest : public UnitTest {
protected:
    CameraManagerTest() { Screen::SetSize(1080, 1920); }
    ~CameraManagerTest() override { Screen::SetSize(1080, 1920); }

    CameraManager* Rig() {
        GameObject* o = scene().CreateGameObject("Cameras");
        o->SetActive(false);
        auto* cameras = o->AddComponent<CameraManager>();
        cameras->camBrain = o->AddComponent<CameraBrain>();
        cameras->cam1 = scene().CreateGameObject("Cam1")->AddComponent<VirtualCamera>();
        cameras->cam2 = scene().CreateGameObject("Cam2")->AddComponent<VirtualCamera>();
        for (float set : {0.f, 100.f}) {
            CameraData data;
            data.positions = {{set, 10, 0}, {set, 20, 0}, {set, 30, 5}};
            data.angleViewBattle = {{40, 0, 0}, {50, 0, 0}, {60, 0, 0}};
            data.fov = 60 + set / 10;
            cameras->cameraDatas.push_back(data);
        }
        cameras->restrictCampaignX = {2, 3};
        cameras->restrictCampaignZ = {1, 4};
        cameras->minCampaignView = 40;
        cameras->defaultCampaignView = 60;
        o->SetActive(true);
        Frames(1);  // Start fits the views to the screen
        return cameras;
    }
};

TEST_F(CameraManagerTest, ViewsFitTallerScreens) {
    CameraManager* standard = Rig();
    EXPECT_FLOAT_EQ(standard->cameraDatas[0].fov, 60);
    Screen::SetSize(1080, 2340);
    GameObject* o = scene().CreateGameObject("Tall");
    auto* tall = o->AddComponent<CameraManager>();
    tall->cameraDatas.push_back({{}, {}, 60, {}, {}});
    Frames(1);
    EXPECT_NEAR(tall->cameraDatas[0].fov / 60, 1.21875f, 1e-4f);
}

TEST_F(CameraManagerTest, EarlyLevelsUseTheirOwnViewsAndAShorterBlend) {
    struct Case {
        int level;
        float x;
        float blend;
        int framesToControl;
    } cases[] = {{4, 0, 1, 66}, {5, 100, 1.5f, 96}};
    for (const Case& c : cases) {
        CameraManager* cameras = Rig();
        controller->levelPlay = c.level;
        cameras->OnStartFight(0);
        EXPECT_EQ(cameras->stateGame, StateGame::DisposeTroop);
        EXPECT_TRUE(cameras->cam1->gameObject().activeSelf());
        EXPECT_FALSE(cameras->cam2->gameObject().activeSelf());
        EXPECT_TRUE(Vector3::Approximately(cameras->cam1->transform().position(), {c.x, 20, 0})) << c.level;

        cameras->OnFight();
        EXPECT_FLOAT_EQ(cameras->GetSpeedTransitionCamera(), c.blend) << c.level;
        EXPECT_TRUE(Vector3::Approximately(cameras->curCamera->position(), {c.x, 30, 5})) << c.level;
        Frames(c.framesToControl - 1);
        EXPECT_EQ(cameras->stateGame, StateGame::DisposeTroop) << c.level;
        Frames(2);
        EXPECT_EQ(cameras->stateGame, StateGame::Fight) << c.level;
        EXPECT_FLOAT_EQ(cameras->minView, 40);
        cameras->gameObject().SetActive(false);
        CameraManager::instance = nullptr;
    }
}

TEST_F(CameraManagerTest, DragStopsAtTheLimitOfEachAxisAndPinchZooms) {
    CameraManager* cameras = Rig();
    controller->levelPlay = 1;
    cameras->OnStartFight(0);
    cameras->OnFight();
    cameras->SetStateCamFight();
    auto touch = [](Vector2 at, bool released = false) {
        return CameraInput{1, !released, released, at, {}, false};
    };
    cameras->ControlCamera(touch({500, 500}));
    cameras->ControlCamera(touch({300, 520}));  // 20 units to +x (limit 3), 2 units to -z (limit 1)
    EXPECT_TRUE(Vector3::Approximately(cameras->curCamera->position(), {3, 30, 4}));
    cameras->ControlCamera(touch({500, 500}, true));
    EXPECT_FALSE(cameras->isClick);

    CameraInput blocked = touch({0, 0});
    blocked.overInterface = true;
    cameras->ControlCamera(blocked);
    cameras->ControlCamera(blocked);
    EXPECT_TRUE(Vector3::Approximately(cameras->curCamera->position(), {3, 30, 4}));

    cameras->cam2->fieldOfView = 55;
    const CameraInput pinch1{2, true, false, {300, 0}, {600, 0}, false};
    const CameraInput pinch2{2, true, false, {200, 0}, {600, 0}, false};
    cameras->ControlCamera(pinch1);
    cameras->ControlCamera(pinch2);
    EXPECT_FLOAT_EQ(cameras->cam2->fieldOfView, 45);
    cameras->ControlCamera({2, true, false, {100, 0}, {600, 0}, false});
    EXPECT_FLOAT_EQ(cameras->cam2->fieldOfView, 40) << "never below the narrowest view";
}

}  // namespace
}  // namespace sf::test

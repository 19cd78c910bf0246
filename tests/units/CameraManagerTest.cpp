/*
 * Follows the camera manager through a battle: overview, troop placement, the sweep to the battle
 * view, and the moment when touch takes over the camera. Most tests call the phase methods in that
 * order and step frames, because control is handed over some time after OnFight, not inside it.
 * Two virtual cameras take turns, cam1 for the overview and cam2 for placement and battle, while
 * the brain blends the real camera between them. Later tests feed in fingers and wheel steps, and
 * the last ones load the settings from a file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "battle/Manager.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/Screen.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/EngineFixture.h"
#include "platform/input/Input.h"
#include "platform/input/InputInjector.h"
#include "state/GameController.h"
#include "support/ScratchDir.h"
#include "units/CameraManager.h"

namespace sf::test {
namespace {

// Two view sets that are easy to tell apart: the later levels' set stands 100 units to the right.
CameraData ViewSet(float x, float fov) {
    CameraData data;
    // The order matters, as views are picked by index: 0 is placement, 1 the overview and 2 the
    // battle.
    data.positions = {{x, 10, -5}, {x, 20, -10}, {x, 15, -8}};
    data.angleViewBattle = {{60, 0, 0}, {50, 0, 0}, {55, 10, 0}};
    data.fov = fov;
    return data;
}

class CameraManagerTest : public EngineTest {
protected:
    CameraManagerTest() {
        Screen::SetSize(1080, 1920);
        Manager::instance = nullptr;
        GameObject* holder = scene().CreateGameObject("Controller");
        holder->SetActive(false);  // state only
        controller = holder->AddComponent<GameController>();
        GameController::instance = controller;

        GameObject* rig = scene().CreateGameObject("CameraRig");
        rig->tag = "MainCamera";
        camera = rig->AddComponent<Camera>();
        brain = rig->AddComponent<CameraBrain>();
        cam1 = scene().CreateGameObject("cam1")->AddComponent<VirtualCamera>();
        cam2 = scene().CreateGameObject("cam2")->AddComponent<VirtualCamera>();
        // Comes last, because the manager is given the brain and both cameras made above.
        cameras = NewManager();
    }
    ~CameraManagerTest() override { Screen::SetSize(1080, 1920); }
    // The statics refer to components of this test's scene, so they are reset once the base has
    // torn it down.
    void TearDown() override {
        EngineTest::TearDown();
        GameController::instance = nullptr;
        CameraManager::instance = nullptr;
    }

    CameraManager* NewManager() {
        GameObject* o = scene().CreateGameObject("CameraManager");
        o->SetActive(false);  // fields first, as the scene sets them
        auto* m = o->AddComponent<CameraManager>();
        m->camBrain = brain;
        m->cam1 = cam1;
        m->cam2 = cam2;
        m->cameraDatas = {ViewSet(0, 40), ViewSet(100, 50)};
        // The first number is how far the camera may go below the centre, the second how far above
        // it.
        m->restrictCampaignX = {2, 3};
        m->restrictCampaignZ = {4, 5};
        m->minCampaignView = 20;
        m->defaultCampaignView = 45;
        // Ten pixels of pinch make one degree.
        m->ratioView = 0.1f;
        m->ratioMoveCam = 0.01f;  // 100 pixels: one unit
        o->SetActive(true);
        return m;
    }

    // The battle view with touch control handed over, blend finished.
    void ToFight(int level = 1) {
        controller->levelPlay = level;
        cameras->OnStartFight(0);
        cameras->OnFight();
        // Long enough for either sweep: control comes after about 66 frames in the early levels
        // and 96 in the later ones.
        Frames(100);
        // A failed assertion ends this helper but not the test that called it.
        ASSERT_EQ(cameras->stateGame, StateGame::Fight);
    }

    // One frame with a finger pressed at `from`, one with it at `to`; returns the camera moved.
    Vector3 DragFrom(Vector2 from, Vector2 to, int finger = 0) {
        // The press needs a frame of its own to set the drag's anchor. Without it the finger would
        // first be seen at its end point and there would be no movement to follow.
        inject.Press(finger, from);
        Frames(1);
        inject.Move(finger, to);
        Frames(1);
        return cam2->transform().position();
    }

    GameController* controller = nullptr;
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    VirtualCamera* cam1 = nullptr;
    VirtualCamera* cam2 = nullptr;
    CameraManager* cameras = nullptr;
    InputInjector inject;
};

TEST_F(CameraManagerTest, FirstFourLevelsUseTheStartViewsAndTheShorterBattleSweep) {
    struct Case {
        int level;
        EDataCamera set;
        float blend;
        int framesBeforeControl;  // the hand-over comes 0.1 s after the blend
    };
    // Levels 4 and 5 sit on either side of the switch between the view sets; 1 and 40 check that
    // it holds further out.
    const Case cases[] = {
        {1, EDataCamera::Start, 1.0f, 66},
        {4, EDataCamera::Start, 1.0f, 66},
        {5, EDataCamera::Default, 1.5f, 96},
        {40, EDataCamera::Default, 1.5f, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        controller->levelPlay = c.level;
        cameras->OnStartFight(0);
        EXPECT_EQ(cameras->eDataCamera, c.set);
        cameras->OnFight();
        EXPECT_FLOAT_EQ(cameras->GetSpeedTransitionCamera(), c.blend);
        // The enumerator doubles as the index into the view sets, so the sets must stay in that
        // order.
        const CameraData& data = cameras->cameraDatas[static_cast<std::size_t>(c.set)];
        EXPECT_EQ(cam2->transform().position(), data.positions[2]);
        // Checks two frames before the expected hand-over and one frame after it, which leaves
        // room for rounding in the timers. For level 1 that is frame 64 and frame 67.
        Frames(c.framesBeforeControl - 2);
        EXPECT_EQ(cameras->stateGame, StateGame::DisposeTroop);
        Frames(3);
        EXPECT_EQ(cameras->stateGame, StateGame::Fight);
    }
}

TEST_F(CameraManagerTest, EachPhaseShowsItsViewOnTheRightCamera) {
    const CameraData& data = cameras->cameraDatas[0];
    // Checks a phase as a whole: which camera is on, where it stands, and how long the brain
    // should take to get there. The angles are compared loosely because they are read back from a
    // rotation.
    auto expectShown = [&](VirtualCamera* shown, VirtualCamera* hidden, int view, float blend) {
        EXPECT_TRUE(shown->gameObject().activeSelf());
        EXPECT_FALSE(hidden->gameObject().activeSelf());
        EXPECT_EQ(shown->transform().position(), data.positions[static_cast<std::size_t>(view)]);
        EXPECT_TRUE(Vector3::Approximately(shown->transform().eulerAngles(),
                                           data.angleViewBattle[static_cast<std::size_t>(view)], 1e-3f));
        EXPECT_EQ(cameras->curCamera, &shown->transform());
        EXPECT_FLOAT_EQ(cameras->GetSpeedTransitionCamera(), blend);
    };

    cameras->OnStartFight(0.5f);
    SCOPED_TRACE("overview");
    expectShown(cam1, cam2, 1, 0.5f);
    EXPECT_EQ(cameras->stateGame, StateGame::DisposeTroop);
    EXPECT_FLOAT_EQ(cam1->fieldOfView, 40);
    EXPECT_FLOAT_EQ(cam2->fieldOfView, 40);
    // The lower limit before battle is the view's own angle less 25, here 40 - 25. In battle the
    // campaign limits of 20 and 45 replace this pair.
    EXPECT_FLOAT_EQ(cameras->minView, 15);
    EXPECT_FLOAT_EQ(cameras->defaultView, 40);

    cameras->OnDispose();
    SCOPED_TRACE("placement");
    expectShown(cam2, cam1, 0, 0.25f);

    cameras->OnFight();
    SCOPED_TRACE("battle");
    expectShown(cam2, cam1, 2, 1.0f);
    // Just past the 66 frames of the one-second sweep and its 0.1 s delay.
    Frames(70);
    EXPECT_EQ(cameras->stateGame, StateGame::Fight);
    // The drag limits are measured from this centre, so it has to be the battle position and not
    // where the sweep began.
    EXPECT_EQ(cameras->posCenter, data.positions[2]);
    EXPECT_EQ(cameras->restrictX, Vector2(2, 3));
    EXPECT_EQ(cameras->restrictZ, Vector2(4, 5));
    EXPECT_FLOAT_EQ(cameras->minView, 20);
    EXPECT_FLOAT_EQ(cameras->defaultView, 45);
}

TEST_F(CameraManagerTest, FieldOfViewIsFittedToTheScreenOnce) {
    struct Case {
        int width, height;
        float fov;
    };
    // Authored for 16:9 portrait; a taller screen sees wider.
    const Case cases[] = {{1080, 1920, 40}, {1080, 2340, 40 * 1.21875f}, {1440, 2560, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::SetSize(c.width, c.height);
        // Fitting changes the view sets of a manager, so each screen size gets one with authored
        // values.
        CameraManager* m = NewManager();
        Frames(1);  // Start
        m->OnStartFight(0);
        EXPECT_NEAR(cam1->fieldOfView, c.fov, 1e-3f);
        // The second set is scaled by the same factor as the first. On the tall screen 50 becomes
        // 60.9375, which is 48.75 x 50 / 40.
        EXPECT_NEAR(m->cameraDatas[1].fov, c.fov * 50 / 40, 1e-3f);
    }

    // The battle manager's first call may come before the camera's own Start: fitted all the same,
    // and not a second time at Start.
    Screen::SetSize(1080, 2340);
    CameraManager* early = NewManager();
    early->OnStartFight(0);
    EXPECT_NEAR(cam1->fieldOfView, 48.75f, 1e-3f);
    Frames(1);
    early->OnStartFight(0);
    // Still 48.75 after Start has run; a second fitting would have given about 59.4.
    EXPECT_NEAR(cam1->fieldOfView, 48.75f, 1e-3f);
}

TEST_F(CameraManagerTest, DragFollowsTheFingerAndStopsAtTheLimitOnThatAxisOnly) {
    ToFight();
    // Centre (0, 15, -8); x may go 2 below and 3 above, z 4 below and 5 above.
    struct Case {
        Vector2 move;  // pixels
        Vector3 expected;
    };
    const Case cases[] = {
        {{100, 100}, {-1, 15, -9}},    // inside: the field follows the finger
        {{-400, 0}, {3, 15, -8}},      // x above its limit
        {{500, 50}, {-2, 15, -8.5f}},  // x below its limit, z free
        {{0, 600}, {0, 15, -12}},      // z below its limit
        {{-100, -800}, {1, 15, -3}},   // z above its limit, x free
    };
    const Vector2 start{500, 900};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.move.x) + "," + std::to_string(c.move.y));
        // Puts the camera back in the centre, so a case does not inherit the shift of the one
        // before.
        cam2->transform().SetPosition(cameras->posCenter);
        // The camera moves against the finger, one unit per 100 pixels. For a move of (-100,
        // -800), x goes up by 1 and is kept, while z would go from -8 to 0 and is held at -3.
        Vector3 at = DragFrom(start, start + c.move);
        EXPECT_TRUE(Vector3::Approximately(at, c.expected, 1e-4f)) << at.x << "," << at.y << "," << at.z;
        inject.Release(0);
        // The release is noticed in the next frame, which ends the drag and lets the next case set
        // its own anchor.
        Frames(1);
        EXPECT_FALSE(cameras->isClick);
    }
}

TEST_F(CameraManagerTest, PinchZoomsWithinTheLimitsAndTheWheelZoomsToo) {
    ToFight();
    ASSERT_FLOAT_EQ(cam2->fieldOfView, 40);
    inject.Press(0, {400, 900});
    inject.Press(1, {700, 900});
    Frames(1);  // 300 pixels apart: the pinch starts
    EXPECT_TRUE(cameras->isMultiClick);
    EXPECT_FLOAT_EQ(cam2->fieldOfView, 40);

    struct Step {
        float finger1x;
        float fov;
    };
    // Each step is measured from the distance and angle of the frame before, not from the start of
    // the pinch. From 700 to 100 pixels apart, 600 x 0.1 is added to the 20 already reached,
    // giving 80 before the limit.
    const Step steps[] = {
        {800, 30},   // 400 apart: spreading 100 pixels narrows 10 degrees
        {1100, 20},  // 700 apart would be 0: stops at the narrowest
        {500, 45},   // 100 apart would be 80: stops at the widest
    };
    for (const Step& s : steps) {
        inject.Move(1, {s.finger1x, 900});
        Frames(1);
        EXPECT_NEAR(cam2->fieldOfView, s.fov, 1e-3f) << s.finger1x;
    }
    inject.Release(0);
    inject.Release(1);
    Frames(1);
    EXPECT_FALSE(cameras->isMultiClick);

    inject.Wheel({0, 1});  // one step away from the user: 40 pixels of spread
    Frames(1);
    // The view was left at its widest, so 40 pixels of spread take it from 45 down to 41.
    EXPECT_NEAR(cam2->fieldOfView, 41, 1e-3f);
}

TEST_F(CameraManagerTest, FingerOnTheInterfaceDoesNotMoveTheCamera) {
    ToFight();
    Input::SetPointerOverUITest([](int, Vector2 at) { return at.y < 300; });  // a bottom bar
    const Vector3 centre = cam2->transform().position();
    // The finger goes down inside the bar, so the whole drag is ignored, even though it travels
    // 300 pixels.
    EXPECT_EQ(DragFrom({500, 100}, {800, 150}), centre);
    inject.Release(0);
    Frames(2);

    // A drag that ends over the bar does not leave its anchor behind for the next one.
    EXPECT_TRUE(Vector3::Approximately(DragFrom({500, 900}, {600, 900}), centre + Vector3(-1, 0, 0)));
    inject.Move(0, {600, 200});
    Frames(1);
    inject.Release(0);
    Frames(2);
    // An anchor left at (600, 900) would turn this press into a drag of -500 pixels in x and push
    // the camera to its limit. A fresh press must leave it where the last drag did.
    inject.Press(0, {100, 1000});
    Frames(1);
    EXPECT_TRUE(Vector3::Approximately(cam2->transform().position(), centre + Vector3(-1, 0, 0)));
}

TEST_F(CameraManagerTest, FingerLeftAfterAPinchStartsAFreshDrag) {
    ToFight();
    const Vector3 centre = cam2->transform().position();
    inject.Press(0, {500, 900});
    Frames(1);  // drag anchored on finger 0
    inject.Press(1, {800, 900});
    Frames(1);
    inject.Move(1, {850, 900});
    Frames(1);
    inject.Release(0);
    Frames(2);  // finger 1 is now the only touch
    // Finger 1 rests at x 850 while the old anchor was at 500. Measuring one against the other
    // would jump the camera by 350 pixels, so the remaining finger has to anchor itself first.
    EXPECT_EQ(cam2->transform().position(), centre);
    inject.Move(1, {750, 900});
    Frames(1);
    // From 850 to 750 is 100 pixels to the left, which moves the camera one unit to the right.
    EXPECT_TRUE(Vector3::Approximately(cam2->transform().position(), centre + Vector3(1, 0, 0)));
}

TEST_F(CameraManagerTest, BrainBlendsFromTheOverviewToTheBattleView) {
    // Level 5 selects the second view set and the longer sweep of 1.5 s.
    controller->levelPlay = 5;
    cameras->OnStartFight(0);
    Frames(1);  // a cut
    const CameraData& data = cameras->cameraDatas[1];
    EXPECT_EQ(camera->transform().position(), data.positions[1]);

    cameras->OnFight();
    Frames(45);  // half of 1.5 s: half way, eased in and out
    EXPECT_TRUE(brain->IsBlending());
    // Easing in and out is symmetric, so half the time is also half the way: between heights 20
    // and 15 the camera is at 17.5.
    EXPECT_TRUE(Vector3::Approximately(camera->transform().position(),
                                       Vector3::Lerp(data.positions[1], data.positions[2], 0.5f), 1e-2f));
    // Together with the first 45 this makes 91 frames, one more than the 90 of the blend.
    Frames(46);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(camera->transform().position(), data.positions[2]);
    EXPECT_EQ(brain->ActiveVirtualCamera(), cam2);
}

TEST_F(CameraManagerTest, LeavingTheBattleViewEarlyCancelsTheHandOver) {
    cameras->OnStartFight(0);
    cameras->OnFight();
    Frames(30);
    // Half a second into the sweep, before the hand-over is due. The 120 frames that follow run
    // well past the time when it would have come.
    cameras->OnStartFight(0);
    Frames(120);
    EXPECT_EQ(cameras->stateGame, StateGame::DisposeTroop);
    // No touch control while arranging.
    const Vector3 at = cam1->transform().position();
    // The returned position belongs to cam2 and is ignored; the overview is on cam1, which must
    // not follow the finger.
    DragFrom({500, 900}, {700, 900});
    EXPECT_EQ(cam1->transform().position(), at);
}

TEST_F(CameraManagerTest, MissingViewSetIsLoggedNotACrash) {
    cameras->cameraDatas = {ViewSet(0, 40)};
    // Level 9 asks for the second view set, and the list now holds just the first. The phases must
    // still run through to the hand-over.
    controller->levelPlay = 9;
    cameras->OnStartFight(0);
    cameras->OnFight();
    Frames(100);
    EXPECT_TRUE(LoggedContaining("view set 1 is missing"));
    EXPECT_EQ(cameras->stateGame, StateGame::Fight);
}

// --- Settings file ---

TEST_F(CameraManagerTest, ShippedSettingsLoad) {
    std::vector<DataError> errors;
    ASSERT_TRUE(cameras->LoadSettings(SQUADFORGE_ASSET_DIR, errors));
    // The message is put together only if the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front().ToString();
    ASSERT_EQ(cameras->cameraDatas.size(), 2u);
    for (const CameraData& data : cameras->cameraDatas) {
        EXPECT_EQ(data.positions.size(), 3u);
        EXPECT_EQ(data.angleViewBattle.size(), 3u);
    }
    // The two are the ends of the zoom range in battle, so the narrowest must not exceed the
    // widest.
    EXPECT_LE(cameras->minCampaignView, cameras->defaultCampaignView);
}

TEST_F(CameraManagerTest, BrokenSettingsNameTheFieldAndChangeNothing) {
    const std::string good = R"({
      "cameraDatas": {
        "Start": {"positions": [[0,1,2],[0,1,2],[0,1,2]], "angleViewBattle": [[1,0,0],[1,0,0],[1,0,0]], "fov": 50},
        "Default": {"positions": [[0,1,2],[0,1,2],[0,1,2]], "angleViewBattle": [[1,0,0],[1,0,0],[1,0,0]], "fov": 50}
      },
      "restrictCampaignX": [4, 4], "restrictCampaignZ": [4, 10],
      "minCampaignView": 30, "defaultCampaignView": 60, "ratioView": 0.05
    })";
    // Each case damages one spot and names the field that must be reported first. Among them are a
    // set under the wrong name, a list one entry short, a vector with two numbers, and a narrowest
    // view of 70 above the widest of 60.
    struct Case {
        std::string from, to;  // one edit of the good file
        std::string field;
    };
    const Case cases[] = {
        {"\"Default\"", "\"Later\"", "cameraDatas"},
        {"[[0,1,2],[0,1,2],[0,1,2]], \"angleViewBattle\"", "[[0,1,2],[0,1,2]], \"angleViewBattle\"",
         "positions"},
        {"[[1,0,0],[1,0,0],[1,0,0]]", "[[1,0,0],[1,0],[1,0,0]]", "angleViewBattle"},
        {"\"fov\": 50}", "\"fov\": 0}", "fov"},
        {"[4, 4]", "[-1, 4]", "restrictCampaignX"},
        {"\"minCampaignView\": 30", "\"minCampaignView\": 70", "minCampaignView"},
        {"0.05", "-0.05", "ratioView"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        std::string text = good;
        // Guards the edit below: a pattern that no longer occurs in the good text would make
        // replace throw instead of testing anything.
        ASSERT_NE(text.find(c.from), std::string::npos);
        // Only the first match is changed, so where both sets contain the pattern, the one named
        // Start is damaged.
        text.replace(text.find(c.from), c.from.size(), c.to);
        testing::ScratchDir assets;
        // An output stream does not create directories, so the folder has to exist before the file
        // is written.
        std::filesystem::create_directories(assets.path() / "data");
        // The temporary stream closes at the end of this statement, which puts the text on disk
        // before it is loaded.
        std::ofstream(assets.path() / CameraManager::kCameraFile) << text;

        std::vector<DataError> errors;
        EXPECT_FALSE(cameras->LoadSettings(assets.path(), errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.front().field, c.field) << errors.front().ToString();
        // The file says 50 here and 0.05 for the ratio, so the fixture's 40 and 0.1 prove that a
        // rejected file is not applied in part.
        EXPECT_FLOAT_EQ(cameras->cameraDatas[0].fov, 40);  // untouched
        EXPECT_FLOAT_EQ(cameras->ratioView, 0.1f);
    }
}

}  // namespace
}  // namespace sf::test

#pragma once

#include <filesystem>
#include <vector>

#include "platform/engine/ComponentOf.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "state/data/DataError.h"
#include "state/data/Enums.h"
#include "units/CameraData.h"

namespace sf {

class CameraBrain;
class Transform;
class VirtualCamera;

// Frames the battle field for each phase of play: the overview while the army is arranged, a
// close-up of the grid while placing, and the battle view during a fight, where the player drags
// the view and pinches to zoom. cam1 shows the overview, cam2 the close-up and the battle; turning
// one on and the other off makes the brain blend over its default blend time.
class CameraManager : public ComponentOf<CameraManager> {
public:
    static CameraManager* instance;
    static constexpr const char* kCameraFile = "data/Camera.json";

    CameraManager();

    // Overview of the arrangement phase, blended over timeTransition seconds.
    void OnStartFight(float timeTransition);
    // Close-up of the player's grid.
    void OnDispose();
    // Battle view; touch control follows once the blend is over.
    void OnFight();
    void SetStateCamFight();
    void SetDataCamera();
    void SetFieldOfViewCam();
    void SetSpeedTransitionCamera(float speed);
    float GetSpeedTransitionCamera() const;

    // Reads the view sets and limits from the assets' data/Camera.json. On any problem (all of them
    // go to `errors`) nothing changes and it returns false.
    bool LoadSettings(const std::filesystem::path& assetRoot, std::vector<DataError>& errors);

    // How much wider than authored the views are on a width x height screen. The data is authored
    // for 9:16 portrait: taller screens see wider, by height / width / (16/9). A wider window keeps
    // the authored angle, so the whole authored field stays in view and the extra width is margin.
    static float FitScale(int width, int height);
    // Fits the views and zoom limits to the screen's present shape; nothing to do when it has not
    // changed. Runs every frame, so a resized window is followed.
    void FitViewToScreen();

    StateGame stateGame = StateGame::None;  // touch control runs only in Fight
    EDataCamera eDataCamera = EDataCamera::Start;
    Vector3 posCenter;  // centre of the drag area: the battle view position
    CameraBrain* camBrain = nullptr;
    VirtualCamera* cam1 = nullptr;        // overview
    VirtualCamera* cam2 = nullptr;        // placement close-up and battle view
    std::vector<CameraData> cameraDatas;  // by EDataCamera
    // Battle drag limits: (allowed below the centre, allowed above it), along x and along z.
    Vector2 restrictCampaignX;
    Vector2 restrictCampaignZ;
    float minCampaignView = 30;      // battle zoom limits, degrees: narrowest
    float defaultCampaignView = 60;  // ... and widest
    float ratioView = 0.05f;         // pinch: degrees per pixel
    float ratioMoveCam = 0.1f;       // drag: world units per pixel
    // Limits in force.
    Vector2 restrictX;
    Vector2 restrictZ;
    float minView = 0;
    float defaultView = 0;
    Transform* curCamera = nullptr;  // the virtual camera shown
    bool isClick = false;            // a one-finger drag is on
    bool isMultiClick = false;       // a two-finger pinch is on
    Vector3 startPosMouse1;          // drag start; with startPosMouse2 the pinch fingers of last frame
    Vector3 startPosMouse2;
    Vector3 startPosCam;  // camera position when the drag started
    Vector3 newPosCam;
    // A wheel step zooms like spreading two fingers this many pixels (desktop play).
    float wheelPinchPixels = 40;

    void RemapReferences(const CloneMap& map) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // A press, a pinch or the wheel this frame: what ControlCamera acts on.
    bool WantsControl() const;
    void ControlCamera();
    void Drag();
    void Pinch();
    void Zoom(float pixelsSpread);
    // Turns `shown` on at the view of the current set and `hidden` off.
    void ShowView(VirtualCamera* shown, VirtualCamera* hidden, int view);
    // The current set, or nullptr (logged) when it is missing or short of views.
    const CameraData* CurrentData() const;
    bool PointerOverUI() const;
    int LevelPlay() const;
    // The zoom limits of the phase, in fitted degrees.
    void ApplyViewLimits();

    float fitScale_ = 0;  // applied to cameraDatas' fov; 0 while they hold the authored values
};

}  // namespace sf

#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/ComponentOf.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "state/data/Enums.h"

namespace sf {

class CameraBrain;
class Transform;
class VirtualCamera;

// Which view set is in use: the first four campaign levels have their own.
enum class EDataCamera : int32_t { Start = 0, Default = 1 };

// One view set, authored on the scene.
struct CameraData {
    std::vector<Vector3> positions;        // [0] placement close-up, [1] overview, [2] battle view
    std::vector<Vector3> angleViewBattle;  // Euler degrees for the same three views
    float fov = 60;                        // both virtual cameras; fitted to the screen at start
    Vector3 centerPos;                     // authored, not read
    Vector3 diffFrom;                      // authored, not read
};

// What the battle camera reads from the touches of one frame, in screen pixels.
struct CameraInput {
    int touchCount = 0;
    bool primaryHeld = false;      // the first finger (or mouse button) is down
    bool primaryReleased = false;  // ... and was let go this frame
    Vector2 touch0, touch1;
    bool overInterface = false;  // the pointer is over an interface element
};

// Frames the field for each phase: the overview while arranging, the grid close-up while placing
// and the battle view during a fight, where the player may drag and pinch.
class CameraManager : public ComponentOf<CameraManager> {
public:
    static CameraManager* instance;

    CameraManager();

    void OnStartFight(float timeTransition);
    void OnDispose();
    void OnFight();
    void SetStateCamFight();
    void SetDataCamera();
    void SetFieldOfViewCam();
    void SetSpeedTransitionCamera(float speed);
    float GetSpeedTransitionCamera() const;
    // One frame of drag and pinch; only in the fight phase and never through the interface.
    void ControlCamera(const CameraInput& input);

    void RemapReferences(const CloneMap& map) override;

    StateGame stateGame = StateGame::None;
    EDataCamera eDataCamera = EDataCamera::Start;
    Vector3 posCenter;
    CameraBrain* camBrain = nullptr;
    VirtualCamera* cam1 = nullptr;                 // overview
    VirtualCamera* cam2 = nullptr;                 // placement and battle
    std::vector<CameraData> cameraDatas;           // by EDataCamera
    Vector2 restrictCampaignX, restrictCampaignZ;  // (below the centre, above it)
    float minCampaignView = 30;
    float defaultCampaignView = 60;
    float ratioView = 0.1f;     // degrees per pixel of pinch
    float ratioMoveCam = 0.1f;  // world units per pixel of drag
    Vector2 restrictX, restrictZ;
    float minView = 35;
    float defaultView = 60;
    Transform* curCamera = nullptr;
    bool isClick = false;
    bool isMultiClick = false;
    Vector3 startPosMouse1, startPosMouse2;
    Vector3 startPosCam;
    Vector3 newPosCam;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    const CameraData* Data() const;
    // Shows `on`, hides `off`, and puts `on` on view `view` of the set in use.
    void Show(VirtualCamera* on, VirtualCamera* off, size_t view);
};

}  // namespace sf

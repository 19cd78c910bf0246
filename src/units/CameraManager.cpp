#include "units/CameraManager.h"

#include <algorithm>

#include "battle/Manager.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/Screen.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Mathf.h"
#include "state/GameController.h"

namespace sf {

CameraManager* CameraManager::instance = nullptr;

CameraManager::CameraManager() {
    RegisterMethod("SetStateCamFight", &CameraManager::SetStateCamFight);
}

void CameraManager::Awake() {
    if (instance == nullptr) instance = this;
}

void CameraManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void CameraManager::Start() {
    // Authored for a 16:9 portrait screen: taller screens see wider.
    const float fit = static_cast<float>(Screen::height()) / static_cast<float>(Screen::width()) / 1.7777778f;
    for (CameraData& data : cameraDatas) data.fov = fit * data.fov;
}

const CameraData* CameraManager::Data() const {
    const auto index = static_cast<size_t>(eDataCamera);
    return index < cameraDatas.size() ? &cameraDatas[index] : nullptr;
}

void CameraManager::SetDataCamera() {
    const GameController* gc = GameController::instance;
    eDataCamera = gc != nullptr && gc->LevelPlay() > 4 ? EDataCamera::Default : EDataCamera::Start;
}

void CameraManager::SetFieldOfViewCam() {
    const CameraData* data = Data();
    if (data == nullptr) return;
    if (cam1 != nullptr) cam1->fieldOfView = data->fov;
    if (cam2 != nullptr) cam2->fieldOfView = data->fov;
    minView = data->fov - 25;
    defaultView = data->fov;
}

void CameraManager::Show(VirtualCamera* on, VirtualCamera* off, size_t view) {
    if (off != nullptr) off->gameObject().SetActive(false);
    if (on == nullptr) return;
    on->gameObject().SetActive(true);
    curCamera = &on->transform();
    const CameraData* data = Data();
    if (data == nullptr || view >= data->positions.size() || view >= data->angleViewBattle.size()) {
        Log::Error("The camera view set has no view " + std::to_string(view));
        return;
    }
    curCamera->SetPosition(data->positions[view]);
    curCamera->SetEulerAngles(data->angleViewBattle[view]);
}

void CameraManager::OnStartFight(float timeTransition) {
    if (Manager::instance != nullptr) Manager::instance->SetColliderGroundUnit();
    SetDataCamera();
    SetFieldOfViewCam();
    stateGame = StateGame::DisposeTroop;
    Show(cam1, cam2, 1);
    SetSpeedTransitionCamera(timeTransition);
}

void CameraManager::OnDispose() {
    Show(cam2, cam1, 0);
    SetSpeedTransitionCamera(0.25f);
}

void CameraManager::OnFight() {
    Show(cam2, cam1, 2);
    const GameController* gc = GameController::instance;
    const bool later = gc != nullptr && gc->LevelPlay() > 4;
    SetSpeedTransitionCamera(later ? 1.5f : 1.0f);
    // Control goes to the player once the blend has settled.
    Invoke("SetStateCamFight", later ? 1.6f : 1.1f);
}

void CameraManager::SetStateCamFight() {
    stateGame = StateGame::Fight;
    isClick = false;
    if (const CameraData* data = Data(); data != nullptr && data->positions.size() > 2)
        posCenter = data->positions[2];
    restrictX = restrictCampaignX;
    restrictZ = restrictCampaignZ;
    minView = minCampaignView;
    defaultView = defaultCampaignView;
}

void CameraManager::SetSpeedTransitionCamera(float speed) {
    if (camBrain != nullptr) camBrain->defaultBlend = speed;
}

float CameraManager::GetSpeedTransitionCamera() const {
    return camBrain != nullptr ? camBrain->defaultBlend : 0;
}

void CameraManager::Update() {
    if (stateGame != StateGame::Fight) return;
    // TODO(Input.GetTouch / EventSystem.IsPointerOverGameObject): read this frame's touches and
    // pass them to ControlCamera once the game has touch input.
}

void CameraManager::ControlCamera(const CameraInput& input) {
    if (stateGame != StateGame::Fight || input.overInterface || curCamera == nullptr) return;
    if (input.touchCount == 1 && input.primaryHeld) {
        const Vector3 pointer{input.touch0.x, input.touch0.y, 0};
        if (!isClick) {
            isClick = true;
            startPosMouse1 = pointer;
            startPosCam = curCamera->position();
        } else {
            newPosCam = startPosCam - Vector3{(pointer.x - startPosMouse1.x) * ratioMoveCam, 0,
                                              (pointer.y - startPosMouse1.y) * ratioMoveCam};
            newPosCam.x = Mathf::Clamp(newPosCam.x, posCenter.x - restrictX.x, posCenter.x + restrictX.y);
            newPosCam.z = Mathf::Clamp(newPosCam.z, posCenter.z - restrictZ.x, posCenter.z + restrictZ.y);
            newPosCam.y = curCamera->position().y;
            curCamera->SetPosition(newPosCam);
        }
    } else if (input.touchCount >= 2) {
        const Vector3 p0{input.touch0.x, input.touch0.y, 0};
        const Vector3 p1{input.touch1.x, input.touch1.y, 0};
        if (isMultiClick) {
            const float before = Vector3::Distance(startPosMouse1, startPosMouse2);
            const float now = Vector3::Distance(p0, p1);
            if (auto* lens = curCamera->gameObject().GetComponent<VirtualCamera>()) {
                lens->fieldOfView =
                    Mathf::Clamp(lens->fieldOfView + (before - now) * ratioView, minView, defaultView);
            }
        } else {
            isMultiClick = true;
        }
        startPosMouse1 = p0;
        startPosMouse2 = p1;
    }
    if (input.primaryReleased) {
        isClick = false;
        isMultiClick = false;
    }
}

void CameraManager::RemapReferences(const CloneMap& map) {
    camBrain = map.Map(camBrain);
    cam1 = map.Map(cam1);
    cam2 = map.Map(cam2);
    curCamera = curCamera ? map.Map(curCamera) : nullptr;
}

}  // namespace sf

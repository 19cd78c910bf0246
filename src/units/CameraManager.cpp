/*
 * Moves the battle camera between the overview, the placement close-up and the battle view, and
 * lets touch or wheel steer it during a fight. OnStartFight, OnDispose and OnFight swap the two
 * virtual cameras through ShowView and then set the blend time. OnFight hands control over later,
 * through a delayed SetStateCamFight that the other two cancel. FitViewToScreen scales the loaded
 * fovs in place and remembers the factor in fitScale_, which the fight's zoom limits use too.
 * LoadSettings installs new view sets and clears that factor so they are fitted afresh.
 */
#include "units/CameraManager.h"

#include <string>

#include "platform/camera/CameraBrain.h"
#include "platform/camera/Screen.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "state/GameController.h"
#include "state/data/JsonRecordReader.h"
#include "units/BattleLink.h"

namespace sf {

// The first camera to wake holds this until it is destroyed.
CameraManager* CameraManager::instance = nullptr;

namespace {

// The authored fov is for a 16:9 portrait screen.
constexpr float kAuthoredAspect = 1.7777778f;
// Later levels field bigger armies and get a slower sweep to the battle view.
constexpr int kLastStartLevel = 4;
constexpr float kBattleBlendStart = 1.0f;
constexpr float kBattleBlendDefault = 1.5f;
// Control is handed over just after the blend has settled.
constexpr float kControlAfterBlend = 0.1f;
constexpr float kPlacementBlend = 0.25f;
// How far the close-up lets the pinch narrow the view below the set's fov.
constexpr float kZoomRange = 25;

// Puts a touch position into the Vector3 anchors that the mouse position also uses; with z at 0,
// distances stay in screen pixels.
Vector3 Flat(Vector2 p) {
    return {p.x, p.y, 0};
}

}  // namespace

// Invoke and CancelInvoke name the method by this string, so it must match the ones in
// OnStartFight, OnDispose and OnFight.
CameraManager::CameraManager() {
    RegisterMethod("SetStateCamFight", &CameraManager::SetStateCamFight);
}

void CameraManager::Awake() {
    if (!instance) instance = this;
}

// Destroying a second camera must not clear the pointer to the registered one.
void CameraManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void CameraManager::Start() {
    FitViewToScreen();
}

// curCamera is mapped along with cam1 and cam2, because dragging and zooming go through it and
// must reach the same objects.
void CameraManager::RemapReferences(const CloneMap& map) {
    camBrain = map.Map(camBrain);
    cam1 = map.Map(cam1);
    cam2 = map.Map(cam2);
    curCamera = map.Map(curCamera);
}

// ---------------------------------------------------------------------------------------------------
// Views

float CameraManager::FitScale(int width, int height) {
    // The casts avoid integer division. A 1080 x 2400 screen gives 2.222 / 1.778 = 1.25.
    const float tallness = static_cast<float>(height) / static_cast<float>(width) / kAuthoredAspect;
    // A 1920 x 1080 window works out at about 0.32 and is raised to 1, so the fov never drops
    // below the authored one.
    return tallness > 1 ? tallness : 1;
}

void CameraManager::FitViewToScreen() {
    const float scale = FitScale(Screen::width(), Screen::height());
    // FitScale is at least 1, so the 0 set by LoadSettings always gets past this test, while an
    // unchanged screen stops here.
    if (scale == fitScale_) return;
    const bool refit = fitScale_ > 0;
    // The fovs already contain the old factor, so a refit applies only the change. An authored 60
    // at scale 1.25 is 75; going to 1.5 multiplies by 1.2 and gives 90.
    const float ratio = refit ? scale / fitScale_ : scale;
    fitScale_ = scale;
    for (CameraData& data : cameraDatas) data.fov *= ratio;
    // The first fit changes only the data; SetFieldOfViewCam copies the fitted fov to the lenses
    // afterwards.
    if (!refit) return;
    // A resize keeps the player's zoom, in the new shape's degrees.
    if (cam1) cam1->fieldOfView *= ratio;
    if (cam2) cam2->fieldOfView *= ratio;
    ApplyViewLimits();
}

// The campaign limits are stored in authored degrees and need the scale: 30 and 60 at 1.25 become
// 37.5 and 75. The set's fov is already fitted, so the arrangement branch must not scale it again.
// Other states keep the limits they have.
void CameraManager::ApplyViewLimits() {
    if (stateGame == StateGame::Fight) {
        minView = minCampaignView * fitScale_;
        defaultView = defaultCampaignView * fitScale_;
    } else if (stateGame == StateGame::DisposeTroop) {
        const CameraData* data = CurrentData();
        if (!data) return;
        minView = data->fov - kZoomRange;
        defaultView = data->fov;
    }
}

// Without a controller, level 1 selects the Start set and the shorter battle blend.
int CameraManager::LevelPlay() const {
    if (!GameController::instance) {
        Log::Error("CameraManager: no game controller; using the first levels' views");
        return 1;
    }
    return GameController::instance->LevelPlay();
}

const CameraData* CameraManager::CurrentData() const {
    // A negative enum value turns into a huge index here, so the single size test rejects it too.
    const auto index = static_cast<std::size_t>(eDataCamera);
    if (index >= cameraDatas.size() || cameraDatas[index].positions.size() < CameraData::kViewCount ||
        cameraDatas[index].angleViewBattle.size() < CameraData::kViewCount) {
        Log::Error("CameraManager: view set " + std::to_string(index) + " is missing or has fewer than " +
                   std::to_string(CameraData::kViewCount) + " views");
        return nullptr;
    }
    // Points into cameraDatas and is valid only until LoadSettings replaces the vector, so callers
    // fetch it anew instead of storing it.
    return &cameraDatas[index];
}

// Has to run before SetFieldOfViewCam and ShowView, which pick their set by eDataCamera. Level 4
// still uses Start, level 5 uses Default.
void CameraManager::SetDataCamera() {
    eDataCamera = LevelPlay() > kLastStartLevel ? EDataCamera::Default : EDataCamera::Start;
}

void CameraManager::SetFieldOfViewCam() {
    // The battle manager may ask for the first view before this object's own Start.
    FitViewToScreen();
    const CameraData* data = CurrentData();
    if (!data) return;
    // Writing both lenses also drops any zoom the player left on cam2 in an earlier battle.
    if (cam1) cam1->fieldOfView = data->fov;
    if (cam2) cam2->fieldOfView = data->fov;
    minView = data->fov - kZoomRange;
    defaultView = data->fov;
}

// If `shown` is null, `hidden` is already off and curCamera keeps its old value. If the view set
// is missing, the camera is still turned on but stays where it stood.
void CameraManager::ShowView(VirtualCamera* shown, VirtualCamera* hidden, int view) {
    if (hidden) hidden->gameObject().SetActive(false);
    if (!shown) {
        Log::Error("CameraManager: a virtual camera is not set");
        return;
    }
    shown->gameObject().SetActive(true);
    if (const CameraData* data = CurrentData()) {
        shown->transform().SetPosition(data->positions[static_cast<std::size_t>(view)]);
        shown->transform().SetEulerAngles(data->angleViewBattle[static_cast<std::size_t>(view)]);
    }
    // Drag and Zoom act on this transform, so it has to follow every switch.
    curCamera = &shown->transform();
}

void CameraManager::OnStartFight(float timeTransition) {
    BattleLink::Tell(&BattleLink::arrangementShown);
    SetDataCamera();
    SetFieldOfViewCam();
    // A hand-over still pending from a battle view left early would switch the drag on here.
    CancelInvoke("SetStateCamFight");
    // Leaving Fight makes Update ignore touches from the next frame on.
    stateGame = StateGame::DisposeTroop;
    ShowView(cam1, cam2, CameraData::kViewOverview);
    SetSpeedTransitionCamera(timeTransition);
}

// Does not touch stateGame or the zoom limits; during arrangement they stay as OnStartFight set
// them.
void CameraManager::OnDispose() {
    CancelInvoke("SetStateCamFight");
    ShowView(cam2, cam1, CameraData::kViewPlacement);
    SetSpeedTransitionCamera(kPlacementBlend);
}

void CameraManager::OnFight() {
    ShowView(cam2, cam1, CameraData::kViewBattle);
    // Level 4 blends for 1 second and gives control after 1.1; level 5 blends for 1.5 and gives it
    // after 1.6.
    const float blend = LevelPlay() > kLastStartLevel ? kBattleBlendDefault : kBattleBlendStart;
    SetSpeedTransitionCamera(blend);
    // A repeated call replaces the pending hand-over, so the delay counts from the latest one.
    CancelInvoke("SetStateCamFight");
    Invoke("SetStateCamFight", blend + kControlAfterBlend);
}

void CameraManager::SetStateCamFight() {
    stateGame = StateGame::Fight;
    // The first press of the fight then sets a new anchor instead of using one from before.
    isClick = false;
    if (const CameraData* data = CurrentData()) posCenter = data->positions[CameraData::kViewBattle];
    restrictX = restrictCampaignX;
    restrictZ = restrictCampaignZ;
    // The limits are authored for 9:16 like the views, and widen with them on taller screens.
    FitViewToScreen();
    // Called explicitly because FitViewToScreen returns early on an unchanged screen. stateGame
    // must already be Fight, or the arrangement limits would be applied.
    ApplyViewLimits();
}

void CameraManager::SetSpeedTransitionCamera(float speed) {
    if (camBrain) camBrain->defaultBlend = speed;
}

float CameraManager::GetSpeedTransitionCamera() const {
    return camBrain ? camBrain->defaultBlend : 0;
}

// ---------------------------------------------------------------------------------------------------
// Touch control

void CameraManager::Update() {
    // Runs ahead of the state test so that a resize is followed in every phase.
    FitViewToScreen();
    if (stateGame != StateGame::Fight) return;
    // Asking the interface lays it out; only a press, a pinch or the wheel needs the answer.
    if (WantsControl() && !PointerOverUI()) ControlCamera();
    // Also when the finger lifts over the interface, or the next drag would start from this one's
    // anchor and the view would jump.
    if (Input::GetMouseButtonUp(0)) {
        isClick = false;
        isMultiClick = false;
    }
}

// With several fingers down, only the first one decides whether the interface is being touched.
bool CameraManager::PointerOverUI() const {
    if (Input::touchCount() > 0) return Input::IsPointerOverUI(Input::GetTouch(0).fingerId);
    return Input::IsPointerOverUI(Input::kMouseFingerId);
}

// Has to accept everything ControlCamera reacts to, since Update calls that only when this returns
// true.
bool CameraManager::WantsControl() const {
    const int touches = Input::touchCount();
    return (touches == 1 && Input::GetMouseButton(0)) || touches == 2 || Input::mouseScrollDelta().y != 0;
}

void CameraManager::ControlCamera() {
    const int touches = Input::touchCount();
    if (touches == 1 && Input::GetMouseButton(0)) {
        Drag();
    } else if (touches == 2) {
        Pinch();
    }
    const float scroll = Input::mouseScrollDelta().y;
    // The wheel is handled apart from the touches, so it can zoom in the same frame as a drag.
    // With the member defaults one step is 40 pixels * 0.05 = 2 degrees.
    if (scroll != 0) Zoom(scroll * wheelPinchPixels);
}

// Works from the anchor taken at the press, not from frame-to-frame steps, so rounding does not
// add up. The anchoring frame itself moves nothing. At 0.1 units per pixel, a finger 50 pixels
// right of its anchor puts the camera 5 units lower in x.
void CameraManager::Drag() {
    if (!curCamera) return;
    const Vector3 pointer = Input::mousePosition();
    // After a pinch the finger left down anchors a new drag: the old anchor belongs to another finger.
    if (!isClick || isMultiClick) {
        isClick = true;
        isMultiClick = false;
        startPosMouse1 = pointer;
        startPosCam = curCamera->position();
        return;
    }
    // The field follows the finger: screen x moves world x, screen y moves world z.
    newPosCam = startPosCam - Vector3((pointer.x - startPosMouse1.x) * ratioMoveCam, 0,
                                      (pointer.y - startPosMouse1.y) * ratioMoveCam);
    // The limits are distances from the centre, x below and y above: centre 10 with (3, 5) allows
    // 7 to 15.
    newPosCam.x = Mathf::Clamp(newPosCam.x, posCenter.x - restrictX.x, posCenter.x + restrictX.y);
    newPosCam.z = Mathf::Clamp(newPosCam.z, posCenter.z - restrictZ.x, posCenter.z + restrictZ.y);
    newPosCam.y = curCamera->position().y;  // height unchanged
    curCamera->SetPosition(newPosCam);
}

// Zooms by the change in finger distance since the last frame; the first frame only records the
// fingers. Going from 200 to 220 pixels at 0.05 narrows the view by 1 degree.
void CameraManager::Pinch() {
    const Vector3 finger1 = Flat(Input::GetTouch(0).position);
    const Vector3 finger2 = Flat(Input::GetTouch(1).position);
    if (isMultiClick) {
        Zoom(Vector3::Distance(finger1, finger2) - Vector3::Distance(startPosMouse1, startPosMouse2));
    } else {
        isMultiClick = true;
    }
    // This overwrites the drag anchor, which is why Drag takes a new one while isMultiClick is
    // set.
    startPosMouse1 = finger1;
    startPosMouse2 = finger2;
}

// A negative spread widens the view, up to defaultView. Without a shown camera or a lens on it,
// nothing happens.
void CameraManager::Zoom(float pixelsSpread) {
    VirtualCamera* lens = curCamera ? curCamera->gameObject().GetComponent<VirtualCamera>() : nullptr;
    if (!lens) return;
    // Spreading the fingers narrows the view.
    lens->fieldOfView = Mathf::Clamp(lens->fieldOfView - pixelsSpread * ratioView, minView, defaultView);
}

// ---------------------------------------------------------------------------------------------------
// Settings

namespace {

// All or nothing: a wrong length or one element that is not a number yields nullopt, never a
// half-filled vector.
std::optional<Vector3> ToVector3(const Json& value) {
    if (!value.is_array() || value.size() != 3) return std::nullopt;
    std::optional<float> x = JsonRecordReader::ToFloat(value[0]);
    std::optional<float> y = JsonRecordReader::ToFloat(value[1]);
    std::optional<float> z = JsonRecordReader::ToFloat(value[2]);
    if (!x || !y || !z) return std::nullopt;
    return Vector3(*x, *y, *z);
}

// Adds the camera file's own value shapes to JsonRecordReader. Limits, Vector and Views leave
// `out` as it was when they fail, and reading goes on so that later problems are reported too. The
// Json object is held by reference and must outlive the reader.
class CameraReader {
public:
    CameraReader(const Json& object, std::string record, std::vector<DataError>& errors)
        : object_(object), reader_(object, CameraManager::kCameraFile, std::move(record), errors) {}

    bool Has(const char* key) const { return object_.is_object() && object_.contains(key); }
    const Json* Object(const char* key) { return reader_.Object(key); }
    void Float(const char* key, float& out) { reader_.Float(key, out); }
    void Fail(const char* key, std::string problem) { reader_.Fail(key, std::move(problem)); }

    // Two amounts [below, above], neither negative.
    void Limits(const char* key, Vector2& out) {
        const Json* v = reader_.Array(key);
        if (!v) return;
        // -1 stands for "not read", so a wrong length, a non-number and a negative amount all end
        // in the same error below.
        float below = -1, above = -1;
        if (v->size() == 2) {
            below = JsonRecordReader::ToFloat((*v)[0]).value_or(-1);
            above = JsonRecordReader::ToFloat((*v)[1]).value_or(-1);
        }
        if (below < 0 || above < 0) return Fail(key, "must be two numbers of 0 or more [below, above]");
        out = {below, above};
    }

    void Vector(const char* key, Vector3& out) {
        const Json* v = reader_.Array(key);
        if (!v) return;
        std::optional<Vector3> read = ToVector3(*v);
        if (!read) return Fail(key, "must be three numbers [x, y, z]");
        out = *read;
    }

    // One vector [x, y, z] per view.
    void Views(const char* key, std::vector<Vector3>& out) {
        const Json* list = reader_.Array(key);
        if (!list) return;
        std::vector<Vector3> read;
        for (const Json& item : *list) {
            if (std::optional<Vector3> v = ToVector3(item)) read.push_back(*v);
        }
        // Both sizes count: four entries with one malformed would still leave three good vectors
        // in `read`.
        if (read.size() != CameraData::kViewCount || list->size() != CameraData::kViewCount) {
            return Fail(key, "must be three vectors [x, y, z]: placement, overview, battle");
        }
        out = std::move(read);
    }

private:
    const Json& object_;
    JsonRecordReader reader_;
};

}  // namespace

bool CameraManager::LoadSettings(const std::filesystem::path& assetRoot, std::vector<DataError>& errors) {
    // The list may already hold errors from elsewhere, so success is judged by whether it grew.
    const std::size_t before = errors.size();
    std::optional<std::string> text = JsonRecordReader::ReadAssetText(assetRoot, kCameraFile, errors);
    if (!text) return false;
    std::optional<Json> root = JsonRecordReader::ParseObject(*text, kCameraFile, errors);
    if (!root) return false;

    CameraReader read(*root, "", errors);
    // Everything is read into locals first and moved into the members only after the last check.
    std::vector<CameraData> datas(2);
    if (const Json* sets = read.Object("cameraDatas")) {
        const char* names[] = {"Start", "Default"};  // by EDataCamera
        for (std::size_t i = 0; i < datas.size(); ++i) {
            if (!sets->contains(names[i]) || !(*sets)[names[i]].is_object()) {
                read.Fail("cameraDatas", std::string("needs the view set \"") + names[i] + "\"");
                // Goes on to the other set so that its problems are reported in the same run.
                continue;
            }
            const Json& set = (*sets)[names[i]];
            CameraReader view(set, std::string("cameraDatas.") + names[i], errors);
            view.Views("positions", datas[i].positions);
            view.Views("angleViewBattle", datas[i].angleViewBattle);
            view.Float("fov", datas[i].fov);
            // Written as a negated range so that a NaN fails as well.
            if (!(datas[i].fov > 0 && datas[i].fov < 180)) view.Fail("fov", "must be above 0 and below 180");
            // Authored alongside the views; optional here.
            if (view.Has("centerPos")) view.Vector("centerPos", datas[i].centerPos);
            if (view.Has("diffFrom")) view.Vector("diffFrom", datas[i].diffFrom);
        }
    }
    Vector2 limitsX, limitsZ;
    float minViewRead = 0, defaultViewRead = 0, ratio = 0;
    read.Limits("restrictCampaignX", limitsX);
    read.Limits("restrictCampaignZ", limitsZ);
    read.Float("minCampaignView", minViewRead);
    read.Float("defaultCampaignView", defaultViewRead);
    read.Float("ratioView", ratio);
    if (ratio < 0) read.Fail("ratioView", "must not be negative");
    // Equal limits pass and simply fix the zoom; 60 and 30 in that order fail.
    if (!(minViewRead > 0 && minViewRead <= defaultViewRead && defaultViewRead < 180)) {
        read.Fail("minCampaignView",
                  "the zoom limits must satisfy 0 < minCampaignView <= defaultCampaignView < 180");
    }
    if (errors.size() != before) return false;

    cameraDatas = std::move(datas);
    // The new sets hold authored degrees, so the next fit must apply the full scale. Keeping an
    // old 1.25 would leave a fov of 60 at 60 instead of 75.
    fitScale_ = 0;
    restrictCampaignX = limitsX;
    restrictCampaignZ = limitsZ;
    minCampaignView = minViewRead;
    defaultCampaignView = defaultViewRead;
    ratioView = ratio;
    return true;
}

}  // namespace sf

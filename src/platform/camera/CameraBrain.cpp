/*
 * Moves its own object, and the Camera on it, to the pose of the highest virtual camera. Each
 * LateUpdate finds the winner, starts or cancels a blend if it changed, then applies either its
 * pose or a mix of from_ and that pose. The winner, the starting pose and the elapsed time carry
 * over between frames.
 */
#include "platform/camera/CameraBrain.h"

#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Engine.h"
#include "platform/math/Mathf.h"

namespace sf {

VirtualCamera* CameraBrain::ActiveVirtualCamera() const {
    return VirtualCamera::IsLive(active_) ? active_ : nullptr;
}

CameraBrain::Pose CameraBrain::CurrentPose(const Camera* camera) const {
    // Without a Camera there is no field of view to read, so the previous starting value is kept.
    return {transform().position(), transform().rotation(), camera ? camera->fieldOfView : from_.fieldOfView};
}

CameraBrain::Pose CameraBrain::PoseOf(const VirtualCamera& camera) {
    return {camera.transform().position(), camera.transform().rotation(), camera.fieldOfView};
}

void CameraBrain::Apply(const Pose& pose, Camera* camera) {
    transform().SetPosition(pose.position);
    transform().SetRotation(pose.rotation);
    if (camera) camera->fieldOfView = pose.fieldOfView;
}

void CameraBrain::LateUpdate() {
    Camera* camera = GetComponent<Camera>();
    VirtualCamera* best = VirtualCamera::Highest();
    // A camera that went away is forgotten, so a new one at the same address still counts as new.
    if (!VirtualCamera::IsLive(active_)) active_ = nullptr;
    const TimeState& clock = Engine::Current().clock();
    double dt = ignoreTimeScale ? clock.unscaledDeltaTime : clock.deltaTime;
    if (best != active_) {
        if (best && shownAny_ && defaultBlend > 0) {
            // From where the camera is now, so a switch in the middle of a blend does not jump.
            from_ = CurrentPose(camera);
            blending_ = true;
            blendElapsed_ = 0;
            blendDuration_ = defaultBlend;
        } else {
            blending_ = false;
        }
        active_ = best;
    }
    // With no virtual camera the object stays where it was. shownAny_ remains set, so the next one
    // is blended to and not cut.
    if (!best) {
        blending_ = false;
        return;
    }
    shownAny_ = true;
    Pose target = PoseOf(*best);
    if (blending_) {
        // The frame that starts a blend already adds its own time, so the first blended pose has
        // moved off from_.
        blendElapsed_ += dt;
        // The small tolerance ends the blend when rounding leaves the sum just short. The target
        // is then applied unmixed.
        if (blendElapsed_ + 1e-6 >= blendDuration_) {
            blending_ = false;
        } else {
            float t = Mathf::SmoothStep(0, 1, static_cast<float>(blendElapsed_ / blendDuration_));
            target = {Vector3::LerpUnclamped(from_.position, target.position, t),
                      Quaternion::Slerp(from_.rotation, target.rotation, t),
                      Mathf::LerpUnclamped(from_.fieldOfView, target.fieldOfView, t)};
        }
    }
    Apply(target, camera);
}

}  // namespace sf

#pragma once

#include "platform/engine/ComponentOf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace sf {

class Camera;
class VirtualCamera;

// Sits on the object of a Camera and, each frame in LateUpdate (after the game's), puts the camera
// where the winning virtual camera is (VirtualCamera::Highest). When the winner changes it blends
// from where the camera is at that moment to the new one over defaultBlend seconds of game time,
// eased in and out; position and rotation (shortest way) and field of view follow the live target.
// A blend time of 0 cuts, and so does the very first camera it shows.
class CameraBrain : public ComponentOf<CameraBrain> {
public:
    float defaultBlend = 2;  // seconds
    bool ignoreTimeScale = false;

    bool IsBlending() const { return blending_; }
    // The virtual camera shown (or blended to); nullptr when none is live.
    VirtualCamera* ActiveVirtualCamera() const;

    // After the game's LateUpdate, which may move the virtual cameras.
    int ExecutionOrder() const override { return 10000; }

protected:
    void LateUpdate() override;

private:
    struct Pose {
        Vector3 position;
        Quaternion rotation;
        float fieldOfView = 60;
    };
    Pose CurrentPose(const Camera* camera) const;
    static Pose PoseOf(const VirtualCamera& camera);
    void Apply(const Pose& pose, Camera* camera);

    VirtualCamera* active_ = nullptr;  // compared only; may be gone (see ActiveVirtualCamera)
    bool shownAny_ = false;            // the first camera is cut to, not blended
    bool blending_ = false;
    double blendElapsed_ = 0;  // double: a float sum of frame times falls short of the blend time
    double blendDuration_ = 0;
    Pose from_;
};

}  // namespace sf

#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Vector3.h"

namespace sf {

// Which view set the battle camera uses; indexes CameraManager::cameraDatas.
enum class EDataCamera : int32_t {
    Start = 0,    // campaign levels 1 to 4
    Default = 1,  // level 5 on
};

// One view set of the battle camera.
struct CameraData {
    // By view: [0] placement close-up, [1] overview, [2] battle view.
    static constexpr int kViewPlacement = 0;
    static constexpr int kViewOverview = 1;
    static constexpr int kViewBattle = 2;
    static constexpr int kViewCount = 3;

    std::vector<Vector3> positions;
    std::vector<Vector3> angleViewBattle;  // Euler angles in degrees, same order
    float fov = 60;                        // degrees, both virtual cameras; fitted to the screen's shape
    // Authored with the views; the camera does not read them.
    Vector3 centerPos;
    Vector3 diffFrom;
};

}  // namespace sf

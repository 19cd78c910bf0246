#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace sf {

// The light and air of the shown scene: one sun, an ambient term and distance fog. The scenery
// sets it; the renderer reads it every frame.
struct RenderEnvironment {
    Color clearColor{0.52f, 0.72f, 0.9f, 1};  // the sky behind everything
    Color ambient{0.45f, 0.45f, 0.5f, 1};
    Color lightColor{1, 0.96f, 0.9f, 1};
    Vector3 lightDirection{-0.4f, -1, 0.5f};  // the way the light travels
    Color fogColor{0.52f, 0.72f, 0.9f, 1};
    float fogStart = 60;  // world units from the camera
    float fogEnd = 160;

    static RenderEnvironment& Current();
};

}  // namespace sf

#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/Screen.h"

namespace sf {

float CanvasScaler::scaleFactor() const {
    return ScaleFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

float CanvasScaler::ScaleFor(float screenWidth, float screenHeight) const {
    // Guard the logs: a zero or negative side would give an infinite or NaN scale.
    float refW = std::max(referenceResolution.x, 1.f), refH = std::max(referenceResolution.y, 1.f);
    float w = std::max(screenWidth, 1.f), h = std::max(screenHeight, 1.f);
    if (screenMatchMode == ScreenMatchMode::Expand) return std::min(w / refW, h / refH);
    float match = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    float logW = std::log(w / refW), logH = std::log(h / refH);
    return std::exp(logW + (logH - logW) * match);
}

}  // namespace sf

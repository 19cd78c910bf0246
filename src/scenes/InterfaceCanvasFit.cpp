#include "scenes/InterfaceCanvasFit.h"

#include "platform/camera/Screen.h"
#include "platform/engine/CloneMap.h"
#include "platform/ui/CanvasScaler.h"

namespace sf {

float InterfaceCanvasFit::MatchFor(float screenWidth, float screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return 0;
    constexpr float kReferenceRatio = 1080.f / 1920.f;
    return screenWidth / screenHeight > kReferenceRatio ? 1.f : 0.f;
}

void InterfaceCanvasFit::RemapReferences(const CloneMap& map) {
    canvasScaler = map.Map(canvasScaler);
}

void InterfaceCanvasFit::Awake() {
    if (!canvasScaler) canvasScaler = GetComponent<CanvasScaler>();
    Fit();
}

void InterfaceCanvasFit::LateUpdate() {
    Fit();
}

void InterfaceCanvasFit::Fit() {
    if (canvasScaler)
        canvasScaler->matchWidthOrHeight =
            MatchFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

}  // namespace sf

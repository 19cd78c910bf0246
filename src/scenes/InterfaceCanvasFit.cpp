#include "scenes/InterfaceCanvasFit.h"

#include <cmath>

#include "platform/camera/Screen.h"
#include "platform/engine/CloneMap.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UiArt.h"

namespace sf {

float InterfaceCanvasFit::MatchFor(float screenWidth, float screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return 0;
    constexpr float kReferenceRatio = 1080.f / 1920.f;
    return screenWidth / screenHeight > kReferenceRatio ? 1.f : 0.f;
}

float InterfaceCanvasFit::ScaleFor(int screenWidth, int screenHeight) {
    CanvasScaler scaler;
    scaler.matchWidthOrHeight = MatchFor(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    return scaler.ScaleFor(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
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
    UiArt& art = UiArt::Shared();
    if (art.scale() <= 0 || !canvasScaler) return;
    // A new size gets pictures drawn for it; they swap in as they are ready.
    const float scale = canvasScaler->scaleFactor();
    if (std::abs(scale - art.scale()) > art.scale() * kRescaleTolerance) art.Rescale(scale);
    art.Update();
}

void InterfaceCanvasFit::Fit() {
    if (canvasScaler)
        canvasScaler->matchWidthOrHeight =
            MatchFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

}  // namespace sf

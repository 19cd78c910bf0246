/*
 * Each frame, after the ordinary updates, compares the canvas scale with the one the interface
 * pictures were drawn at and has them redrawn when the two drift apart.
 */
#include "scenes/InterfaceCanvasFit.h"

#include <cmath>

#include "platform/camera/Screen.h"
#include "platform/engine/CloneMap.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UiArt.h"

namespace sf {

float InterfaceCanvasFit::ScaleFor(int screenWidth, int screenHeight) {
    CanvasScaler scaler;
    scaler.screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    return scaler.ScaleFor(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
}

// A cloned object must follow its own scaler, not the original's.
void InterfaceCanvasFit::RemapReferences(const CloneMap& map) {
    canvasScaler = map.Map(canvasScaler);
}

void InterfaceCanvasFit::Awake() {
    if (!canvasScaler) canvasScaler = GetComponent<CanvasScaler>();
}

void InterfaceCanvasFit::LateUpdate() {
    UiArt& art = UiArt::Shared();
    if (art.scale() <= 0 || !canvasScaler) return;
    // A new size gets pictures drawn for it; they swap in as they are ready.
    const float scale = canvasScaler->scaleFactor();
    // The tolerance is relative: from 2.0, a scale of 2.03 keeps the pictures and 2.05 redraws
    // them.
    if (std::abs(scale - art.scale()) > art.scale() * kRescaleTolerance) art.Rescale(scale);
    art.Update();
}

}  // namespace sf

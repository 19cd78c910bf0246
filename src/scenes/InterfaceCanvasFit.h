#pragma once

#include "platform/engine/ComponentOf.h"

namespace sf {

class CanvasScaler;

// Keeps the whole 1080 x 1920 layout on screen whatever the window (the scaler's Expand mode: a
// screen wider than the reference matches its height, a narrower one its width), and keeps the
// interface's pictures rasterised at the canvas scale as the window changes.
class InterfaceCanvasFit : public ComponentOf<InterfaceCanvasFit> {
public:
    // Scale changes smaller than this share keep the pictures as they are.
    static constexpr float kRescaleTolerance = 0.02f;

    CanvasScaler* canvasScaler = nullptr;

    // The canvas scale of a screen of that many pixels.
    static float ScaleFor(int screenWidth, int screenHeight);

    void RemapReferences(const CloneMap& map) override;

protected:
    void Awake() override;
    void LateUpdate() override;
};

}  // namespace sf

#pragma once

#include "platform/engine/ComponentOf.h"

namespace sf {

class CanvasScaler;

// Keeps the whole 1080 x 1920 layout on screen whatever the window: a screen wider than the
// reference (landscape, tablets) matches its height, a narrower one its width. Follows resizes, and
// keeps the interface's pictures rasterised at the canvas scale.
class InterfaceCanvasFit : public ComponentOf<InterfaceCanvasFit> {
public:
    // Scale changes smaller than this share keep the pictures as they are.
    static constexpr float kRescaleTolerance = 0.02f;

    CanvasScaler* canvasScaler = nullptr;

    // 1 (match the height) when the screen is wider than the reference, else 0.
    static float MatchFor(float screenWidth, float screenHeight);
    // The canvas scale of a screen of that many pixels.
    static float ScaleFor(int screenWidth, int screenHeight);

    void RemapReferences(const CloneMap& map) override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Fit();
};

}  // namespace sf

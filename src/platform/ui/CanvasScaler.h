#pragma once

#include "platform/engine/ComponentOf.h"
#include "platform/math/Vector2.h"

namespace sf {

// Scales a canvas with the screen: the layout is authored for referenceResolution and every
// interface length is multiplied by scaleFactor() on screen. Sits beside the Canvas.
class CanvasScaler : public ComponentOf<CanvasScaler, Component> {
public:
    // MatchWidthOrHeight blends the two sides as matchWidthOrHeight says; Expand fits the whole
    // reference layout inside the screen (the smaller of the two ratios), whatever its shape.
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

    Vector2 referenceResolution{1080, 1920};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 follows the screen width, 1 the height; in between blends the two in log space so that
    // halving one side and doubling the other cancel out.
    float matchWidthOrHeight = 0;

    // For the current Screen size.
    float scaleFactor() const;
    // For a screen of that many pixels.
    float ScaleFor(float screenWidth, float screenHeight) const;
};

}  // namespace sf

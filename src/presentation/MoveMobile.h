#pragma once

#include "platform/engine/ComponentOf.h"

namespace sf {

class CanvasScaler;
class Transform;

// Picks once, when created, whether the interface scaler follows the screen's width or height:
// screens wider than 16:9 match the height so the layout is not cut off at the top and bottom.
class MoveMobile : public ComponentOf<MoveMobile> {
public:
    static constexpr float kWideRatio = 16.f / 9.f;

    Transform* rt = nullptr;
    CanvasScaler* canvasScaler = nullptr;  // on the same object
    float width = 0;                       // the screen size in pixels when created
    float height = 0;

    // 1 (match the height) when width / height is above 16:9, else 0 (match the width).
    static float MatchFor(float screenWidth, float screenHeight);

    void RemapReferences(const CloneMap& map) override;

protected:
    void Awake() override;
};

}  // namespace sf

/*
 * Sets the canvas scaler's match value from the screen size read in Awake; nothing here updates it
 * when the size changes later.
 */
#include "presentation/MoveMobile.h"

#include "platform/camera/Screen.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasScaler.h"

namespace sf {

// The comparison is strict: 2400x1080 (2.22) gives 1, while 1024x768 (1.33) and exactly 16:9 give
// 0.
float MoveMobile::MatchFor(float screenWidth, float screenHeight) {
    return screenWidth / screenHeight > kWideRatio ? 1.f : 0.f;
}

void MoveMobile::Awake() {
    rt = &transform();
    canvasScaler = GetComponent<CanvasScaler>();
    width = static_cast<float>(Screen::width());
    height = static_cast<float>(Screen::height());
    if (canvasScaler) canvasScaler->matchWidthOrHeight = MatchFor(width, height);
}

void MoveMobile::RemapReferences(const CloneMap& map) {
    rt = map.Map(rt);
    canvasScaler = map.Map(canvasScaler);
}

}  // namespace sf

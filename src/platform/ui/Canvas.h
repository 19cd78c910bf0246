#pragma once

#include <vector>

#include "platform/engine/ComponentOf.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Rect.h"

namespace sf {

class RectTransform;

// The root of an interface: the object it sits on (with a RectTransform, added on Awake when
// missing) covers the whole screen, and every interface object below it is laid out in canvas
// units, which are screen pixels divided by scaleFactor(). Canvases are drawn in ascending
// sortingOrder (ties: the one enabled first is drawn first), so the highest is on top. A canvas
// below another canvas is part of the outer one (its sortingOrder is not used).
class Canvas : public ComponentOf<Canvas> {
public:
    int sortingOrder = 0;

    // From the CanvasScaler beside it; 1 without one.
    float scaleFactor() const;
    // The screen it lays out against, in pixels (the Screen size).
    Vector2 pixelSize() const;
    // Its rectangle in canvas units: origin bottom-left, size pixelSize() / scaleFactor().
    Rect canvasRect() const;
    bool isRootCanvas() const;
    RectTransform* rectTransform() const;

    // Enabled root canvases, lowest sortingOrder first (the drawing order).
    static std::vector<Canvas*> RootCanvasesInDrawOrder();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace sf

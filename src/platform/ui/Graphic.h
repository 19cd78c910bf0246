#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/math/Color.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiMesh.h"

namespace sf {

class Canvas;
class RectTransform;

// Anything drawn on a canvas. Drawn in hierarchy order (a parent before its children, children in
// order), so later ones cover earlier ones and are hit first. Hidden by disabling it or its object.
class Graphic : public Behaviour {
public:
    Color color = Color::white();
    // Takes part in pointer hit tests (a disabled graphic never does).
    bool raycastTarget = true;
    // Multiplied into the colour when drawn; selectables set it for their colour transitions so
    // the colour the screen chose stays as it is.
    Color tint = Color::white();

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // Appends the geometry in rect space. `pixelScale` is screen pixels per canvas unit, for text
    // that rasterises at screen resolution.
    virtual void PopulateMesh(UiMesh& mesh, const Rect& rect, float pixelScale) = 0;
    // Whether a point of rect space that lies inside the rectangle counts as a hit.
    virtual bool HitAt(Vector2 /*localPoint*/, const Rect& /*rect*/) const { return true; }

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
};

}  // namespace sf

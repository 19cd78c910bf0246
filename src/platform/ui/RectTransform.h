#pragma once

#include <array>

#include "platform/engine/ComponentOf.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Affine2D.h"
#include "platform/ui/Rect.h"

namespace sf {

class Canvas;

// Where an interface object sits: a rectangle anchored into its parent's rectangle. The parent
// is the parent object's RectTransform; the object with a root Canvas covers the screen.
//
// The anchors are fractions of the parent's rectangle (0,0 bottom-left, 1,1 top-right): when they
// meet, the object keeps its size (sizeDelta); when apart, it stretches with the parent, sizeDelta
// being how much bigger than the anchor area it is. anchoredPosition is the pivot's offset from
// the anchor point. Lengths are canvas units; screen values (world corners, position) are pixels
// with the origin bottom-left and y up, as Input reports touches.
//
// Rotation (about z) and scale come from the object's Transform (localRotation, localScale);
// Transform.localPosition is not used by interface objects: move them with anchoredPosition or
// SetPosition.
class RectTransform : public ComponentOf<RectTransform, Component> {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    enum class Axis { Horizontal, Vertical };

    RectTransform() = default;
    RectTransform(const RectTransform&) = default;
    // Tells the event system that pointers must let go of this object.
    ~RectTransform() override;

    // The rectangle in its own space: the pivot is the origin.
    Rect rect() const;
    // The parent object's RectTransform, or null.
    RectTransform* parent() const;
    // The canvas it belongs to (on this object or the nearest above), or null.
    Canvas* canvas() const;
    // The root canvas above it (the one that decides drawing order and scale), or null.
    Canvas* rootCanvas() const;

    // Screen pixels: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector2, 4> GetWorldCorners() const;
    // Bounding box of the world corners.
    Rect worldRect() const;
    // The pivot in screen pixels.
    Vector2 position() const;
    // Moves (through anchoredPosition) so that the pivot lands on the screen point.
    void SetPosition(Vector2 screenPoint);
    // Own space (as rect()) <-> screen pixels.
    Vector2 LocalToScreenPoint(Vector2 local) const;
    // False when the object is squashed flat (scale 0) and no point maps back.
    bool ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 screenPoint) const;
    // Sets the size along one axis, keeping the anchors (sizeDelta absorbs the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // --- Used by the toolkit's passes, which walk the hierarchy top-down ---
    // The rectangle for a parent rectangle of that size.
    Rect RectFor(Vector2 parentSize) const;
    // Own space -> parent space for a parent rectangle (in the parent's own space).
    Affine2D LocalMatrix(const Rect& parentRect) const;
    // Own space -> screen pixels, through the parents.
    Affine2D LocalToScreen() const;

private:
    struct Frame {
        Rect rect;
        Affine2D toScreen;
    };
    Frame ComputeFrame() const;
};

}  // namespace sf

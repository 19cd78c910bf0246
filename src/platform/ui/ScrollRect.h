#pragma once

#include "platform/engine/ComponentOf.h"
#include "platform/math/Vector2.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiEvent.h"

namespace sf {

class RectTransform;

// A scroll view: the content (a child of the viewport, unscaled) moves with the finger and keeps
// moving with inertia after release; Elastic pulls it back inside when dragged past an edge, Clamped
// never lets it out. Inertia and the elastic return run in LateUpdate on unscaled time, so lists
// still scroll while the game is paused. Put the RectMask2D on the viewport.
class ScrollRect : public ComponentOf<ScrollRect>,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;  // null: its own rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds of the spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    Vector2 velocity;                 // canvas units per second
    float scrollSensitivity = 60;     // canvas units per wheel step
    UiEvent<Vector2> onValueChanged;  // with normalizedPosition

    // 0..1 per axis: 0 shows the left / bottom end of the content, 1 the right / top.
    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 position);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void StopMovement() { velocity = {}; }
    bool isDragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    void RemapReferences(const CloneMap& map) override;

protected:
    void OnDisable() override;
    void LateUpdate() override;

private:
    RectTransform* viewRect() const;
    // Content and view in the viewport's space.
    void Bounds(Rect& view, Rect& contentBounds) const;
    // How far the content, moved by delta, must shift to sit inside the view.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 position);
    bool LocalCursor(Vector2 screen, Vector2& local) const;

    bool dragging_ = false;
    int dragPointer_ = 0;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 prevPosition_;
    bool hasPrev_ = false;
};

}  // namespace sf

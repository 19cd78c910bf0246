/*
 * Turns anchors, pivot, size and the Transform's rotation and scale into a rectangle and a matrix
 * to screen pixels. ComputeFrame does this by recursing up the parents to the root canvas, and the
 * screen queries and hit tests build on its result. Nothing is cached, so a changed field shows in
 * the next query, at the cost of walking the chain each time.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

namespace sf {

RectTransform::~RectTransform() {
    if (EventSystem::current) EventSystem::current->ForgetObject(&gameObject());
}

Rect RectTransform::rect() const {
    return ComputeFrame().rect;
}

// Looks only at the direct parent object: one without a RectTransform ends the chain, even if
// there are others further up.
RectTransform* RectTransform::parent() const {
    const Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (const GameObject* o = &gameObject(); o;) {
        // Keeps overwriting on the way up, so the topmost canvas wins, where canvas() stops at the
        // nearest.
        if (Canvas* c = o->GetComponent<Canvas>()) found = c;
        const Transform* p = o->transform().parent();
        o = p ? &p->gameObject() : nullptr;
    }
    return found;
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
    Frame f = ComputeFrame();
    Vector2 mn = f.rect.min(), mx = f.rect.max();
    return {f.toScreen.Apply(mn), f.toScreen.Apply({mn.x, mx.y}), f.toScreen.Apply(mx),
            f.toScreen.Apply({mx.x, mn.y})};
}

// For a rotated object this is larger than the object itself: a 100 x 100 square turned 45 degrees
// gives a box about 141 wide.
Rect RectTransform::worldRect() const {
    auto c = GetWorldCorners();
    Vector2 mn = c[0], mx = c[0];
    for (const Vector2& p : c) {
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    return Rect::MinMax(mn, mx);
}

Vector2 RectTransform::position() const {
    return LocalToScreen().Apply({0, 0});
}

void RectTransform::SetPosition(Vector2 screenPoint) {
    Canvas* own = GetComponent<Canvas>();
    if (own && own->isRootCanvas()) return;  // a root canvas always covers the screen
    Rect parentRect;
    Affine2D parentToScreen;
    if (const RectTransform* p = parent()) {
        Frame pf = p->ComputeFrame();
        parentRect = pf.rect;
        parentToScreen = pf.toScreen;
    }
    Affine2D inverse;
    // A parent squashed flat has no inverse, so the object stays where it is.
    if (!parentToScreen.Inverse(inverse)) return;
    Vector2 target = inverse.Apply(screenPoint);
    Vector2 current = LocalMatrix(parentRect).Apply({0, 0});
    // Both points are in the parent's space, where anchoredPosition is a plain offset, so adding
    // their difference lands the pivot on the target.
    anchoredPosition += target - current;
}

Vector2 RectTransform::LocalToScreenPoint(Vector2 local) const {
    return LocalToScreen().Apply(local);
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const {
    Affine2D inverse;
    if (!LocalToScreen().Inverse(inverse)) return false;
    local = inverse.Apply(screenPoint);
    return true;
}

// Tests in the object's own space, so a rotated object is hit by its true shape and not by its
// bounding box.
bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    Frame f = ComputeFrame();
    Affine2D inverse;
    if (!f.toScreen.Inverse(inverse)) return false;
    return f.rect.Contains(inverse.Apply(screenPoint));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vector2 parentSize;
    if (const RectTransform* p = parent()) parentSize = p->rect().size();
    int i = axis == Axis::Horizontal ? 0 : 1;
    // Inverse of RectFor: for size 300 in a parent of 400 with anchors 0.25 and 0.75, sizeDelta
    // becomes 300 - 400 * 0.5 = 100.
    sizeDelta[i] = size - parentSize[i] * (anchorMax[i] - anchorMin[i]);
}

Rect RectTransform::RectFor(Vector2 parentSize) const {
    Vector2 size = Vector2::Scale(parentSize, anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Affine2D RectTransform::LocalMatrix(const Rect& parentRect) const {
    Vector2 anchorPoint = anchorMin + Vector2::Scale(anchorMax - anchorMin, pivot);
    // Parent space has its origin at the parent's pivot, so the anchor fraction is measured from
    // parentRect.min(). With a parent spanning -200 to 200 and an anchor point of 0.25, the pivot
    // sits at -100 plus anchoredPosition.
    Vector2 pivotPos = parentRect.min() + Vector2::Scale(parentRect.size(), anchorPoint) + anchoredPosition;
    const Transform& t = transform();
    Vector3 ex = t.localRotation * Vector3(t.localScale.x, 0, 0);
    Vector3 ey = t.localRotation * Vector3(0, t.localScale.y, 0);
    return {ex.x, ex.y, ey.x, ey.y, pivotPos.x, pivotPos.y};
}

Affine2D RectTransform::LocalToScreen() const {
    return ComputeFrame().toScreen;
}

RectTransform::Frame RectTransform::ComputeFrame() const {
    const Canvas* own = GetComponent<Canvas>();
    if (own && own->isRootCanvas()) {
        Rect cr = own->canvasRect();
        Frame f;
        f.rect = {-pivot.x * cr.width, -pivot.y * cr.height, cr.width, cr.height};
        float s = own->scaleFactor();
        // The translation applies first and moves the bottom-left corner to the origin; scaling
        // then turns canvas units into pixels without moving that corner.
        f.toScreen = Affine2D::Scale({s, s}) * Affine2D::Translate(Vector2::Scale(pivot, cr.size()));
        return f;
    }
    const RectTransform* p = parent();
    // Without a parent rectangle the anchors have nothing to span: the size is sizeDelta alone and
    // the pivot sits at anchoredPosition.
    if (!p) return {RectFor({}), LocalMatrix({})};
    Frame pf = p->ComputeFrame();
    return {RectFor(pf.rect.size()), pf.toScreen * LocalMatrix(pf.rect)};
}

}  // namespace sf

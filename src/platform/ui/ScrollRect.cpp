/*
 * Moves the content's anchoredPosition from three sources: dragging, the wheel, and the inertia or
 * spring in LateUpdate. Each proposes a position, asks CalculateOffset how far that leaves the
 * content outside the view, and writes it through SetContentPosition, which holds a locked axis
 * still. LateUpdate also measures the drag's velocity, which becomes the glide after release, and
 * reports movement by comparing with the position it last saw.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/math/Mathf.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"

namespace sf {
namespace {

// How far content dragged `overStretching` past an edge actually goes: less and less.
float RubberDelta(float overStretching, float viewSize) {
    // An empty view would divide by zero below. Otherwise the result keeps the sign of the pull
    // and stays below viewSize: 100 past the edge of a 300 view gives about 46.
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           Mathf::Sign(overStretching);
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
    return viewport ? viewport : GetComponent<RectTransform>();
}

void ScrollRect::Bounds(Rect& view, Rect& contentBounds) const {
    RectTransform* v = viewRect();
    view = v ? v->rect() : Rect{};
    // With no content, or a view that cannot be inverted, the content counts as exactly filling
    // the view, so callers find nothing to correct.
    contentBounds = view;
    if (!v || !content) return;
    Affine2D toView;
    if (!v->LocalToScreen().Inverse(toView)) return;
    auto corners = content->GetWorldCorners();
    Vector2 mn = toView.Apply(corners[0]), mx = mn;
    for (Vector2 c : corners) {
        Vector2 p = toView.Apply(c);
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    Vector2 size = mx - mn, center = (mn + mx) * 0.5f;
    // Content smaller than the view counts as view-sized, lined up by its pivot.
    for (int axis = 0; axis < 2; ++axis) {
        float excess = view.size()[axis] - size[axis];
        if (excess > 0) {
            // Example: a view from 0 to 300 with content from 200 to 300 and pivot 1 has excess
            // 200, so the centre moves from 250 to 150 and the bounds become 0 to 300. Content
            // resting at its pivot's end therefore needs no correction.
            center[axis] -= excess * (content->pivot[axis] - 0.5f);
            size[axis] = view.size()[axis];
        }
    }
    contentBounds = {center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
}

// The delta is in anchoredPosition units but is added to view-space bounds, which relies on the
// content being an unscaled child of the viewport. Bounds makes the content at least view-sized,
// so only one end of an axis can show a gap. Example: view 0 to 300, content -200 to 400 moved by
// 250 starts at 50, giving offset -50.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Rect view, cb;
    Bounds(view, cb);
    Vector2 mn = cb.min(), mx = cb.max();
    if (horizontal) {
        mn.x += delta.x;
        mx.x += delta.x;
        if (mn.x > view.x)
            offset.x = view.x - mn.x;
        else if (mx.x < view.xMax())
            offset.x = view.xMax() - mx.x;
    }
    if (vertical) {
        mn.y += delta.y;
        mx.y += delta.y;
        if (mx.y < view.yMax())
            offset.y = view.yMax() - mx.y;
        else if (mn.y > view.y)
            offset.y = view.y - mn.y;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 position) {
    if (!content) return;
    if (!horizontal) position.x = content->anchoredPosition.x;
    if (!vertical) position.y = content->anchoredPosition.y;
    content->anchoredPosition = position;
}

bool ScrollRect::LocalCursor(Vector2 screen, Vector2& local) const {
    RectTransform* v = viewRect();
    return v && v->ScreenPointToLocalPoint(screen, local);
}

Vector2 ScrollRect::normalizedPosition() {
    Rect view, cb;
    Bounds(view, cb);
    Vector2 result;
    for (int axis = 0; axis < 2; ++axis) {
        // The length that does not fit in the view. With content 900 and view 300 it is 600, and a
        // content start 150 below the view's gives 0.25. Content pulled past an edge gives values
        // outside 0..1.
        float hidden = cb.size()[axis] - view.size()[axis];
        if (hidden <= 1e-4f)
            result[axis] = view.min()[axis] > cb.min()[axis] + 1e-4f ? 1.f : 0.f;
        else
            result[axis] = (view.min()[axis] - cb.min()[axis]) / hidden;
    }
    return result;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    if (!content) return;
    Rect view, cb;
    Bounds(view, cb);
    Vector2 anchored = content->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
        float hidden = cb.size()[axis] - view.size()[axis];
        // Solves normalizedPosition backwards for where the content's low edge must be, then
        // shifts the content by the difference.
        float contentMin = view.min()[axis] - position[axis] * hidden;
        anchored[axis] += contentMin - cb.min()[axis];
    }
    SetContentPosition(anchored);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != 0 || !isActiveAndEnabled() || !content) return;
    if (!LocalCursor(eventData.position, pointerStart_)) return;
    // OnDrag measures from this pair of starting points, not from the previous event, so rounding
    // and edge corrections do not build up during the drag.
    contentStart_ = content->anchoredPosition;
    dragPointer_ = eventData.pointerId;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!dragging_ || eventData.pointerId != dragPointer_ || !isActiveAndEnabled() || !content) return;
    Vector2 cursor;
    if (!LocalCursor(eventData.position, cursor)) return;
    Vector2 position = contentStart_ + (cursor - pointerStart_);
    Vector2 offset = CalculateOffset(position - content->anchoredPosition);
    // This puts the content exactly at the edge; the Elastic step then lets it back out by the
    // damped amount. The offset points inward, hence the subtraction.
    position += offset;
    if (movementType == MovementType::Elastic) {
        Rect view = viewRect()->rect();
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view.height);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.pointerId == dragPointer_) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !content) return;
    Vector2 delta = eventData.scrollDelta;
    // A plain wheel scrolls a list that only moves sideways.
    if (!vertical && horizontal && delta.x == 0) delta.x = delta.y;
    // Wheel up shows what is above: the content moves down.
    Vector2 position = content->anchoredPosition + Vector2{delta.x, -delta.y} * scrollSensitivity;
    // Elastic is held at the edge here as well, so the wheel does not overshoot and start the
    // spring.
    if (movementType == MovementType::Clamped || movementType == MovementType::Elastic) {
        position += CalculateOffset(position - content->anchoredPosition);
    }
    // Otherwise an earlier glide would carry on from the new position.
    velocity = {};
    SetContentPosition(position);
}

void ScrollRect::RemapReferences(const CloneMap& map) {
    content = map.Map(content);
    viewport = map.Map(viewport);
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity = {};
    // The first LateUpdate after enabling again then only records the position, so a move made
    // meanwhile is neither reported nor taken for drag speed.
    hasPrev_ = false;
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset({});
    if (!dragging_ && dt > 0 && (offset != Vector2{} || velocity != Vector2{})) {
        Vector2 position = content->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                float speed = velocity[axis];
                // The spring starts from the glide's current speed and hands it back, so running
                // past an edge turns into the return without a jerk.
                position[axis] = Mathf::SmoothDamp(position[axis], position[axis] + offset[axis], speed,
                                                   std::max(elasticity, 1e-3f), Mathf::Infinity, dt);
                // Speeds below one unit per second are cut to zero, as in the inertia branch, so
                // the motion comes to an end.
                if (std::abs(speed) < 1) speed = 0;
                velocity[axis] = speed;
            } else if (inertia) {
                // Raising to the power dt makes the slowdown independent of the frame rate: at
                // 0.135, a speed of 1000 falls to 135 after one second however many frames that
                // took.
                velocity[axis] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity[axis]) < 1) velocity[axis] = 0;
                position[axis] += velocity[axis] * dt;
            } else {
                velocity[axis] = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            position += CalculateOffset(position - content->anchoredPosition);
        }
        SetContentPosition(position);
    }
    // Must run before prevPosition_ is updated below. The blend smooths uneven finger movement,
    // and a finger held still feeds in zeros, so the speed fades before release.
    if (dragging_ && inertia && dt > 0 && hasPrev_) {
        Vector2 newVelocity = (content->anchoredPosition - prevPosition_) / dt;
        velocity = Vector2::Lerp(velocity, newVelocity, dt * 10);
    }
    // Stops a locked axis from keeping a speed it cannot use.
    if (!horizontal) velocity.x = 0;
    if (!vertical) velocity.y = 0;
    // Catches moves from any source, at most once per frame; the first position seen is stored
    // without an event.
    if (!hasPrev_ || content->anchoredPosition != prevPosition_) {
        bool notify = hasPrev_;
        prevPosition_ = content->anchoredPosition;
        hasPrev_ = true;
        if (notify) onValueChanged.Invoke(normalizedPosition());
    }
}

}  // namespace sf

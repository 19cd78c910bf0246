/*
 * Keeps a row of offers centred and styled by distance. Update watches the drag state: the start
 * of a drag stops a running snap, its end starts a new one, and the children are restyled each
 * frame. curChildIndex is shared by the swipe, the snap and the buy button, and RollCardUI is told
 * of it so that its labels and price follow.
 */
#include "ui/ScrollCenterOnChild.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiTweens.h"
#include "ui/RollCardUI.h"

namespace sf {

void ScrollCenterOnChild::RemapReferences(const CloneMap& map) {
    content = map.Map(content);
    scroll = map.Map(scroll);
}

// Null content counts as no children, so loops over the count never reach DistanceOf, which needs
// content.
int ScrollCenterOnChild::ChildCount() const {
    return content ? content->transform().childCount() : 0;
}

// With content at x = -840 and a spacing of 420, child 2 is at distance 0 and child 1 at 420.
float ScrollCenterOnChild::DistanceOf(int index) const {
    return std::abs(content->anchoredPosition.x + static_cast<float>(index) * sizeContentChild);
}

void ScrollCenterOnChild::OnStart() {
    if (!content) return;
    // A running snap or leftover scroll speed would carry the content away from 0 again.
    TweenManager::Instance().KillTweensOf(content);
    if (scroll) scroll->StopMovement();
    curChildIndex = 0;
    content->anchoredPosition.x = 0;
    Restyle(false);
    if (RollCardUI* roll = RollCardUI::Instance()) roll->SetProbabilityRollCard(0);
}

void ScrollCenterOnChild::Update() {
    if (!content) return;
    const bool dragging = scroll && scroll->isDragging();
    if (dragging && !wasDragging_) TweenManager::Instance().KillTweensOf(content);
    // wasDragging_ holds last frame's state, so the snap starts once, on the frame the drag ends.
    if (!dragging && wasDragging_) SnapToNearest();
    wasDragging_ = dragging;
    // During a snap the labels must not follow: a child passing the centre would overwrite
    // curChildIndex, which OnEndTween reads.
    Restyle(dragging);
}

void ScrollCenterOnChild::Restyle(bool followLabels) {
    const float w = sizeContentChild;
    for (int i = 0; i < ChildCount(); ++i) {
        Transform* child = content->transform().GetChild(i);
        const float d = DistanceOf(i);
        float t = 0;
        if (d < w) {
            // The labels follow the offer under the centre while the finger swipes.
            if (followLabels && d <= w * 0.25f && curChildIndex != i) {
                // A child takes over within a quarter of the spacing, 105 units of 420. Halfway
                // between two offers neither qualifies, so the labels don't flicker.
                curChildIndex = i;
                if (RollCardUI* roll = RollCardUI::Instance()) roll->SetProbabilityRollCard(i);
            }
            // t runs from 1 at the centre to 0 one spacing away. At distance 105, t is 0.75,
            // giving scale 0.95 and grey 0.875.
            t = (w - d) / w;
        }
        const float scale = 0.8f + 0.2f * t;
        child->localScale = Vector3(scale, scale, 1);
        if (auto* image = child->gameObject().GetComponent<Image>()) {
            const float c = 0.5f + 0.5f * t;
            image->tint = Color(c, c, c, 1);
        }
    }
}

void ScrollCenterOnChild::SnapToNearest() {
    int nearest = 0;
    float best = 1e9f;
    for (int i = 0; i < ChildCount(); ++i) {
        // Strictly less, so a tie goes to the lower index.
        if (DistanceOf(i) < best) {
            best = DistanceOf(i);
            nearest = i;
        }
    }
    ScrollTo(nearest);
}

void ScrollCenterOnChild::ScrollTo(int index) {
    if (!content || ChildCount() == 0) return;
    index = std::clamp(index, 0, ChildCount() - 1);
    TweenManager::Instance().KillTweensOf(content);
    if (scroll) scroll->StopMovement();
    curChildIndex = index;
    // Short snaps take less time: 105 units last 0.05 s, 420 or more the full 0.2 s.
    const float seconds = std::min(kMaxSnapSeconds, kMaxSnapSeconds * DistanceOf(index) / sizeContentChild);
    const Vector2 end(-static_cast<float>(index) * sizeContentChild, content->anchoredPosition.y);
    if (seconds <= 0) {
        content->anchoredPosition = end;
        OnEndTween();
        return;
    }
    UiTweens::DOAnchorPos(*content, end, seconds).SetEase(Ease::Linear).OnComplete([this] { OnEndTween(); });
}

void ScrollCenterOnChild::OnEndTween() {
    if (RollCardUI* roll = RollCardUI::Instance()) roll->SetProbabilityRollCard(curChildIndex);
}

void ScrollCenterOnChild::PressedRollCard() {
    // ScrollTo sets curChildIndex before the movement starts, so a press during a snap buys the
    // offer being moved to.
    if (RollCardUI* roll = RollCardUI::Instance()) roll->BuyOffer(curChildIndex);
}

}  // namespace sf

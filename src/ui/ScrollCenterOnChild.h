#pragma once

#include "platform/engine/ComponentOf.h"
#include "platform/tween/Tween.h"

namespace sf {

class RectTransform;
class ScrollRect;

// The carousel of roll offers: a horizontal scroll view whose children stand sizeContentChild apart;
// the child nearest the centre grows and brightens, the labels follow it during a swipe, and a
// released swipe (or a tap on a child) snaps it to the centre.
class ScrollCenterOnChild : public ComponentOf<ScrollCenterOnChild> {
public:
    static constexpr float kMaxSnapSeconds = 0.2f;

    float sizeContentChild = 420;  // child i is centred at content x = -i * sizeContentChild
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    int curChildIndex = 0;

    // Back to offer 0.
    void OnStart();
    // Snaps offer `index` to the centre.
    void ScrollTo(int index);
    // The buy button: the centred offer.
    void PressedRollCard();
    int ChildCount() const;

    void RemapReferences(const CloneMap& map) override;

protected:
    void Update() override;

private:
    // Distance of child i's centre from the view's centre, canvas units.
    float DistanceOf(int index) const;
    void Restyle(bool followLabels);
    void SnapToNearest();
    void OnEndTween();

    bool wasDragging_ = false;
    int shownOffer_ = -1;  // the offer whose labels show
};

}  // namespace sf

#pragma once

#include <map>
#include <vector>

#include "platform/engine/ComponentOf.h"
#include "platform/math/Vector2.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RaycastResult.h"

namespace sf {

// Turns the frame's touches into pointer events on interface objects, one PointerEventData per
// finger: down / up / click on the press handler, potential-drag / begin / drag / end / drop on the
// drag handler once the finger moves past the drag threshold. A drag that takes over from a press
// sends the press handler its up and no click. Hits go topmost first: the higher canvas
// sortingOrder, then what is drawn later. Runs early in Update, after Input was read, so the
// frame's Update code sees this frame's hits. The mouse wheel goes to the scroll handler under the
// mouse pointer.
//
// One per scene: the first enabled becomes `current` (only it handles pointers) and installs
// Input's pointer-over-interface test, so camera and drag code can ask Input::IsPointerOverUI per
// finger. When it goes, the oldest other enabled one takes over (a scene loaded next).
class EventSystem : public ComponentOf<EventSystem> {
public:
    static EventSystem* current;

    // Reference pixels (scaled by the canvas scale of the dragged object) a finger must move from
    // its press before a drag begins.
    float pixelDragThreshold = 10;

    // The finger (the mouse: Input::kMouseFingerId, tested at the pointer) is over a graphic that
    // takes hits. False for a finger that is not down this frame.
    bool IsPointerOverGameObject(int fingerId) const;
    // The mouse pointer, or the first touch.
    bool IsPointerOverGameObject() const;
    bool IsPointerOverPosition(Vector2 screenPoint) const;
    // Graphics under the point, topmost first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
    // Null when the finger is not being followed.
    const PointerEventData* GetPointerEventData(int fingerId) const;

    // The object is going away: forget it wherever a pointer refers to it.
    void ForgetObject(const GameObject* object);

    int ExecutionOrder() const override { return -1000; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Press(PointerEventData& data);
    void Move(PointerEventData& data);
    void Release(PointerEventData& data, bool canceled);
    void UpdateEnter(PointerEventData& data, GameObject* hit);
    void Scroll();
    GameObject* HitObject(Vector2 screenPoint) const;
    float DragThreshold(const GameObject* dragged) const;

    std::map<int, PointerEventData> pointers_;
};

}  // namespace sf

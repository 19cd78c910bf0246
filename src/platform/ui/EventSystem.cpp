/*
 * Follows touches from press to release and calls the pointer handlers on the interface objects
 * they hit. Update works on the current system alone: a new finger goes to Press, a held one to
 * Move, an ended or vanished one to Release, with its PointerEventData kept in pointers_ in
 * between. These steps take the topmost hit, climb its parents to the nearest object with a live
 * handler, and call the matching handlers on that object. The object pointers in that data are
 * raw, so an object that goes away must be passed to ForgetObject first.
 */
#include "platform/ui/EventSystem.h"

#include <set>

#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace sf {

EventSystem* EventSystem::current = nullptr;

namespace {

// Enabled event systems, oldest first: the next `current` when the current one goes.
std::vector<EventSystem*>& Enabled() {
    static std::vector<EventSystem*> list;
    return list;
}

// A component on `object` implementing T, live (an enabled behaviour on an active object).
template <class T>
T* HandlerOn(GameObject* object) {
    if (!object) return nullptr;
    for (const auto& c : object->components()) {
        T* handler = dynamic_cast<T*>(c.get());
        if (!handler) continue;
        Behaviour* b = c->AsBehaviour();
        // A component that is not a Behaviour has no enabled state here, so the object's active
        // state decides.
        if (b ? b->isActiveAndEnabled() : object->activeInHierarchy()) return handler;
    }
    return nullptr;
}

// The first object from `start` up through its parents that handles T.
template <class T>
GameObject* FindHandler(GameObject* start) {
    for (GameObject* o = start; o;) {
        if (HandlerOn<T>(o)) return o;
        Transform* p = o->transform().parent();
        o = p ? &p->gameObject() : nullptr;
    }
    return nullptr;
}

// Every live component on `target` that handles T, in component order (a scroll view and a
// carousel snapping it both hear the end of a drag).
template <class T, class F>
bool Execute(GameObject* target, F&& call) {
    if (!target) return false;
    // Gathered before the first call, so no handler runs while components() is being walked.
    std::vector<T*> handlers;
    for (const auto& c : target->components()) {
        T* handler = dynamic_cast<T*>(c.get());
        if (!handler) continue;
        Behaviour* b = c->AsBehaviour();
        if (b ? b->isActiveAndEnabled() : target->activeInHierarchy()) handlers.push_back(handler);
    }
    for (T* handler : handlers) call(*handler);
    return !handlers.empty();
}

}  // namespace

bool EventSystem::IsPointerOverGameObject(int fingerId) const {
    for (int i = 0; i < Input::touchCount(); ++i) {
        Touch t = Input::GetTouch(i);
        if (t.fingerId == fingerId) return IsPointerOverPosition(t.position);
    }
    // The mouse can hover without a touch, so its id is also tested at the pointer position.
    if (fingerId == Input::kMouseFingerId) {
        Vector3 p = Input::mousePosition();
        return IsPointerOverPosition({p.x, p.y});
    }
    return false;
}

bool EventSystem::IsPointerOverGameObject() const {
    Vector3 p = Input::mousePosition();
    return IsPointerOverPosition({p.x, p.y});
}

bool EventSystem::IsPointerOverPosition(Vector2 screenPoint) const {
    return HitObject(screenPoint) != nullptr;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
    return UiSystem::RaycastAll(screenPoint);
}

// The result points into pointers_, so it lasts until the finger is released or this system is
// disabled.
const PointerEventData* EventSystem::GetPointerEventData(int fingerId) const {
    auto it = pointers_.find(fingerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

// The cleared fields are simply skipped later: Execute returns on a null target, and Move stops
// without a pointerDrag.
void EventSystem::ForgetObject(const GameObject* object) {
    for (auto& [id, d] : pointers_) {
        for (GameObject** field : {&d.pointerEnter, &d.rawPointerPress, &d.pointerPress, &d.pointerDrag}) {
            if (*field == object) *field = nullptr;
        }
    }
}

void EventSystem::OnEnable() {
    Enabled().push_back(this);
    if (current) return;
    current = this;
    // The test looks up current when asked instead of capturing this, so it need not be installed
    // again when another system takes over.
    Input::SetPointerOverUITest([](int, Vector2 position) {
        return EventSystem::current && EventSystem::current->IsPointerOverPosition(position);
    });
}

void EventSystem::OnDisable() {
    // Presses and drags under way are dropped without up or end events.
    pointers_.clear();
    std::erase(Enabled(), this);
    // Another enabled one (e.g. of the scene loaded next) takes over. The installed test asks
    // `current`, so with none left it answers false; not touching Input here keeps engine
    // shut-down from bringing the input state back.
    if (current == this) current = Enabled().empty() ? nullptr : Enabled().front();
}

void EventSystem::Update() {
    if (current != this) return;
    std::set<int> listed;
    for (int i = 0; i < Input::touchCount(); ++i) {
        Touch t = Input::GetTouch(i);
        listed.insert(t.fingerId);
        auto it = pointers_.find(t.fingerId);
        // A finger first seen in a later phase is treated as a fresh press; Began on a known id
        // replaces the old state.
        if (t.phase == TouchPhase::Began || it == pointers_.end()) {
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
            PointerEventData fresh;
            fresh.pointerId = t.fingerId;
            fresh.position = t.position;
            it = pointers_.insert_or_assign(t.fingerId, fresh).first;
            Press(it->second);
            continue;
        }
        PointerEventData& d = it->second;
        d.delta = t.position - d.position;
        d.position = t.position;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            Release(d, t.phase == TouchPhase::Canceled);
            pointers_.erase(it);
        } else {
            Move(d);
        }
    }
    Scroll();
    // Fingers that vanished without an end (the source went away) end as cancelled.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (listed.count(it->first)) {
            ++it;
            continue;
        }
        Release(it->second, true);
        it = pointers_.erase(it);
    }
}

void EventSystem::Scroll() {
    Vector2 wheel = Input::mouseScrollDelta();
    if (wheel == Vector2{}) return;
    Vector3 p = Input::mousePosition();
    PointerEventData d;
    d.pointerId = Input::kMouseFingerId;
    d.position = {p.x, p.y};
    d.scrollDelta = wheel;
    GameObject* target = FindHandler<IScrollHandler>(HitObject(d.position));
    Execute<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(d); });
}

void EventSystem::Press(PointerEventData& d) {
    GameObject* hit = HitObject(d.position);
    UpdateEnter(d, hit);
    d.pressPosition = d.position;
    d.delta = {};
    d.dragging = false;
    d.eligibleForClick = true;
    d.rawPointerPress = hit;
    // The nearest down handler takes the press; without one, the nearest click handler does.
    // Release clicks only if this same object is then also the nearest click handler under the
    // finger.
    GameObject* press = FindHandler<IPointerDownHandler>(hit);
    if (press)
        Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    else
        press = FindHandler<IPointerClickHandler>(hit);
    d.pointerPress = press;
    d.pointerDrag = FindHandler<IDragHandler>(hit);
    Execute<IInitializePotentialDragHandler>(
        d.pointerDrag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void EventSystem::Move(PointerEventData& d) {
    UpdateEnter(d, HitObject(d.position));
    if (!d.pointerDrag) return;
    if (!d.dragging) {
        float threshold = DragThreshold(d.pointerDrag);
        // Squares are compared to avoid a root. With pixelDragThreshold 10 and scale 2 the limit
        // is 20 pixels: a move of (12, 16) gives 400 against 400 and starts the drag.
        if ((d.position - d.pressPosition).sqrMagnitude() < threshold * threshold) return;
        Execute<IBeginDragHandler>(d.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
        // The drag takes over: the press ends without a click.
        if (d.pointerPress && d.pointerPress != d.pointerDrag) {
            Execute<IPointerUpHandler>(d.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            d.pointerPress = nullptr;
        }
        // When one object has both press and drag, its OnPointerUp waits for Release and this flag
        // is what stops the click.
        d.eligibleForClick = false;
    }
    // Checked again, as the handlers called above may have led to ForgetObject.
    if (d.pointerDrag && d.delta != Vector2{}) {
        Execute<IDragHandler>(d.pointerDrag, [&](IDragHandler& h) { h.OnDrag(d); });
    }
}

void EventSystem::Release(PointerEventData& d, bool canceled) {
    // A cancelled finger hits nothing: it gets no click or drop, though up and end-drag are still
    // sent.
    GameObject* hit = canceled ? nullptr : HitObject(d.position);
    Execute<IPointerUpHandler>(d.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // The pointerPress test matters because FindHandler gives null over nothing clickable, and
    // null would equal null.
    if (!canceled && d.eligibleForClick && d.pointerPress &&
        d.pointerPress == FindHandler<IPointerClickHandler>(hit)) {
        ++d.clickCount;
        Execute<IPointerClickHandler>(d.pointerPress, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    } else if (!canceled && d.dragging) {
        Execute<IDropHandler>(FindHandler<IDropHandler>(hit), [&](IDropHandler& h) { h.OnDrop(d); });
    }
    if (d.dragging) Execute<IEndDragHandler>(d.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.dragging = false;
    d.pointerPress = nullptr;
    d.pointerDrag = nullptr;
    UpdateEnter(d, nullptr);  // a lifted finger is over nothing
}

void EventSystem::UpdateEnter(PointerEventData& d, GameObject* hit) {
    if (hit == d.pointerEnter) return;
    // Moving between two children of one handler changes the hit but not the handler found, so no
    // exit or enter is sent.
    GameObject* oldHandler = FindHandler<IPointerExitHandler>(d.pointerEnter);
    GameObject* newHandler = FindHandler<IPointerEnterHandler>(hit);
    d.pointerEnter = hit;
    if (oldHandler != newHandler) {
        Execute<IPointerExitHandler>(oldHandler, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
        Execute<IPointerEnterHandler>(newHandler, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
    }
}

GameObject* EventSystem::HitObject(Vector2 screenPoint) const {
    auto hits = UiSystem::RaycastAll(screenPoint);
    // Only the front hit counts, so a graphic on top hides handlers behind it unless they are its
    // ancestors.
    return hits.empty() ? nullptr : hits.front().gameObject;
}

float EventSystem::DragThreshold(const GameObject* dragged) const {
    const RectTransform* rt = dragged ? dragged->GetComponent<RectTransform>() : nullptr;
    const Canvas* c = rt ? rt->rootCanvas() : nullptr;
    return pixelDragThreshold * (c ? c->scaleFactor() : 1);
}

}  // namespace sf

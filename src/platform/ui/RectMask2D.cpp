/*
 * Works out a mask's screen rectangle and the combined clip for an object by walking up its
 * parents.
 */
#include "platform/ui/RectMask2D.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace sf {

Rect RectMask2D::screenClip() const {
    const RectTransform* rt = GetComponent<RectTransform>();
    return rt ? rt->worldRect() : Rect{};
}

bool RectMask2D::ClipFor(const GameObject& object, Rect& clip) {
    bool any = false;
    for (const GameObject* o = &object; o;) {
        for (RectMask2D* m : o->GetComponents<RectMask2D>()) {
            if (!m->enabled()) continue;
            Rect r = m->screenClip();
            // The first enabled mask replaces whatever the caller passed in `clip`; later ones can
            // only shrink it.
            clip = any ? Rect::Intersect(clip, r) : r;
            any = true;
        }
        const Transform* p = o->transform().parent();
        o = p ? &p->gameObject() : nullptr;
    }
    return any;
}

}  // namespace sf

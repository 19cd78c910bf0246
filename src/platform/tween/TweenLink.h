#pragma once

#include "platform/engine/ComponentOf.h"

namespace sf {

// Put on an object by the TweenManager when a tween is linked to it. Freed with the object, it
// stops that object's tweens before they could write into freed memory.
class TweenLink : public ComponentOf<TweenLink, Component> {
public:
    TweenLink() = default;
    // A copy belongs to a new object; it learns it when a tween links to the copy.
    TweenLink(const TweenLink&) : owner_(nullptr) {}
    ~TweenLink() override;

private:
    friend class TweenManager;
    GameObject* owner_ = nullptr;
};

}  // namespace sf

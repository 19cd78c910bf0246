/*
 * Derives one state from the pointer flags and interactability, and tints the target graphic to
 * match. The pointer callbacks only update the flags and apply the tint at once. LateUpdate
 * applies it again each frame, since interactability can change without a callback.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace sf {

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::EffectOn(gameObject()).interactable;
}

// The order sets the priority: disabled hides a press, and a press hides hovering.
Selectable::State Selectable::currentState() const {
    if (!IsInteractable()) return State::Disabled;
    if (press_.value.pointerDown > 0) return State::Pressed;
    if (press_.value.hovered) return State::Highlighted;
    return State::Normal;
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    // A count, not a flag: with two fingers down, lifting one leaves 1 and it stays pressed.
    ++press_.value.pointerDown;
    ApplyTransition();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // A press refused while not interactable was never counted, so its release must not take the
    // count below zero.
    press_.value.pointerDown = std::max(0, press_.value.pointerDown - 1);
    ApplyTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    press_.value.hovered = true;
    ApplyTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
    press_.value.hovered = false;
    ApplyTransition();
}

void Selectable::RemapReferences(const CloneMap& map) {
    targetGraphic = map.Map(targetGraphic);
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    ApplyTransition();
}

void Selectable::OnDisable() {
    // Clears the flags so that enabling again does not start out pressed or hovered.
    press_.value.pointerDown = 0;
    press_.value.hovered = false;
    if (targetGraphic && transition == Transition::ColorTint) targetGraphic->tint = Color::white();
}

void Selectable::LateUpdate() {
    ApplyTransition();
}

void Selectable::ApplyTransition() {
    if (!targetGraphic || transition != Transition::ColorTint) return;
    Color c = colors.normalColor;
    switch (currentState()) {
        case State::Normal:
            break;
        case State::Highlighted:
            c = colors.highlightedColor;
            break;
        case State::Pressed:
            c = colors.pressedColor;
            break;
        case State::Disabled:
            c = colors.disabledColor;
            break;
    }
    targetGraphic->tint = c * colors.colorMultiplier;
}

}  // namespace sf

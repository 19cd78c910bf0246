/*
 * Pointer clicks go through Press, so both share one gate.
 */
#include "platform/ui/Button.h"

namespace sf {

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::Press() {
    // An inactive or non-interactable button drops the press silently.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace sf

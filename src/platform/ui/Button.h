#pragma once

#include "platform/engine/ComponentOf.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace sf {

// Calls onClick when pressed and released on it without dragging, while interactable.
class Button : public ComponentOf<Button, Selectable>, public IPointerClickHandler {
public:
    UiEvent<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    // As a click would (when active and interactable); for keys and tests.
    void Press();
};

}  // namespace sf

#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/FreshOnCopy.h"
#include "platform/math/Color.h"
#include "platform/ui/PointerHandlers.h"

namespace sf {

class Graphic;

// Tint of the target graphic per state.
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
};

// Something the player presses: follows its pointer state and shows it on the target graphic.
// Not interactable (itself, or through a CanvasGroup above) it shows the disabled tint and reacts
// to nothing.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint };
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Graphic* targetGraphic = nullptr;  // null: the Graphic on the same object, found on Awake

    bool IsInteractable() const;
    State currentState() const;
    bool isPointerDown() const { return press_.value.pointerDown > 0; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

    void RemapReferences(const CloneMap& map) override;
    // Its frame work only tints the target graphic: a run nobody sees skips it. Whether it may be
    // pressed is worked out when asked, so clicks are refused all the same.
    bool Presentational() const override { return true; }

protected:
    Selectable() = default;
    Selectable(const Selectable& other) = default;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Follows changes of interactable and of the groups above.
    void LateUpdate() override;
    void ApplyTransition();

private:
    // A copy is neither pressed nor hovered, whatever its original was.
    struct Press {
        int pointerDown = 0;  // fingers pressing it
        bool hovered = false;
    };
    FreshOnCopy<Press> press_;
};

}  // namespace sf

#pragma once

#include "platform/engine/ComponentOf.h"
#include "platform/ui/PointerHandlers.h"

namespace sf {

class Transform;

// Press feel of buttons: the click sound and 0.9 scale while held.
class UIEffect : public ComponentOf<UIEffect> {
public:
    static constexpr float kPressScale = 0.9f;

    static UIEffect* instance;  // the first one created

    void OnPointDownBtn(Transform* tf);
    void OnPointUpBtn(Transform* tf);

protected:
    void Awake() override;
    void OnDestroy() override;
};

// Added next to a Button: gives it the press feel through UIEffect on pointer down and up, unless
// the button is not interactable. A release only undoes a press it saw, so the scale always comes
// back.
class UIEffectButton : public ComponentOf<UIEffectButton>,
                       public IPointerDownHandler,
                       public IPointerUpHandler {
public:
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

protected:
    void OnDisable() override;

private:
    bool pressed = false;
};

}  // namespace sf

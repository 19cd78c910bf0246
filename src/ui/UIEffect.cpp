#include "ui/UIEffect.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Selectable.h"
#include "presentation/SoundAndAudioManager.h"

namespace sf {

UIEffect* UIEffect::instance = nullptr;

void UIEffect::Awake() {
    if (instance == nullptr) instance = this;
}

void UIEffect::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void UIEffect::OnPointDownBtn(Transform* tf) {
    if (SoundAndAudioManager* sound = SoundAndAudioManager::instance)
        sound->PlayAudioEffect(sound->clickBtn, 1);
    if (tf != nullptr) tf->localScale *= kPressScale;
}

void UIEffect::OnPointUpBtn(Transform* tf) {
    if (tf != nullptr) tf->localScale /= kPressScale;
}

void UIEffectButton::OnPointerDown(PointerEventData&) {
    // A greyed-out button gives no feel, as it gives no click.
    if (auto* selectable = GetComponent<Selectable>(); selectable && !selectable->IsInteractable()) return;
    if (pressed) return;
    pressed = true;
    if (UIEffect* effect = UIEffect::instance) {
        effect->OnPointDownBtn(&transform());
    } else {
        transform().localScale *= UIEffect::kPressScale;
    }
}

void UIEffectButton::OnPointerUp(PointerEventData&) {
    if (!pressed) return;
    pressed = false;
    transform().localScale /= UIEffect::kPressScale;
}

void UIEffectButton::OnDisable() {
    // A button hidden while held (its panel closed by the press) must not stay shrunk.
    if (!pressed) return;
    pressed = false;
    transform().localScale /= UIEffect::kPressScale;
}

}  // namespace sf

#include "ui/EconomyUI.h"

#include <cstdlib>
#include <string>

#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Text.h"
#include "presentation/SoundAndAudioManager.h"
#include "state/GameController.h"
#include "ui/NoticeUI.h"

namespace sf {

EconomyUI* EconomyUI::instance = nullptr;
std::function<GameObject*()> EconomyUI::findPanel;

EconomyUI* EconomyUI::Instance() {
    if (instance == nullptr && findPanel) {
        if (GameObject* panel = findPanel()) instance = panel->GetComponent<EconomyUI>();
    }
    return instance;
}

void EconomyUI::Start() {
    if (GameController* game = GameController::instance) SetGoldTxt(game->Gold());
}

void EconomyUI::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void EconomyUI::RemapReferences(const CloneMap& map) {
    effectGold = map.Map(effectGold);
    goldTxt = map.Map(goldTxt);
}

void EconomyUI::AddGold(int goldAdd, bool isSound) {
    int shown = ApplyGold(goldAdd, isSound);
    // A routine on a hidden display would not run; the number is simply written when it shows again.
    if (gameObject().activeInHierarchy()) {
        StartCoroutine(CountDisplay(shown, goldAdd));
    } else if (goldAdd != 0) {
        SetGoldTxt(shown + goldAdd);
    }
}

Coroutine EconomyUI::EffectGoldMoneyPanel(int goldAdd, bool isSound) {
    int shown = ApplyGold(goldAdd, isSound);
    co_await CountDisplay(shown, goldAdd);
}

int EconomyUI::ApplyGold(int goldAdd, bool isSound) {
    if (goldAdd > 0 && effectGold != nullptr) {
        effectGold->SetActive(true);
        if (auto* particles = effectGold->GetComponent<ParticleSystem>()) particles->Play();
    }
    int before = 0;
    if (GameController* game = GameController::instance) {
        before = game->Gold();
        game->SetGold(before + goldAdd);
    }
    if (goldAdd > 0 && onGoldGained) onGoldGained();
    if (isSound) {
        if (SoundAndAudioManager* sound = SoundAndAudioManager::instance) sound->PlayAudioEffect(sound->goldAdd, 1);
    }
    return before;
}

Coroutine EconomyUI::CountDisplay(int shown, int goldAdd) {
    // Ten even steps for large amounts (the last takes the remainder), else one per unit.
    const bool large = std::abs(goldAdd) > 9;
    const int steps = large ? 10 : std::abs(goldAdd);
    const int step = large ? goldAdd / 10 : (goldAdd > 0 ? 1 : -1);
    // Steps fall due every kStepDelay from the call, so the display lags by at most steps x 0.02 s
    // whatever the frame rate; a frame that covers several steps writes only the last.
    const float start = Time::time();
    int done = 0;
    while (done < steps) {
        co_await NextFrame{};
        const float elapsed = Time::time() - start;
        bool changed = false;
        while (done < steps && elapsed + 1e-4f >= kStepDelay * static_cast<float>(done + 1)) {
            shown += large && done == 9 ? goldAdd - 9 * step : step;
            ++done;
            changed = true;
        }
        if (changed) SetGoldTxt(shown);
    }
}

void EconomyUI::SetGoldTxt(int gold) {
    if (goldTxt != nullptr) goldTxt->text = std::to_string(gold);
}

void EconomyUI::PressedAddGold() {
    if (NoticeUI* notice = NoticeUI::Instance()) notice->OnStartNotice("Shop comming soon", eTypeNotice::None);
}

}  // namespace sf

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

namespace {
bool foundOnPanel = false;  // `instance` came from the panel, not from the first one awake
}

EconomyUI* EconomyUI::Instance() {
    if (!foundOnPanel && findPanel) {
        GameObject* panel = findPanel();
        if (EconomyUI* onPanel = panel ? panel->GetComponent<EconomyUI>() : nullptr) {
            instance = onPanel;
            foundOnPanel = true;
        }
    }
    return instance;
}

void EconomyUI::Awake() {
    if (instance == nullptr) instance = this;
}

void EconomyUI::Start() {
    if (GameController* game = GameController::instance) SetGoldTxt(game->Gold());
}

void EconomyUI::OnDestroy() {
    if (instance != this) return;
    instance = nullptr;
    foundOnPanel = false;
}

void EconomyUI::RemapReferences(const CloneMap& map) {
    effectGold = map.Map(effectGold);
    goldTxt = map.Map(goldTxt);
}

void EconomyUI::AddGold(int goldAdd, bool isSound) {
    const int before = SaveGold(goldAdd);
    Announce(goldAdd, isSound);
    Count(before, goldAdd);
}

void EconomyUI::ShowAddedGold(int goldAdd, bool isSound) {
    Announce(goldAdd, isSound);
    const GameController* game = GameController::instance;
    Count((game ? game->Gold() : 0) - goldAdd, goldAdd);
}

Coroutine EconomyUI::EffectGoldMoneyPanel(int goldAdd, bool isSound) {
    const int before = SaveGold(goldAdd);
    Announce(goldAdd, isSound);
    co_await CountDisplay(before, goldAdd);
}

int EconomyUI::SaveGold(int goldAdd) {
    GameController* game = GameController::instance;
    if (game == nullptr) return 0;
    const int before = game->Gold();
    game->SetGold(before + goldAdd);
    return before;
}

void EconomyUI::Announce(int goldAdd, bool isSound) {
    if (goldAdd > 0 && effectGold != nullptr) {
        effectGold->SetActive(true);
        if (auto* particles = effectGold->GetComponent<ParticleSystem>()) particles->Play();
    }
    if (goldAdd > 0 && onGoldGained) onGoldGained();
    if (isSound) {
        if (SoundAndAudioManager* sound = SoundAndAudioManager::instance)
            sound->PlayAudioEffect(sound->goldAdd, 1);
    }
}

void EconomyUI::Count(int shown, int goldAdd) {
    // A routine on a hidden display would not run; the number is written at once instead.
    if (gameObject().activeInHierarchy()) {
        StartCoroutine(CountDisplay(shown, goldAdd));
    } else if (goldAdd != 0) {
        SetGoldTxt(shown + goldAdd);
    }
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
    if (NoticeUI* notice = NoticeUI::Instance())
        notice->OnStartNotice("Shop comming soon", eTypeNotice::None);
}

}  // namespace sf

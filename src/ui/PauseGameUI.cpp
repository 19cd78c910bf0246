/*
 * Pops the pause panel in whenever it is enabled and, on resume, restarts the music, sets the time
 * scale and hides the panel. It does not stop time itself; it only sets the speed at which the
 * game goes on.
 */
#include "ui/PauseGameUI.h"

#include "battle/Manager.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TweenManager.h"
#include "presentation/SoundAndAudioManager.h"
#include "state/GameController.h"
#include "ui/UIManager.h"

namespace sf {

PauseGameUI* PauseGameUI::instance = nullptr;

PauseGameUI* PauseGameUI::Instance() {
    if (!instance && UIManager::instance && UIManager::instance->pausePanel)
        instance = UIManager::instance->pausePanel->GetComponent<PauseGameUI>();
    return instance;
}

void PauseGameUI::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PauseGameUI::RemapReferences(const CloneMap& map) {
    popup = map.Map(popup);
}

void PauseGameUI::OnEnable() {
    if (!popup) return;
    // Starting from zero makes the pop play in full on each opening, since the last one left the
    // body at scale 1.
    popup->localScale = Vector3(0, 0, 0);
    TweenManager::Instance().Scale(*popup, 1.f, kPopSeconds).SetEase(Ease::OutBack).SetUpdate(true);
}

void PauseGameUI::OnResumePressed() {
    if (SoundAndAudioManager::instance) SoundAndAudioManager::instance->ResumeBGAudioSource();
    // Fast only while a battle runs: a battle that ended meanwhile has already gone back to 1.
    const bool fighting = !Manager::instance || Manager::instance->isFighting;
    // Without a Manager, `fighting` counts as true and XSpeed alone decides: 1 resumes at 1.5,
    // another value at 1.0.
    const bool fast = fighting && GameController::instance && GameController::instance->XSpeed() == 1;
    Time::SetTimeScale(fast ? 1.5f : 1.0f);
    gameObject().SetActive(false);
}

}  // namespace sf

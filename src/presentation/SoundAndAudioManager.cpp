/*
 * Sends each sound request to one of three audio sources after checking the player's settings,
 * which are read afresh from the GameController. Play calls are dropped silently when the setting
 * is off or the source is null, while stop and pause calls skip the setting check. The toggles
 * change the setting first and then bring the sources into line with it.
 */
#include "presentation/SoundAndAudioManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "state/GameController.h"

namespace sf {

SoundAndAudioManager* SoundAndAudioManager::instance = nullptr;

void SoundAndAudioManager::Awake() {
    // A later copy leaves before it touches instance, so the first one stays registered.
    if (instance != nullptr && instance != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    Engine::Current().DontDestroyOnLoad(gameObject());
}

void SoundAndAudioManager::OnDestroy() {
    // A destroyed duplicate also comes through here and must not clear the pointer to the
    // surviving manager.
    if (instance == this) instance = nullptr;
}

void SoundAndAudioManager::RemapReferences(const CloneMap& map) {
    bgSource = map.Map(bgSource);
    shortAudioSource = map.Map(shortAudioSource);
    mediumAudioSource = map.Map(mediumAudioSource);
}

void SoundAndAudioManager::PlayAudioEffect(const AudioClip& audioEffect, float volume) {
    if (!SoundFxOn() || !shortAudioSource) return;
    shortAudioSource->SetVolume(volume);
    shortAudioSource->PlayOneShot(audioEffect);
}

void SoundAndAudioManager::PlayMediumAudioSource(const AudioClip& audioEffect, bool isLoop) {
    if (!SoundFxOn() || !mediumAudioSource) return;
    mediumAudioSource->loop = isLoop;
    mediumAudioSource->clip = audioEffect;
    mediumAudioSource->Play();
}

void SoundAndAudioManager::PlayBGAudioSource(const AudioClip& audioEffect, bool isLoop) {
    if (!MusicOn() || !bgSource) return;
    bgSource->loop = isLoop;
    bgSource->clip = audioEffect;
    bgSource->Play();
}

void SoundAndAudioManager::StopMediumAudioSource() {
    if (mediumAudioSource) mediumAudioSource->Stop();
}

void SoundAndAudioManager::StopBGAudioSource() {
    if (bgSource) bgSource->Stop();
}

void SoundAndAudioManager::PauseBGAudioSource() {
    if (bgSource) bgSource->Pause();
}

void SoundAndAudioManager::ResumeBGAudioSource() {
    if (!MusicOn() || !bgSource) return;
    // A paused track goes on from where it stood, a silent one starts, and one already playing is
    // left alone so that it does not jump back to its beginning.
    if (bgSource->isPaused()) {
        bgSource->UnPause();
    } else if (!bgSource->isPlaying()) {
        bgSource->Play();
    }
}

void SoundAndAudioManager::SetStateMusic() {
    if (!bgSource) return;
    if (MusicOn()) {
        bgSource->Play();
    } else {
        bgSource->Stop();
    }
}

void SoundAndAudioManager::SetStateSoundFx() {
    if (SoundFxOn()) return;
    if (mediumAudioSource) mediumAudioSource->Stop();
    if (shortAudioSource) shortAudioSource->Stop();
}

void SoundAndAudioManager::ControlMusic() {
    GameController* controller = GameController::instance;
    if (!controller) return;
    // The setting has to flip before SetStateMusic runs, because that reads it back through
    // MusicOn.
    controller->SetMusic(!controller->Music());
    SetStateMusic();
}

void SoundAndAudioManager::ControlSoundFx() {
    GameController* controller = GameController::instance;
    if (!controller) return;
    controller->SetSoundFx(!controller->SoundFx());
    SetStateSoundFx();
}

bool SoundAndAudioManager::MusicOn() {
    return GameController::instance && GameController::instance->Music();
}

bool SoundAndAudioManager::SoundFxOn() {
    return GameController::instance && GameController::instance->SoundFx();
}

}  // namespace sf

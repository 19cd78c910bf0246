#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace sf {

namespace {

// NaN and negatives read as 0, so a bad value silences instead of poisoning the mix.
float Clamp01(float value) {
    return value > 0 ? std::min(value, 1.f) : 0.f;
}

double SafeLength(float length) {
    return length > 0 ? static_cast<double>(length) : 0.0;
}

}  // namespace

AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf(other),
      clip(other.clip),
      loop(other.loop),
      output(other.output),
      volume_(other.volume_),
      mute_(other.mute_) {}

void AudioSource::SetVolume(float value) {
    const float clamped = Clamp01(value);
    if (clamped == volume_) return;
    volume_ = clamped;
    PushVolumes();
}

void AudioSource::SetMute(bool value) {
    if (mute_ == value) return;
    mute_ = value;
    PushVolumes();
}

void AudioSource::Play() {
    if (!clip || !CanPlay("Play")) return;
    AudioBackend& backend = AudioBackend::Current();
    if (main_ && !main_->Ended(Now()) && main_->id) backend.Stop(main_->id);
    const AudioVoice id = backend.Play(*clip, loop, FinalVolume(1), output);
    main_ = NewVoice(id, *clip, loop, 1);
}

void AudioSource::Stop() {
    Prune();
    AudioBackend& backend = AudioBackend::Current();
    if (main_ && main_->id) backend.Stop(main_->id);
    for (const Voice& voice : oneShots_) {
        if (voice.id) backend.Stop(voice.id);
    }
    main_.reset();
    oneShots_.clear();
}

void AudioSource::Pause() {
    Prune();
    if (!main_ && oneShots_.empty()) return;
    const double now = Now();
    if (main_) PauseVoice(*main_, now);
    for (Voice& voice : oneShots_) PauseVoice(voice, now);
}

void AudioSource::UnPause() {
    Prune();
    if (!main_ && oneShots_.empty()) return;
    const double now = Now();
    if (main_) ResumeVoice(*main_, now);
    for (Voice& voice : oneShots_) ResumeVoice(voice, now);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    Prune();
    const float scale = volumeScale > 0 ? volumeScale : 0.f;
    const AudioVoice id = AudioBackend::Current().PlayOneShot(oneShot, FinalVolume(scale));
    oneShots_.push_back(NewVoice(id, oneShot, false, scale));
}

bool AudioSource::isPlaying() const {
    if (!main_ && oneShots_.empty()) return false;
    const double now = Now();
    auto sounding = [now](const Voice& voice) { return !voice.paused && !voice.Ended(now); };
    return (main_ && sounding(*main_)) || std::any_of(oneShots_.begin(), oneShots_.end(), sounding);
}

bool AudioSource::isPaused() const {
    if (!main_ && oneShots_.empty()) return false;
    const double now = Now();
    auto held = [now](const Voice& voice) { return voice.paused && !voice.Ended(now); };
    return (main_ && held(*main_)) || std::any_of(oneShots_.begin(), oneShots_.end(), held);
}

float AudioSource::time() const {
    if (!main_) return 0;
    const double now = Now();
    if (main_->Ended(now)) return 0;
    const double position = main_->Position(now);
    if (main_->loop) return main_->length > 0 ? static_cast<float>(std::fmod(position, main_->length)) : 0.f;
    return static_cast<float>(position);
}

void AudioSource::OnDisable() {
    Stop();
}

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Log::Warning(std::string("AudioSource.") + what +
                 ": the source is not active and enabled; nothing plays");
    return false;
}

AudioSource::Voice AudioSource::NewVoice(AudioVoice id, const AudioClip& played, bool repeat,
                                         float scale) const {
    Voice voice;
    voice.id = id;
    voice.length = SafeLength(played.length);
    voice.loop = repeat;
    voice.scale = scale;
    voice.since = Now();
    return voice;
}

float AudioSource::FinalVolume(float scale) const {
    return mute_ ? 0.f : Clamp01(volume_ * scale);
}

void AudioSource::PushVolumes() {
    Prune();
    AudioBackend& backend = AudioBackend::Current();
    if (main_ && main_->id) backend.SetVolume(main_->id, FinalVolume(main_->scale));
    for (const Voice& voice : oneShots_) {
        if (voice.id) backend.SetVolume(voice.id, FinalVolume(voice.scale));
    }
}

void AudioSource::Prune() {
    if (!main_ && oneShots_.empty()) return;
    const double now = Now();
    if (main_ && main_->Ended(now)) main_.reset();
    std::erase_if(oneShots_, [now](const Voice& voice) { return voice.Ended(now); });
}

void AudioSource::PauseVoice(Voice& voice, double now) {
    if (voice.paused) return;
    voice.played = voice.Position(now);
    voice.paused = true;
    if (voice.id) AudioBackend::Current().Pause(voice.id);
}

void AudioSource::ResumeVoice(Voice& voice, double now) {
    if (!voice.paused) return;
    voice.paused = false;
    voice.since = now;
    if (voice.id) AudioBackend::Current().Resume(voice.id);
}

double AudioSource::Now() {
    return Engine::Current().clock().unscaledTime;
}

}  // namespace sf

/*
 * Runs a source's main clip and one-shots as voices, each pairing a back-end id with a timeline
 * worked out from the engine's unscaled clock. Play and PlayOneShot ask the back end for a voice
 * and record it even when the id is 0, so isPlaying and time give the same answers with or without
 * sound. Nothing removes a voice when its clip runs out: Prune does so on the next call that
 * changes playback or volume, and the const queries test Ended for themselves. Volume and mute
 * changes are pushed to the live voices at once.
 */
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
    // NaN fails every comparison, so it takes the 0 branch here.
    return value > 0 ? std::min(value, 1.f) : 0.f;
}

// A length that is zero, negative or NaN becomes 0, so a voice that does not loop has ended as
// soon as it starts.
double SafeLength(float length) {
    return length > 0 ? static_cast<double>(length) : 0.0;
}

}  // namespace

void AudioSource::SetVolume(float value) {
    const float clamped = Clamp01(value);
    // Compares the clamped value, so going from 1 to 5 sends nothing to the back end.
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
    // The clip is tested first, so a source without one returns silently and only an inactive
    // source logs the warning.
    if (!clip || !CanPlay("Play")) return;
    AudioBackend& backend = AudioBackend::Current();
    // A held main voice has not ended either, so it is stopped here too before its record is
    // overwritten.
    if (playing_.value.main && !playing_.value.main->Ended(Now()) && playing_.value.main->id) backend.Stop(playing_.value.main->id);
    const AudioVoice id = backend.Play(*clip, loop, FinalVolume(1), output);
    playing_.value.main = NewVoice(id, *clip, loop, 1);
}

void AudioSource::Stop() {
    Prune();
    AudioBackend& backend = AudioBackend::Current();
    if (playing_.value.main && playing_.value.main->id) backend.Stop(playing_.value.main->id);
    for (const Voice& voice : playing_.value.oneShots) {
        if (voice.id) backend.Stop(voice.id);
    }
    playing_.value.main.reset();
    playing_.value.oneShots.clear();
}

void AudioSource::Pause() {
    Prune();
    if (!playing_.value.main && playing_.value.oneShots.empty()) return;
    const double now = Now();
    if (playing_.value.main) PauseVoice(*playing_.value.main, now);
    for (Voice& voice : playing_.value.oneShots) PauseVoice(voice, now);
}

void AudioSource::UnPause() {
    Prune();
    if (!playing_.value.main && playing_.value.oneShots.empty()) return;
    const double now = Now();
    if (playing_.value.main) ResumeVoice(*playing_.value.main, now);
    for (Voice& voice : playing_.value.oneShots) ResumeVoice(voice, now);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    // Clearing finished voices on each one-shot keeps the list from growing on a source that plays
    // nothing but one-shots.
    Prune();
    const float scale = volumeScale > 0 ? volumeScale : 0.f;
    const AudioVoice id = AudioBackend::Current().PlayOneShot(oneShot, FinalVolume(scale));
    // Keeps the bare scale, not the final volume, so PushVolumes can work the volume out again
    // after a change or an unmute.
    playing_.value.oneShots.push_back(NewVoice(id, oneShot, false, scale));
}

bool AudioSource::isPlaying() const {
    if (!playing_.value.main && playing_.value.oneShots.empty()) return false;
    const double now = Now();
    auto sounding = [now](const Voice& voice) { return !voice.paused && !voice.Ended(now); };
    return (playing_.value.main && sounding(*playing_.value.main)) || std::any_of(playing_.value.oneShots.begin(), playing_.value.oneShots.end(), sounding);
}

bool AudioSource::isPaused() const {
    if (!playing_.value.main && playing_.value.oneShots.empty()) return false;
    const double now = Now();
    auto held = [now](const Voice& voice) { return voice.paused && !voice.Ended(now); };
    return (playing_.value.main && held(*playing_.value.main)) || std::any_of(playing_.value.oneShots.begin(), playing_.value.oneShots.end(), held);
}

float AudioSource::time() const {
    if (!playing_.value.main) return 0;
    const double now = Now();
    if (playing_.value.main->Ended(now)) return 0;
    const double position = playing_.value.main->Position(now);
    // fmod gives the place within the current round: 5 s into a 2 s loop reads 1 s. The length
    // test avoids fmod by zero, which gives NaN.
    if (playing_.value.main->loop) return playing_.value.main->length > 0 ? static_cast<float>(std::fmod(position, playing_.value.main->length)) : 0.f;
    return static_cast<float>(position);
}

void AudioSource::OnDisable() {
    // The voices are dropped, not held, so enabling the source again does not bring them back.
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
    // Clamps after multiplying, so a scale above 1 can lift a quiet source: 0.5 x 1.5 gives 0.75,
    // while 0.5 x 3 stops at 1.
    return mute_ ? 0.f : Clamp01(volume_ * scale);
}

void AudioSource::PushVolumes() {
    Prune();
    AudioBackend& backend = AudioBackend::Current();
    if (playing_.value.main && playing_.value.main->id) backend.SetVolume(playing_.value.main->id, FinalVolume(playing_.value.main->scale));
    for (const Voice& voice : playing_.value.oneShots) {
        if (voice.id) backend.SetVolume(voice.id, FinalVolume(voice.scale));
    }
}

void AudioSource::Prune() {
    if (!playing_.value.main && playing_.value.oneShots.empty()) return;
    const double now = Now();
    if (playing_.value.main && playing_.value.main->Ended(now)) playing_.value.main.reset();
    // Looping voices never count as ended, and a paused one keeps its position, so both stay until
    // they are stopped or replaced.
    std::erase_if(playing_.value.oneShots, [now](const Voice& voice) { return voice.Ended(now); });
}

void AudioSource::PauseVoice(Voice& voice, double now) {
    if (voice.paused) return;
    // Position must be read before `paused` is set, because afterwards it returns the old
    // `played`. Started at 10 and paused at 13, the voice stores 3.
    voice.played = voice.Position(now);
    voice.paused = true;
    if (voice.id) AudioBackend::Current().Pause(voice.id);
}

void AudioSource::ResumeVoice(Voice& voice, double now) {
    if (!voice.paused) return;
    voice.paused = false;
    // Restarting from now leaves the held time out: with 3 s played and a resume at 20, the
    // position at 22 is 3 + 2 = 5.
    voice.since = now;
    if (voice.id) AudioBackend::Current().Resume(voice.id);
}

double AudioSource::Now() {
    return Engine::Current().clock().unscaledTime;
}

}  // namespace sf

/*
 * Turns each call into an AudioRequest appended to requests, in call order. The two play methods
 * also append the clip's name to voiceClips_, whose new size becomes the voice number; Record uses
 * that number to name the clip in later stops, pauses, resumes and volume changes. Clearing
 * requests leaves the numbering untouched.
 */
#include "platform/audio/RecordingAudioBackend.h"

#include <cstdio>

namespace sf {

namespace {

// %g drops trailing zeros, so 1 prints as "1", and its six significant digits hide float error, so
// 0.1f prints as "0.1".
std::string FormatVolume(float volume) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(volume));
    return text;
}

}  // namespace

std::string AudioRequest::ToString() const {
    switch (kind) {
        case Kind::Play:
            return "play " + clip + (loop ? " loop" : "") +
                   (output == AudioOutput::MusicStream ? " music" : "") + " " + FormatVolume(volume);
        case Kind::PlayOneShot:
            return "oneshot " + clip + " " + FormatVolume(volume);
        case Kind::Stop:
            return "stop " + clip;
        case Kind::Pause:
            return "pause " + clip;
        case Kind::Resume:
            return "resume " + clip;
        case Kind::SetVolume:
            return "volume " + clip + " " + FormatVolume(volume);
    }
    // Reached only by a value outside the enum; keeping the switch free of a default lets
    // compilers warn about an unhandled kind.
    return "?";
}

AudioVoice RecordingAudioBackend::Play(const AudioClip& clip, bool loop, float volume, AudioOutput output) {
    voiceClips_.push_back(clip.name);
    // Taken after the push, so the first voice is 1 and 0 stays free for "no voice".
    const auto voice = static_cast<AudioVoice>(voiceClips_.size());
    requests.push_back(AudioRequest{AudioRequest::Kind::Play, voice, clip.name, loop, volume, output});
    return voice;
}

AudioVoice RecordingAudioBackend::PlayOneShot(const AudioClip& clip, float volume) {
    voiceClips_.push_back(clip.name);
    const auto voice = static_cast<AudioVoice>(voiceClips_.size());
    requests.push_back(
        AudioRequest{AudioRequest::Kind::PlayOneShot, voice, clip.name, false, volume, AudioOutput::Channel});
    return voice;
}

void RecordingAudioBackend::Stop(AudioVoice voice) {
    Record(AudioRequest::Kind::Stop, voice);
}

void RecordingAudioBackend::Pause(AudioVoice voice) {
    Record(AudioRequest::Kind::Pause, voice);
}

void RecordingAudioBackend::Resume(AudioVoice voice) {
    Record(AudioRequest::Kind::Resume, voice);
}

void RecordingAudioBackend::SetVolume(AudioVoice voice, float volume) {
    Record(AudioRequest::Kind::SetVolume, voice, volume);
}

std::vector<std::string> RecordingAudioBackend::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(requests.size());
    for (const AudioRequest& request : requests) lines.push_back(request.ToString());
    return lines;
}

void RecordingAudioBackend::Record(AudioRequest::Kind kind, AudioVoice voice, float volume) {
    // Voice 0 must be ruled out before voice - 1 is used as an index; unknown voices are still
    // recorded, named "?".
    const bool known = voice >= 1 && voice <= voiceClips_.size();
    AudioRequest request;
    request.kind = kind;
    request.voice = voice;
    request.clip = known ? voiceClips_[voice - 1] : "?";
    request.volume = volume;
    requests.push_back(std::move(request));
}

}  // namespace sf

#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace sf {

// One request a source made of the back end.
struct AudioRequest {
    enum class Kind { Play, PlayOneShot, Stop, Pause, Resume, SetVolume };

    Kind kind = Kind::Play;
    AudioVoice voice = 0;
    std::string clip;   // name of the voice's clip ("?" for a voice this back end never played)
    bool loop = false;  // Play
    float volume = 0;   // Play, PlayOneShot, SetVolume
    AudioOutput output = AudioOutput::Channel;  // Play; one-shots always sound on a channel

    // "play campaignBG loop music 1", "oneshot goldAdd 0.5", "stop campaignBG", "volume clickBtn 0",
    // for readable test expectations.
    std::string ToString() const;
};

// Keeps every request in order and makes no sound; for tests.
class RecordingAudioBackend : public AudioBackend {
public:
    AudioVoice Play(const AudioClip& clip, bool loop, float volume, AudioOutput output) override;
    AudioVoice PlayOneShot(const AudioClip& clip, float volume) override;
    void Stop(AudioVoice voice) override;
    void Pause(AudioVoice voice) override;
    void Resume(AudioVoice voice) override;
    void SetVolume(AudioVoice voice, float volume) override;

    // The requests as ToString lines.
    std::vector<std::string> Lines() const;
    // Forgets the requests (voice names are kept, so later lines still name their clips).
    void Clear() { requests.clear(); }

    std::vector<AudioRequest> requests;

private:
    void Record(AudioRequest::Kind kind, AudioVoice voice, float volume = 0);

    std::vector<std::string> voiceClips_;  // clip name per voice, index = voice - 1
};

}  // namespace sf

#pragma once

#include "platform/audio/AudioBackend.h"

namespace sf {

// Headless default: accepts every request and makes no sound.
class NullAudioBackend : public AudioBackend {
public:
    AudioVoice Play(const AudioClip& clip, bool loop, float volume, AudioOutput output) override;
    AudioVoice PlayOneShot(const AudioClip& clip, float volume) override;
    void Stop(AudioVoice) override {}
    void Pause(AudioVoice) override {}
    void Resume(AudioVoice) override {}
    void SetVolume(AudioVoice, float) override {}

private:
    AudioVoice NextVoice();

    AudioVoice lastVoice_ = 0;
};

}  // namespace sf

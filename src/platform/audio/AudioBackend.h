#pragma once

#include <cstdint>

#include "platform/audio/AudioClip.h"

namespace sf {

// One play of a clip inside a back end. 0 stands for no voice.
using AudioVoice = std::uint32_t;

// Where a voice sounds. A mixer has many channels for effects that overlap and one stream for music.
enum class AudioOutput { Channel, MusicStream };

// The sound device as audio sources see it. Sources keep their own timeline (position, end of a
// clip) on unscaled time, so a back end only has to make noise; it never reports back.
//
// Volumes are final, 0 to 1: the source has already applied its volume, mute and one-shot scale.
// Requests naming a voice that has ended, was stopped or is unknown are ignored.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Starts the clip from its beginning. Only one MusicStream voice sounds at a time: a new one
    // ends the previous. Returns 0 when it could not sound (no free channel).
    virtual AudioVoice Play(const AudioClip& clip, bool loop, float volume, AudioOutput output) = 0;
    // A one-off on a channel of its own, overlapping everything else; never loops.
    virtual AudioVoice PlayOneShot(const AudioClip& clip, float volume) = 0;
    virtual void Stop(AudioVoice voice) = 0;
    // Holds the voice at its position; Resume continues from there.
    virtual void Pause(AudioVoice voice) = 0;
    virtual void Resume(AudioVoice voice) = 0;
    virtual void SetVolume(AudioVoice voice, float volume) = 0;

    // The back end every source talks to; a null one until another is installed.
    static AudioBackend& Current();
    // Makes `backend` current (null puts the built-in null back end back) and returns the previous
    // one. The caller keeps ownership and must outlive its use.
    static AudioBackend* Install(AudioBackend* backend);
};

}  // namespace sf

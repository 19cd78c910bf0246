#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

struct Mix_Chunk;

namespace sf {

// The sound device through the mixer library: one reserved channel for the music stream and a pool
// of channels for everything else. Clips play their synthesised samples, converted once to the
// device's format and kept per sample buffer; a clip without samples plays nothing (voice 0).
//
// Every call belongs on the main thread. The mixer's own thread only reads chunks this class keeps
// alive until they are halted, and no mixer callback is installed.
class MixerAudioBackend : public AudioBackend {
public:
    struct Options {
        int frequency = 44100;
        int bufferFrames = 512;  // small, so effects follow the touch that caused them
        // Scales the whole mix: a battle sounds many blows over the music at once, and a full-scale
        // sum would clip.
        float masterVolume = 0.55f;
        int channels = 32;       // one is the music stream; the rest overlap
    };

    // Opens the device; nullptr and a one-line `error` when there is none (or one is open already).
    static std::unique_ptr<MixerAudioBackend> Open(std::string& error);
    static std::unique_ptr<MixerAudioBackend> Open(const Options& options, std::string& error);
    // Halts everything and closes the device; uninstalls itself when still current.
    ~MixerAudioBackend() override;

    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    AudioVoice Play(const AudioClip& clip, bool loop, float volume, AudioOutput output) override;
    AudioVoice PlayOneShot(const AudioClip& clip, float volume) override;
    void Stop(AudioVoice voice) override;
    void Pause(AudioVoice voice) override;
    void Resume(AudioVoice voice) override;
    void SetVolume(AudioVoice voice, float volume) override;

    // Playing or held by Pause.
    bool IsSounding(AudioVoice voice) const;
    bool IsPaused(AudioVoice voice) const;
    // Clip names of what sounds or is held, the music stream's first as "music NAME", for tests.
    std::vector<std::string> SoundingClips() const;
    // "44100 Hz, 2 channels, 32 voices on dummy", for the start-up log.
    const std::string& description() const { return description_; }
    // Sample buffers converted so far.
    size_t convertedClips() const { return converted_.size(); }

private:
    struct Channel {
        AudioVoice voice = 0;
        std::string clip;
        bool oneShot = false;
        unsigned long long started = 0;  // for taking the oldest one-shot's channel when all are busy
    };
    struct Converted {
        std::shared_ptr<const AudioSamples> source;  // keeps the key alive
        std::vector<unsigned char> bytes;            // device format
        Mix_Chunk* chunk = nullptr;
    };

    MixerAudioBackend(int channels, std::string description);
    Mix_Chunk* ChunkFor(const AudioClip& clip);
    AudioVoice Start(Mix_Chunk* chunk, const AudioClip& clip, int channel, bool loop, bool oneShot,
                     float volume);
    int FreeChannel();
    // The channel the voice still sounds on, or -1.
    int ChannelOf(AudioVoice voice) const;

    std::vector<Channel> channels_;
    std::unordered_map<const AudioSamples*, Converted> converted_;
    std::string description_;
    AudioVoice lastVoice_ = 0;
    unsigned long long starts_ = 0;
};

}  // namespace sf

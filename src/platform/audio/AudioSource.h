#pragma once

#include <optional>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/ComponentOf.h"
#include "platform/engine/FreshOnCopy.h"

namespace sf {

// Plays clips into the current audio back end: one main clip at a time (Play) and any number of
// overlapping one-shots. Playback runs on unscaled time, so a fast battle or a paused game neither
// speeds up nor holds sound; only Pause does. A source that is disabled or deactivated stops.
class AudioSource : public ComponentOf<AudioSource> {
public:
    AudioSource() = default;
    // Copies the settings only: a copy starts silent.
    AudioSource(const AudioSource& other) = default;

    // Read by Play: the clip it starts and whether that repeats. Changing them leaves what sounds alone.
    std::optional<AudioClip> clip;
    bool loop = false;
    // Where the main clip sounds; the scene sends the background music to the back end's stream.
    AudioOutput output = AudioOutput::Channel;

    float volume() const { return volume_; }
    // Clamped to 0 … 1; applies at once to everything sounding, one-shots included.
    void SetVolume(float value);
    bool mute() const { return mute_; }
    void SetMute(bool value);

    // Starts `clip` from its beginning, replacing the main clip; one-shots go on. Nothing without a clip.
    void Play();
    // Ends the main clip and every one-shot.
    void Stop();
    // Holds everything sounding at its position.
    void Pause();
    // Continues what Pause held.
    void UnPause();
    // Sounds `oneShot` once at volume x volumeScale, over whatever already sounds on this source.
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);

    // Something (the main clip or a one-shot) sounds and is not held.
    bool isPlaying() const;
    // Something is held by Pause.
    bool isPaused() const;
    // Position in the main clip in seconds (within the current round when looping); 0 when none sounds.
    float time() const;

protected:
    void OnDisable() override;

private:
    // One play of a clip, timed by the source itself on unscaled time.
    struct Voice {
        AudioVoice id = 0;  // in the back end; 0 when it could not sound, the timeline runs anyway
        double length = 0;  // seconds
        bool loop = false;
        float scale = 1;  // one-shot volume scale
        bool paused = false;
        double played = 0;  // seconds played before `since`
        double since = 0;   // unscaled time of the last start or resume

        double Position(double now) const { return paused ? played : played + (now - since); }
        bool Ended(double now) const { return !loop && Position(now) >= length; }
    };

    bool CanPlay(const char* what) const;
    Voice NewVoice(AudioVoice id, const AudioClip& played, bool repeat, float scale) const;
    float FinalVolume(float scale) const;
    void PushVolumes();
    // Drops voices whose clip has run out.
    void Prune();
    void PauseVoice(Voice& voice, double now);
    void ResumeVoice(Voice& voice, double now);
    static double Now();

    float volume_ = 1;
    bool mute_ = false;
    // A copy (the pool, Instantiate) plays nothing of what its original was playing.
    struct Playing {
        std::optional<Voice> main;
        std::vector<Voice> oneShots;
    };
    FreshOnCopy<Playing> playing_;
};

}  // namespace sf

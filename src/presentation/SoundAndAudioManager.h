#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/ComponentOf.h"

namespace sf {

class AudioSource;
class CloneMap;

// Plays every sound of the game through three sources and knows the clips by role. Every request
// honours the player's music and sound-effect settings held by the game controller (both read as
// off while there is none). Kept across scene loads; a later copy removes itself.
class SoundAndAudioManager : public ComponentOf<SoundAndAudioManager> {
public:
    static SoundAndAudioManager* instance;

    // Sources, set by the scene.
    AudioSource* bgSource = nullptr;           // background music
    AudioSource* shortAudioSource = nullptr;   // short effects, overlapping one-shots
    AudioSource* mediumAudioSource = nullptr;  // end-of-battle and tower jingles, one at a time

    // Clips by role, set by the scene.
    std::vector<AudioClip> soliderAttacks;  // played by nothing
    AudioClip soliderDie;
    AudioClip upgradeSoliderComplete;
    AudioClip selectDisposeSolider;
    AudioClip disposeSoliderComplete;
    std::vector<AudioClip> soliderUIAttack;  // melee blows; the caller draws one per blow
    AudioClip goldAdd;
    AudioClip clickBtn;
    AudioClip rollCard;
    AudioClip unlockSoldier;
    AudioClip endGame;
    AudioClip loseGame;
    AudioClip winGame;
    AudioClip towerBreak;
    AudioClip preBattle;
    AudioClip battle;  // played by nothing
    AudioClip homeBG;
    AudioClip campaignBG;
    AudioClip mysteriousBG;  // played by nothing
    AudioClip shortBattle;

    // With sound effects on: the short source takes `volume` and plays the clip over earlier ones.
    void PlayAudioEffect(const AudioClip& audioEffect, float volume = 1.0f);
    // With sound effects on: the medium source plays the clip from the start, replacing its last one.
    void PlayMediumAudioSource(const AudioClip& audioEffect, bool isLoop);
    // With music on: the background source plays the clip from the start. With music off nothing
    // changes, not even the source's clip.
    void PlayBGAudioSource(const AudioClip& audioEffect, bool isLoop);
    void StopMediumAudioSource();
    void StopBGAudioSource();
    void PauseBGAudioSource();
    // With music on: continues a paused background clip, or starts the current one when none sounds.
    void ResumeBGAudioSource();
    // Music on: the background source's current clip from the start; off: the background stops.
    void SetStateMusic();
    // Sound effects off: the medium and short sources stop.
    void SetStateSoundFx();
    // Flip the saved setting, then apply it.
    void ControlMusic();
    void ControlSoundFx();

    void RemapReferences(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static bool MusicOn();
    static bool SoundFxOn();
};

}  // namespace sf

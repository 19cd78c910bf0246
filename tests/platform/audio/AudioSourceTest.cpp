/*
 * Drives an AudioSource through engine frames and checks both what the source reports about itself
 * and the text lines that reach a recording back end. The fixture installs that back end before it
 * makes the source, so requests for sound end up as lines such as "play tune 1", in the order they
 * were made. The clips carry only a name and a length, so the number of frames run decides when
 * one ends. Tests that care only about later requests clear the recorded lines first.
 */
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/RecordingAudioBackend.h"
#include "platform/engine/EngineFixture.h"

namespace sf::test {
namespace {

using Lines = std::vector<std::string>;

class AudioSourceTest : public EngineTest {
protected:
    // The member backend is declared before previous_, so it is already built when its address is
    // installed here. The destructor body puts the old back end back before the members die, so
    // the global setting does not outlive the object it points to.
    AudioSourceTest() : previous_(AudioBackend::Install(&backend)) {
        source = scene().CreateGameObject("speaker")->AddComponent<AudioSource>();
    }
    ~AudioSourceTest() override { AudioBackend::Install(previous_); }

    // Rounding matters: 0.9 s at 1/60 s a frame is 54 frames, but a float quotient just below 54
    // would be cut to 53.
    void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }

    RecordingAudioBackend backend;
    AudioSource* source = nullptr;
    AudioClip tune{"tune", 1.f};
    AudioClip blip{"blip", 0.5f};

private:
    AudioBackend* previous_;
};

TEST_F(AudioSourceTest, AClipSoundsForItsLengthWhateverTheTimeScale) {
    for (float scale : {1.f, 0.f, 1.5f}) {
        SCOPED_TRACE(scale);
        // The position must reach 0.9 s even at scale 0, so it follows unscaled time. The tune
        // lasts 1 s: 54 frames leave it sounding, and 12 more bring it to 1.1 s, past the end,
        // where time() returns to 0.
        Time::SetTimeScale(scale);
        source->clip = tune;
        source->Play();
        Seconds(0.9f);
        EXPECT_TRUE(source->isPlaying());
        EXPECT_NEAR(source->time(), 0.9f, 0.02f);
        Seconds(0.2f);
        EXPECT_FALSE(source->isPlaying());
        EXPECT_EQ(source->time(), 0.f);
    }
    // A clip that ran out is not stopped again.
    backend.Clear();
    source->Stop();
    EXPECT_EQ(backend.Lines(), Lines{});
}

TEST_F(AudioSourceTest, ALoopGoesOnUntilStopped) {
    source->clip = tune;
    source->loop = true;
    source->Play();
    Seconds(2.25f);
    EXPECT_TRUE(source->isPlaying());
    // 2.25 s into a 1 s loop is 0.25 s into its third pass. The tolerance is a little over one
    // frame, and wrapping round sends no further line to the back end.
    EXPECT_NEAR(source->time(), 0.25f, 0.02f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(backend.Lines(), (Lines{"play tune loop 1", "stop tune"}));
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndUnPauseContinuesFromIt) {
    source->clip = tune;
    source->Play();
    source->PlayOneShot(blip);
    Seconds(0.25f);
    // Holds the one-shot too, with 0.25 s of the blip left. After UnPause both run out by
    // themselves, which is why the expected lines hold no stop.
    source->Pause();
    Seconds(3.f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    EXPECT_NEAR(source->time(), 0.25f, 0.02f);

    source->UnPause();
    Seconds(0.5f);
    EXPECT_TRUE(source->isPlaying());  // 0.75 s of the tune played
    EXPECT_NEAR(source->time(), 0.75f, 0.02f);
    Seconds(0.4f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(backend.Lines(), (Lines{"play tune 1", "oneshot blip 1", "pause tune", "pause blip",
                                      "resume tune", "resume blip"}));
}

TEST_F(AudioSourceTest, OneShotsOverlapPlayReplacesOnlyTheMainClipAndStopEndsAll) {
    source->clip = tune;
    source->Play();
    source->PlayOneShot(blip);
    source->PlayOneShot(AudioClip{"long blip", 3.f}, 0.5f);
    Seconds(1.5f);
    EXPECT_TRUE(source->isPlaying());  // only the long one-shot is left

    source->clip = AudioClip{"other", 1.f};
    // The tune ended by itself after 1 s, so this Play stops nothing. The next one stops "other"
    // but leaves the long one-shot alone, and Stop then ends the main clip before the one-shot.
    source->Play();
    source->Play();  // again: the one just started is replaced
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(backend.Lines(),
              (Lines{"play tune 1", "oneshot blip 1", "oneshot long blip 0.5", "play other 1", "stop other",
                     "play other 1", "stop other", "stop long blip"}));
}

TEST_F(AudioSourceTest, VolumeIsClampedAndVolumeAndMuteReachWhatSounds) {
    const std::pair<float, float> volumes[] = {
        {0.8f, 0.8f}, {2.f, 1.f}, {-1.f, 0.f}, {std::numeric_limits<float>::quiet_NaN(), 0.f}};
    for (const auto& [asked, kept] : volumes) {
        source->SetVolume(asked);
        EXPECT_EQ(source->volume(), kept) << asked;
    }

    // The table above leaves the volume at 0, so it is raised again before anything plays.
    source->SetVolume(1.f);
    source->clip = tune;
    source->loop = true;
    source->Play();
    source->PlayOneShot(blip, 0.5f);
    backend.Clear();
    // What reaches a voice is the source's volume times the one-shot's own scale: 0.8 * 0.5 gives
    // 0.4. Muting sends 0 but keeps both factors, so the blip started while muted begins at 0 and
    // rises to 0.8 on unmuting.
    source->SetVolume(0.8f);
    source->SetMute(true);
    source->PlayOneShot(blip);
    source->SetMute(false);
    EXPECT_EQ(backend.Lines(),
              (Lines{"volume tune 0.8", "volume blip 0.4", "volume tune 0", "volume blip 0", "oneshot blip 0",
                     "volume tune 0.8", "volume blip 0.4", "volume blip 0.8"}));
}

TEST_F(AudioSourceTest, AnInactiveSourceIsSilentAndDeactivatingStopsIt) {
    source->clip = tune;
    source->loop = true;
    source->Play();
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());

    // On an inactive object both calls are dropped before the back end, so the lines still end
    // with the stop that deactivation caused.
    source->Play();
    source->PlayOneShot(blip);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(LoggedContaining("AudioSource.Play"));
    EXPECT_EQ(backend.Lines(), (Lines{"play tune loop 1", "stop tune"}));
}

TEST_F(AudioSourceTest, ACopyKeepsTheSettingsButNotWhatSounds) {
    source->clip = tune;
    source->loop = true;
    source->SetVolume(0.5f);
    source->Play();
    GameObject* copy = Instantiate(source->gameObject());
    auto* copied = copy->GetComponent<AudioSource>();

    EXPECT_FALSE(copied->isPlaying());
    copied->Stop();  // must not reach the original's voice
    EXPECT_TRUE(source->isPlaying());
    copied->Play();
    // Loop and volume came across with the copy, and the copy's Stop left no line because it had
    // no voice of its own.
    EXPECT_EQ(backend.Lines(), (Lines{"play tune loop 0.5", "play tune loop 0.5"}));
}

}  // namespace
}  // namespace sf::test

/*
 * Exercises the SDL-based mixer back end against SDL's dummy driver, so no sound hardware is
 * needed. The fixture opens a fresh mixer for each test and its destruction closes the device
 * again, which matters because a second one cannot be opened meanwhile. Tests start voices on the
 * music stream or on the effect channels and then follow the returned handles, where 0 means that
 * nothing was played.
 */
#include "platform/audio/MixerAudioBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace sf {
namespace {

// A clip with real samples: a short tone, or a long one that outlasts the test.
AudioClip Tone(const char* name, float seconds, int channels = 1) {
    // Samples are interleaved: each frame pushes one value per channel, here the same one. The
    // clip shares ownership of the buffer, so playing the same clip again presents the same
    // buffer, and the mixer can reuse its converted form.
    auto samples = std::make_shared<AudioSamples>();
    samples->channels = channels;
    const auto frames = static_cast<size_t>(seconds * samples->frequency);
    for (size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c)
            samples->data.push_back(0.3f * std::sin(0.05f * static_cast<float>(f)));
    }
    AudioClip clip(name, seconds);
    clip.samples = samples;
    return clip;
}

class MixerAudioBackendTest : public testing::Test {
protected:
    void SetUp() override {
        // Has to come before Open, since SDL picks its driver when audio is initialised.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        MixerAudioBackend::Options options;
        options.channels = 4;  // the stream and three for effects, so the test can fill them
        mixer = MixerAudioBackend::Open(options, error);
        // A fatal failure in SetUp skips the test body, so the tests can use mixer without
        // checking for null.
        ASSERT_TRUE(mixer) << error;
    }

    std::unique_ptr<MixerAudioBackend> mixer;
    AudioClip song = Tone("song", 60, 2);
    AudioClip jingle = Tone("jingle", 60);
};

TEST_F(MixerAudioBackendTest, VoicesPlayPauseResumeAndStop) {
    EXPECT_NE(mixer->description().find("on dummy"), std::string::npos) << mixer->description();
    const AudioVoice music = mixer->Play(song, true, 0.8f, AudioOutput::MusicStream);
    const AudioVoice medium = mixer->Play(jingle, false, 1, AudioOutput::Channel);
    ASSERT_NE(music, 0u);
    ASSERT_NE(medium, 0u);
    EXPECT_TRUE(mixer->IsSounding(music));
    EXPECT_TRUE(mixer->IsSounding(medium));

    mixer->Pause(music);
    mixer->SetVolume(music, 0.2f);
    EXPECT_TRUE(mixer->IsPaused(music));
    // Sounding means not yet ended, so a paused voice still counts; IsPaused tells the two states
    // apart.
    EXPECT_TRUE(mixer->IsSounding(music)) << "held, not ended";
    EXPECT_FALSE(mixer->IsPaused(medium));
    mixer->Resume(music);
    EXPECT_FALSE(mixer->IsPaused(music));

    mixer->Stop(medium);
    EXPECT_FALSE(mixer->IsSounding(medium));
    EXPECT_TRUE(mixer->IsSounding(music));
    // Requests for an ended voice, or one never played, are ignored.
    mixer->Resume(medium);
    mixer->SetVolume(medium, 1);
    mixer->Stop(12345);
    EXPECT_FALSE(mixer->IsSounding(medium));
    // One conversion each for the song and the jingle.
    EXPECT_EQ(mixer->convertedClips(), 2u);
}

TEST_F(MixerAudioBackendTest, TheStreamHoldsOneVoiceAndOneShotsOverlapUntilTheOldestMakesRoom) {
    const AudioVoice first = mixer->Play(song, true, 1, AudioOutput::MusicStream);
    // The stream has room for one voice, so starting the song again ends the first voice even
    // though the clip is the same.
    const AudioVoice second = mixer->Play(song, true, 1, AudioOutput::MusicStream);
    EXPECT_FALSE(mixer->IsSounding(first));
    EXPECT_TRUE(mixer->IsSounding(second));

    const AudioVoice a = mixer->PlayOneShot(jingle, 1);
    const AudioVoice b = mixer->PlayOneShot(jingle, 1);
    const AudioVoice c = mixer->PlayOneShot(jingle, 1);
    EXPECT_TRUE(mixer->IsSounding(a) && mixer->IsSounding(b) && mixer->IsSounding(c));
    // The stream takes one of the four mixer channels and a, b and c fill the other three, so this
    // fourth one-shot must evict one. The choice falls on a, the one started first.
    const AudioVoice d = mixer->PlayOneShot(jingle, 1);
    EXPECT_TRUE(mixer->IsSounding(d));
    EXPECT_FALSE(mixer->IsSounding(a)) << "the oldest one-shot gave its channel";
    EXPECT_TRUE(mixer->IsSounding(second)) << "never the music's";
    // Six plays so far, two of the song and four of the jingle, but only two sample buffers.
    EXPECT_EQ(mixer->convertedClips(), 2u) << "converted once per sample buffer";
}

TEST_F(MixerAudioBackendTest, AClipWithoutSamplesPlaysNothingAndASecondDeviceIsRefused) {
    EXPECT_EQ(mixer->PlayOneShot(AudioClip("silent", 1), 1), 0u);
    EXPECT_EQ(mixer->Play(AudioClip("silent", 1), true, 1, AudioOutput::MusicStream), 0u);
    std::string error;
    // The fixture's mixer still holds the device, so this Open fails and leaves its reason in
    // error.
    EXPECT_EQ(MixerAudioBackend::Open(error), nullptr);
    EXPECT_EQ(error, "the audio device is open already");
}

TEST_F(MixerAudioBackendTest, ClosingUninstallsItself) {
    const AudioBackend* closed = mixer.get();
    AudioBackend* previous = AudioBackend::Install(mixer.get());
    // Destroying the installed mixer must take it out of AudioBackend, or Current() would refer to
    // a dead object. Below, closed serves only as an address to compare and is not dereferenced.
    mixer.reset();
    EXPECT_NE(&AudioBackend::Current(), closed);
    EXPECT_NE(AudioBackend::Current().PlayOneShot(jingle, 1), 0u) << "the null back end took over";
    AudioBackend::Install(previous);
}

// Stands outside the fixture, whose SetUp would already have opened a device with the dummy
// driver.
TEST(MixerAudioBackendOpenTest, ABogusDriverFailsWithAReason) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string error;
    EXPECT_EQ(MixerAudioBackend::Open(error), nullptr);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the text after the prefix is left open.
    EXPECT_EQ(error.rfind("no audio: ", 0), 0u) << error;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<MixerAudioBackend> mixer = MixerAudioBackend::Open(error);
    EXPECT_NE(mixer, nullptr) << "a failure leaves nothing half open: " << error;
}

}  // namespace
}  // namespace sf

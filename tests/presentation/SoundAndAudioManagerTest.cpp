/*
 * Tests the sound manager's requests against the music and sound settings of the game controller.
 * The fixture installs a recording back end that turns each call into a line of text, builds a
 * manager with three sources, and lets a test compare the recorded lines. A table runs each
 * request under the four combinations of settings, and further tests cover overlap, pausing,
 * saving and the manager's life across scenes. One test swaps in the real mixer instead. The back
 * end, the controller and the manager are reached through static pointers, so the fixture sets and
 * clears them in a fixed order.
 */
#include "presentation/SoundAndAudioManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/MixerAudioBackend.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/engine/EngineFixture.h"
#include "platform/storage/SaveStores.h"
#include "state/GameController.h"
#include "state/GameplayVariables.h"
#include "support/ScratchDir.h"

namespace sf::test {
namespace {

using Lines = std::vector<std::string>;

// The manager as the scene builds it: three sources on children, the music on the stream, and a
// game controller holding the two settings.
class SoundManagerTest : public EngineTest {
protected:
    // The old back end is kept so the destructor can put it back. Members are built in the order
    // they are declared, and previous_ comes last, so the recording back end already exists when
    // it is installed.
    SoundManagerTest() : previous_(AudioBackend::Install(&backend)) {
        controller.stores = &stores;
        GameController::instance = &controller;
        manager = NewManager();
        // One frame passes before the test body, so each test starts with a manager that has been
        // through its first frame.
        Frames(1);
    }
    // Both static pointers are redirected here because the controller and the back end they refer
    // to are members, destroyed right after this body.
    ~SoundManagerTest() override {
        GameController::instance = nullptr;
        AudioBackend::Install(previous_);
    }
    void TearDown() override {
        EngineTest::TearDown();
        EXPECT_EQ(SoundAndAudioManager::instance, nullptr);
    }

    SoundAndAudioManager* NewManager() {
        GameObject* root = scene().CreateGameObject("SoundAndAudioManager");
        AudioSource* bg = NewSource(*root, "bg");
        // Only this source goes to the music stream, which is why its recorded lines contain the
        // word "music", as in "play homeBG loop music 1".
        bg->output = AudioOutput::MusicStream;
        AudioSource* shortSource = NewSource(*root, "short");
        AudioSource* medium = NewSource(*root, "medium");
        auto* m = root->AddComponent<SoundAndAudioManager>();
        m->bgSource = bg;
        m->shortAudioSource = shortSource;
        m->mediumAudioSource = medium;
        // The number in a clip is its length in seconds. The overlap test depends on goldAdd (0.5)
        // being shorter than clickBtn (1).
        m->campaignBG = AudioClip{"campaignBG", 4.f};
        m->homeBG = AudioClip{"homeBG", 4.f};
        m->goldAdd = AudioClip{"goldAdd", 0.5f};
        m->clickBtn = AudioClip{"clickBtn", 1.f};
        m->endGame = AudioClip{"endGame", 3.f};
        m->winGame = AudioClip{"winGame", 2.f};
        return m;
    }
    AudioSource* NewSource(GameObject& parent, const char* name) {
        return scene().CreateGameObject(name, &parent.transform())->AddComponent<AudioSource>();
    }

    // A setting is stored as 1 for on and -1 for off, not as 1 and 0. Writing the fields directly
    // saves nothing and leaves whatever is sounding alone.
    void Settings(bool music, bool soundFx) {
        controller.music = music ? 1 : -1;
        controller.soundfx = soundFx ? 1 : -1;
    }
    // Straight on the source, whatever the settings.
    static void Sound(AudioSource* source, const AudioClip& clip, bool loop) {
        source->clip = clip;
        source->loop = loop;
        source->Play();
    }
    // Rounds to the nearest frame, because a plain cast could drop one: 0.75 s is 45 frames, but a
    // float result just under 45 would be cut to 44.
    void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }

    RecordingAudioBackend backend;
    testing::ScratchDir dir;
    // The stores live in a scratch directory, so a test can open a second SaveStores on the same
    // path and see what was really written to disk.
    SaveStores stores{dir.path(), "test key material"};
    GameController controller;
    SoundAndAudioManager* manager = nullptr;

private:
    AudioBackend* previous_;
};

enum class Gate { None, Music, SoundFx };

// One row of the table test. With Gate::None the request must act whatever the settings are, so
// only whenOn is compared and whenOff stays empty.
struct RequestCase {
    const char* name;
    Gate gate;                                          // the setting the request honours
    std::function<void(SoundAndAudioManager&)> before;  // what sounds already
    std::function<void(SoundAndAudioManager&)> request;
    Lines whenOn;   // reaching the back end with that setting on
    Lines whenOff;  // ... and off
};

// Runs every row under all four pairs of settings. A request that looked at the wrong setting
// would fail where the two differ, for example with music on and sound off.
TEST_F(SoundManagerTest, EachRequestHonoursItsSettingAndIgnoresTheOther) {
    auto nothing = [](SoundAndAudioManager&) {};
    // Starts the clip on the source itself, so there is something to stop or replace even when the
    // setting is off and the manager would refuse to play.
    auto campaign = [](SoundAndAudioManager& m) { Sound(m.bgSource, m.campaignBG, true); };
    auto endJingle = [](SoundAndAudioManager& m) { Sound(m.mediumAudioSource, m.endGame, false); };
    const RequestCase cases[] = {
        {"PlayAudioEffect",
         Gate::SoundFx,
         nothing,
         [](auto& m) { m.PlayAudioEffect(m.goldAdd, 0.5f); },
         {"oneshot goldAdd 0.5"},
         {}},
        {"PlayMediumAudioSource",
         Gate::SoundFx,
         endJingle,
         [](auto& m) { m.PlayMediumAudioSource(m.winGame, false); },
         {"stop endGame", "play winGame 1"},
         {}},
        {"PlayBGAudioSource",
         Gate::Music,
         campaign,
         [](auto& m) { m.PlayBGAudioSource(m.homeBG, true); },
         {"stop campaignBG", "play homeBG loop music 1"},
         {}},
        {"StopBGAudioSource",
         Gate::None,
         campaign,
         [](auto& m) { m.StopBGAudioSource(); },
         {"stop campaignBG"},
         {}},
        {"StopMediumAudioSource",
         Gate::None,
         endJingle,
         [](auto& m) { m.StopMediumAudioSource(); },
         {"stop endGame"},
         {}},
        {"PauseBGAudioSource",
         Gate::None,
         campaign,
         [](auto& m) { m.PauseBGAudioSource(); },
         {"pause campaignBG"},
         {}},
        {"ResumeBGAudioSource",
         Gate::Music,
         [&](auto& m) {
             campaign(m);
             // Resuming needs a paused source. With music off the row expects no line at all, so
             // the source must stay paused.
             m.bgSource->Pause();
         },
         [](auto& m) { m.ResumeBGAudioSource(); },
         {"resume campaignBG"},
         {}},
        {"SetStateMusic",
         Gate::Music,
         campaign,
         [](auto& m) { m.SetStateMusic(); },
         {"stop campaignBG", "play campaignBG loop music 1"},
         {"stop campaignBG"}},
        {"SetStateSoundFx",
         Gate::SoundFx,
         [&](auto& m) {
             endJingle(m);
             // Puts a one-shot on the short source beside the jingle on the medium one, because
             // switching sound off has to silence both. The expected lines also fix the order,
             // medium first.
             m.shortAudioSource->PlayOneShot(m.clickBtn);
         },
         [](auto& m) { m.SetStateSoundFx(); },
         {},
         {"stop endGame", "stop clickBtn"}},
    };
    for (const RequestCase& c : cases) {
        for (bool music : {true, false}) {
            for (bool soundFx : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + (music ? " music on" : " music off") +
                             (soundFx ? ", sound on" : ", sound off"));
                Settings(music, soundFx);
                c.before(*manager);
                // Drops the lines that the preparation recorded, so the comparison sees only what
                // the request itself caused.
                backend.Clear();
                c.request(*manager);
                const bool on = c.gate == Gate::None || (c.gate == Gate::Music ? music : soundFx);
                EXPECT_EQ(backend.Lines(), on ? c.whenOn : c.whenOff);
                // Silences the sources so that the next combination starts from nothing. The lines
                // this records are dropped by the next Clear.
                for (AudioSource* s :
                     {manager->bgSource, manager->shortAudioSource, manager->mediumAudioSource}) {
                    s->Stop();
                }
            }
        }
    }
}

TEST_F(SoundManagerTest, EffectsRequestedTogetherOverlap) {
    Settings(true, true);
    manager->PlayAudioEffect(manager->goldAdd);
    manager->PlayAudioEffect(manager->clickBtn);
    // After 0.75 s the 0.5 s clip has ended and the 1 s clip has a quarter of a second left. The
    // absence of a "stop" line below shows that the second effect did not cut off the first.
    Seconds(0.75f);
    EXPECT_TRUE(manager->shortAudioSource->isPlaying());  // goldAdd is over, clickBtn goes on
    EXPECT_EQ(backend.Lines(), (Lines{"oneshot goldAdd 1", "oneshot clickBtn 1"}));
}

// While music is off a request for another clip is ignored completely, so the source still holds
// campaignBG. Turning music on then plays the clip the source holds, not the one asked for in
// between.
TEST_F(SoundManagerTest, MusicOffKeepsTheOldClipAndTurningItOnPlaysThatFromTheStart) {
    Settings(true, true);
    manager->PlayBGAudioSource(manager->campaignBG, true);
    manager->ControlMusic();  // off
    manager->PlayBGAudioSource(manager->homeBG, true);
    EXPECT_FALSE(manager->bgSource->isPlaying());
    EXPECT_EQ(manager->bgSource->clip->name, "campaignBG");

    manager->ControlMusic();  // on
    EXPECT_TRUE(manager->bgSource->isPlaying());
    EXPECT_EQ(backend.Lines(),
              (Lines{"play campaignBG loop music 1", "stop campaignBG", "play campaignBG loop music 1"}));
    // Reads through a new store on the same directory, which proves that the setting reached the
    // disk and not just the controller's memory.
    EXPECT_EQ(SaveStores(dir.path(), "test key material").protectedPrefs().GetInt(GameplayVariables::music),
              1);
}

// Switching off must stop effects already sounding on both sources, not only refuse later ones,
// and the saved value is -1.
TEST_F(SoundManagerTest, TurningSoundOffStopsTheEffectsAndIsSaved) {
    Settings(true, true);
    manager->PlayMediumAudioSource(manager->endGame, false);
    manager->PlayAudioEffect(manager->clickBtn);
    manager->ControlSoundFx();
    EXPECT_FALSE(controller.SoundFx());
    EXPECT_FALSE(manager->mediumAudioSource->isPlaying());
    EXPECT_FALSE(manager->shortAudioSource->isPlaying());
    EXPECT_EQ(SaveStores(dir.path(), "test key material").protectedPrefs().GetInt(GameplayVariables::soundfx),
              -1);
}

TEST_F(SoundManagerTest, ResumeContinuesThePausedMusicButNotWhileMusicIsOff) {
    Settings(true, true);
    manager->PlayBGAudioSource(manager->campaignBG, true);
    Seconds(1.f);
    manager->PauseBGAudioSource();
    // The time scale stays at 0 for the rest of the test, so the later advance from 1 s to 1.5 s
    // shows that playback follows real time.
    Time::SetTimeScale(0);  // the pause screen holds game time, not sound
    Seconds(2.f);
    // Two more seconds have passed, yet the position is still 1 s: a paused source keeps its
    // place.
    EXPECT_NEAR(manager->bgSource->time(), 1.f, 0.02f);
    manager->ResumeBGAudioSource();
    Seconds(0.5f);
    EXPECT_NEAR(manager->bgSource->time(), 1.5f, 0.02f);

    // Music switched off before the pause: resuming brings none back.
    manager->ControlMusic();
    manager->PauseBGAudioSource();
    manager->ResumeBGAudioSource();
    EXPECT_FALSE(manager->bgSource->isPlaying());
}

// The same requests through the real mixer, on the dummy driver: the music on the stream, two effects
// of one frame together, and the medium source replacing its jingle.
TEST_F(SoundManagerTest, RequestsReachTheMixer) {
    // Set before the mixer is opened, because SDL reads the variable when it chooses its audio
    // driver. The test then needs no sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    std::unique_ptr<MixerAudioBackend> mixer = MixerAudioBackend::Open(error);
    ASSERT_TRUE(mixer) << error;
    AudioBackend::Install(mixer.get());
    // Samples long enough that nothing ends while the test runs.
    auto tone = std::make_shared<AudioSamples>();
    tone->data.assign(10 * 44100, 0.f);
    tone->data[1] = 0.1f;
    // The clips share one sample buffer, since only their names are compared. The homeBG clip is
    // left out because this test does not play it.
    for (AudioClip* clip : {&manager->campaignBG, &manager->goldAdd, &manager->clickBtn, &manager->endGame,
                            &manager->winGame}) {
        clip->samples = tone;
    }
    Settings(true, true);
    manager->PlayBGAudioSource(manager->campaignBG, true);
    manager->PlayAudioEffect(manager->goldAdd);
    manager->PlayAudioEffect(manager->clickBtn);
    manager->PlayMediumAudioSource(manager->endGame, false);
    manager->PlayMediumAudioSource(manager->winGame, false);
    // Compared without regard to order. The endGame clip is missing because winGame took over the
    // medium source, while both effects sound together on the short one.
    EXPECT_THAT(mixer->SoundingClips(),
                ::testing::UnorderedElementsAre("music campaignBG", "goldAdd", "clickBtn", "winGame"));

    manager->ControlSoundFx();  // off
    EXPECT_EQ(mixer->SoundingClips(), (Lines{"music campaignBG"}));
    manager->ControlMusic();  // off
    EXPECT_EQ(mixer->SoundingClips(), Lines{});
}

// The fixture's manager is the first, so the one made here is the duplicate. It must remove its
// whole object, child sources included, without touching the static pointer.
TEST_F(SoundManagerTest, ALaterManagerRemovesItselfAndTheFirstOutlivesTheScene) {
    NewManager();
    Frames(1);
    EXPECT_EQ(SoundAndAudioManager::instance, manager);
    EXPECT_EQ(scene().rootCount(), 0) << "the first moved away, the second went with its sources";
    EXPECT_EQ(engine.persistentScene().FindObjectOfType<SoundAndAudioManager>(), manager);

    Scene& next = engine.CreateScene("next");
    // The new scene becomes active before the old one is unloaded, so there is an active scene
    // throughout.
    engine.SetActiveScene(next);
    engine.UnloadScene(*engine.FindScene("Main"));
    Frames(1);
    EXPECT_EQ(SoundAndAudioManager::instance, manager);
    EXPECT_EQ(&manager->gameObject().scene(), &engine.persistentScene());
}

}  // namespace
}  // namespace sf::test

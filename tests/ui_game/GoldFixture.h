/*
 * Sets up the gold screens so that tests can compare three things: the total in the save, the text
 * on the display and the sounds played. The save lives in a scratch directory, sounds go to a
 * recording backend, and the static hooks that look up panels lead to this fixture's own. Each
 * test starts with 250 gold, one frame run and no recorded sound.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/storage/SaveStores.h"
#include "platform/ui/Text.h"
#include "presentation/SoundAndAudioManager.h"
#include "scenes/GoldWidgets.h"
#include "state/GameController.h"
#include "state/GameplayVariables.h"
#include "support/ScratchDir.h"
#include "ui/EconomyUI.h"
#include "ui/NoticeUI.h"
#include "ui/UiFixture.h"

namespace sf::test {

// The gold display and the notice panel as the builders make them on a 1080 x 1920 canvas, a game
// controller on a scratch save, and a sound manager whose one-shots are recorded.
class GoldTest : public UiTest {
protected:
    // Installing the backend by address here works because the members are built before the
    // private field that keeps the previous one.
    GoldTest() : previousBackend_(AudioBackend::Install(&backend)) {
        controller.stores = &stores;
        controller.music = 1;
        controller.soundfx = 1;
        GameController::instance = &controller;
        GameObject* soundRoot = scene().CreateGameObject("SoundAndAudioManager");
        auto* shortSource =
            scene().CreateGameObject("short", &soundRoot->transform())->AddComponent<AudioSource>();
        sound = soundRoot->AddComponent<SoundAndAudioManager>();
        sound->shortAudioSource = shortSource;
        sound->goldAdd = AudioClip{"goldAdd", 0.5f};
        sound->clickBtn = AudioClip{"clickBtn", 0.1f};

        canvas = RootOf(MakeCanvas());
        economy = BuildEconomyPanel(*canvas, nullptr);
        notice = BuildNoticePanel(*canvas, nullptr, "OK", "X");
        // The static hooks capture this fixture, so the destructor has to clear them before it is
        // gone.
        EconomyUI::findPanel = [this] { return &economy->gameObject(); };
        NoticeUI::findPanel = [this] { return &notice->gameObject(); };
        economy->onGoldGained = [this] { ++goldGained; };
        controller.SetGold(250);
        Frames(1);
        backend.Clear();
    }
    ~GoldTest() override {
        EconomyUI::findPanel = nullptr;
        NoticeUI::findPanel = nullptr;
        GameController::instance = nullptr;
        AudioBackend::Install(previousBackend_);
    }
    void TearDown() override {
        // The base teardown goes first, because the panels must have dropped their static
        // instances by the time they are checked.
        UiTest::TearDown();
        EXPECT_EQ(EconomyUI::instance, nullptr);
        EXPECT_EQ(NoticeUI::instance, nullptr);
    }

    // The default of -1 tells a missing entry from a saved zero.
    int SavedGold() { return stores.protectedPrefs().GetInt(GameplayVariables::gold, -1); }
    std::string Shown() const { return economy->goldTxt->text; }
    int GoldSounds() const {
        int n = 0;
        for (const std::string& line : backend.Lines()) n += line.find("goldAdd") != std::string::npos;
        return n;
    }
    // Adding a half rounds to the nearest frame, so a quotient such as 17.9999 gives 18 frames,
    // not 17.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

    RecordingAudioBackend backend;
    testing::ScratchDir dir;
    // Must stay below dir, whose path it takes when it is built.
    SaveStores stores{dir.path(), "test key material"};
    GameController controller;
    SoundAndAudioManager* sound = nullptr;
    RectTransform* canvas = nullptr;
    EconomyUI* economy = nullptr;
    NoticeUI* notice = nullptr;
    int goldGained = 0;

private:
    AudioBackend* previousBackend_;
};

}  // namespace sf::test

/*
 * Exercises three panels that guide the player or change settings, on top of the gold fixture: the
 * tutorial, the unlock of a soldier kind and the music switch. The tests act on the panel, then
 * compare the controller's state in memory with what reached the stores. Panels are built bare,
 * with just the parts a test needs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GoldFixture.h"
#include "platform/ui/RectTransform.h"
#include "state/data/ScriptableInfoGeneralSoldier.h"
#include "ui/SettingUI.h"
#include "ui/TutorialUI.h"
#include "ui/UnlockSoldierUI.h"

namespace sf::test {
namespace {

// An empty result here means the key holds nothing yet, which differs from a saved list of zeros.
std::vector<int> Saved(SaveStores& stores, const char* key) {
    return stores.arrays().GetIntArray(key);
}

TEST_F(GoldTest, CompletingWithoutARunningTutorialChangesNoFlag) {
    controller.activeTutorial = {0, 0, 0};
    auto* tutorial = scene().CreateGameObject("tutorialPanel")->AddComponent<TutorialUI>();
    tutorial->CompleteTutorial();
    EXPECT_EQ(controller.activeTutorial, (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(Saved(stores, GameplayVariables::activeTutorial).empty());

    // The merge tutorial runs on the notice panel; completing it saves its flag and closes the panel.
    tutorial->OnStartTutorial(eTutorialType::MergeSoldier);
    // Gives the tutorial a frame to run before the notice panel is checked.
    Frames(1);
    EXPECT_TRUE(notice->gameObject().activeSelf());
    tutorial->CompleteTutorial();
    EXPECT_EQ(Saved(stores, GameplayVariables::activeTutorial), (std::vector<int>{0, 0, 1}));
    EXPECT_FALSE(notice->gameObject().activeSelf());
    EXPECT_EQ(tutorial->eTutorialType, eTutorialType::None);
}

TEST_F(GoldTest, AnUnlockShownTwiceListsTheKindOnce) {
    ScriptableInfoGeneralSoldier kinds;
    kinds.dataCharacters = {DataCharacter(0, "Swordsman", 1, ColorSoldier::Green, "", {}),
                            DataCharacter(1, "Archer", 2, ColorSoldier::Blue, "", {})};
    controller.scriptableInfoGeneralSoldier = &kinds;
    // Kind 1 starts locked. Showing its unlock sets the second flag, and the repeat must not add a
    // second 1 to the blue cards.
    controller.activeUnlockSoldier = {1, 0};
    auto* unlock = scene().CreateGameObject("unlockSoldierPanel")->AddComponent<UnlockSoldierUI>();
    unlock->OnStart(1);
    unlock->OnStart(1);
    EXPECT_EQ(controller.cardsCanRoll.blue, (std::vector<int>{1}));
    EXPECT_EQ(controller.SoldierRollNext(), 1);
    EXPECT_EQ(Saved(stores, GameplayVariables::activeUnlockSoldier), (std::vector<int>{1, 1}));
    // The controller belongs to the fixture and outlives this local, so the pointer is taken back
    // before the test ends.
    controller.scriptableInfoGeneralSoldier = nullptr;
}

TEST_F(GoldTest, MusicOffIsSavedAtOnceAndStopsTheMusicAfterTheKnobSlides) {
    auto* music = scene().CreateGameObject("bg")->AddComponent<AudioSource>();
    music->clip = AudioClip{"campaignBG", 30.f};
    sound->bgSource = music;
    music->Play();
    GameObject* panel = scene().CreateGameObject("settingPanel", &canvas->transform());
    auto* setting = panel->AddComponent<SettingUI>();
    setting->moveMusic = scene().CreateGameObject("moveMusic", &panel->transform())->AddComponent<RectTransform>();
    setting->OnStart();
    Frames(1);

    setting->PressedMusicBtn();
    // Off is saved as -1, not 0, so the default of 0 cannot pass for it. The music itself plays on
    // until the slide is over.
    EXPECT_EQ(stores.protectedPrefs().GetInt(GameplayVariables::music, 0), -1);
    EXPECT_TRUE(music->isPlaying());
    // The extra 0.05 s carries the clock past the end of the slide, where the music stops and the
    // knob rests on the negative side.
    Seconds(SettingUI::kSlideSeconds + 0.05f);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FLOAT_EQ(setting->moveMusic->anchoredPosition.x, -SettingUI::kKnobX);

    setting->PressedMusicBtn();
    Seconds(SettingUI::kSlideSeconds + 0.05f);
    EXPECT_TRUE(music->isPlaying());
}

}  // namespace
}  // namespace sf::test

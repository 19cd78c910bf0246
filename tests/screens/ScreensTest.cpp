/*
 * Runs the real game without a player: the fixture loads a level to its arrangement screen, then
 * the tests call the button handlers directly, step frames and read back panels, labels, gold and
 * battle state. Handlers act at once, but routines, timers and battles advance only while frames
 * are stepped, so the order of presses and steps is part of what is tested. The tests reach the
 * screens through their static instances, which is why Load must come first in each of them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "battle/Manager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "presentation/LanguageManager.h"
#include "scenes/BattleSim.h"
#include "scenes/GameRuntime.h"
#include "services/AdvertProvider.h"
#include "services/BridgeController.h"
#include "state/GameController.h"
#include "support/ScratchDir.h"
#include "ui/LevelChildUI.h"
#include "ui/LoseGameUI.h"
#include "ui/PauseGameUI.h"
#include "ui/UIManager.h"
#include "ui/WingameUI.h"

namespace sf {
namespace {

const std::filesystem::path kAssets = SQUADFORGE_ASSET_DIR;

// Every rewarded advert is watched to the end at once.
class WatchedAdverts : public AdvertProvider {
public:
    // Reports that nothing was shown but still runs the close action, so whatever waits for the
    // close goes on.
    bool ShowIntersitial(std::function<void()> onClosed) override {
        if (onClosed) onClosed();
        return false;
    }
    // Reward comes before close, and both run before the call returns, so a test can check the pay
    // right after the press without stepping frames.
    bool ShowRewarded(std::function<void()> onRewarded, std::function<void()> onClosed) override {
        if (onRewarded) onRewarded();
        if (onClosed) onClosed();
        return true;
    }
    bool IsRewardedReady() const override { return true; }
};

// The game loaded to the arrangement screen of `level`.
class ScreensTest : public ::testing::Test {
protected:
    // Returns void because the ASSERT macros need a void function. The seed is fixed so that a
    // battle plays out the same way on each run. The screen and battle pointers are fetched only
    // after the level is loaded and two frames have run; the runtime, not the fixture, owns what
    // they point to.
    void Load(int level) {
        GameRuntime::Options options;
        options.assetRoot = kAssets;
        options.saveDir = save_.path();
        options.seed = 3;
        options.systemLanguage = "en";
        std::vector<std::string> errors;
        runtime_ = GameRuntime::Create(options, errors);
        ASSERT_NE(runtime_, nullptr) << (errors.empty() ? "" : errors.front());
        std::string error;
        ASSERT_TRUE(BattleSim::LoadGame(*runtime_, level, std::nullopt, error)) << error;
        runtime_->StepFrames(2);
        ui_ = UIManager::instance;
        ASSERT_NE(ui_, nullptr);
        manager_ = runtime_->manager();
    }
    GameController& controller() { return runtime_->gameController(); }
    const std::vector<int>& winGold() { return controller().scriptableGoldWinLevel->gold.gold; }
    // Counts 60 frames to a second and rounds to the nearest whole frame: 0.2 s gives 12.5, cut to
    // 12. Without the added half, a product just under a whole number would lose a frame.
    void StepSeconds(float seconds) { runtime_->StepFrames(static_cast<int>(seconds * 60 + 0.5f)); }

    // Declared before the runtime and so destroyed after it: the save folder outlives the game
    // that uses it.
    testing::ScratchDir save_;
    std::unique_ptr<GameRuntime> runtime_;
    UIManager* ui_ = nullptr;
    Manager* manager_ = nullptr;
};

TEST_F(ScreensTest, StripMarksWonCurrentAndLaterLevels) {
    Load(10);
    auto stateOf = [&](int slot) { return ui_->levelChildUIs.at(slot)->eStateLevelUI; };
    auto numberOf = [&](int slot) { return ui_->levelChildUIs.at(slot)->lvTxt->text; };
    ASSERT_EQ(ui_->levelChildUIs.size(), 5u);
    EXPECT_EQ(numberOf(0), "6");
    EXPECT_EQ(numberOf(4), "10");
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(stateOf(slot), eStateLevelUI::Complete);
    EXPECT_EQ(stateOf(4), eStateLevelUI::Playing);
    // The campaign fights a tower on level 10; the others of the block have none.
    EXPECT_TRUE(ui_->levelChildUIs.at(4)->towerObj->activeSelf());
    for (int slot = 0; slot < 4; ++slot) EXPECT_FALSE(ui_->levelChildUIs.at(slot)->towerObj->activeSelf());

    // Level 11 opens the next block of five, 11 to 15, so no box of the strip is won yet. Changing
    // the level alone is not relied on to redraw the strip; it is spawned again.
    controller().SetLevelPlay(11);
    ui_->SpawnLevelCampaign();
    EXPECT_EQ(ui_->levelChildUIs.size(), 5u);  // the same boxes again
    EXPECT_EQ(numberOf(0), "11");
    EXPECT_EQ(stateOf(0), eStateLevelUI::Playing);
    for (int slot = 1; slot < 5; ++slot) EXPECT_EQ(stateOf(slot), eStateLevelUI::None);
}

TEST_F(ScreensTest, FightPressedTwiceStartsOneBattle) {
    Load(1);
    ui_->PressedFightBtn();
    ASSERT_TRUE(manager_->IsRunning(manager_->onStartRoutine));
    manager_->countSoldierSpawn = 7;  // a second start would put it back to 2
    ui_->PressedFightBtn();
    ui_->OnFight();
    EXPECT_EQ(manager_->countSoldierSpawn, 7);
    StepSeconds(0.2f);
    EXPECT_TRUE(manager_->isFighting);
    // The repeats above came while the start routine was under way; this one comes once the fight
    // is on. The marker 7 must survive both.
    ui_->OnFight();
    EXPECT_EQ(manager_->countSoldierSpawn, 7);
}

TEST_F(ScreensTest, FightWithAnEmptyGridIsRefusedAndGreyed) {
    Load(1);
    // Position -1 takes a card off the grid. One frame is stepped afterwards so that the button
    // can take its new state.
    for (auto& card : controller().dataUserDisposeTroop.disposeSoliders) card->position = -1;
    runtime_->StepFrames(1);
    EXPECT_FALSE(ui_->fightButton->interactable);
    // The handler is called directly, past the greyed button, so the refusal has to come from the
    // handler itself.
    ui_->PressedFightBtn();
    EXPECT_FALSE(manager_->IsRunning(manager_->onStartRoutine));
    EXPECT_FALSE(ui_->ingamePanel->activeSelf());
}

TEST_F(ScreensTest, WinPaysAndSavesWhenTheScreenOpens) {
    Load(2);  // the battle manager has raised the level: level 1 was won
    const int before = controller().Gold();
    // Opening the screen is what pays. Level 2 is now the one to play, so the pay is entry 0, that
    // of level 1.
    WingameUI::Instance()->OnStart();
    EXPECT_EQ(controller().Gold(), before + winGold()[0]);
    EXPECT_EQ(WingameUI::Instance()->goldTxt->text, std::to_string(winGold()[0]));
    // Next at once, before the coins flew: nothing is lost.
    WingameUI::Instance()->OnNextPressed();
    StepSeconds(1.5f);
    EXPECT_EQ(controller().Gold(), before + winGold()[0]);
    EXPECT_FALSE(ui_->winPanel->activeSelf());
}

TEST_F(ScreensTest, LossOnLevelOneReadsTheFirstEntry) {
    Load(1);
    manager_->maxAmountEnemySoldier = 10;
    manager_->amountEnemySolider = 5;
    const int before = controller().Gold();
    LoseGameUI::Instance()->OnStart();
    const int base = winGold()[0];
    // Half of the army was killed, so the reward is half of the base, rounded half to even.
    EXPECT_EQ(LoseGameUI::Instance()->goldReward, LoseGameUI::RewardForLoss(10, 5, base));
    EXPECT_EQ(controller().Gold(), before + LoseGameUI::RewardForLoss(10, 5, base));
    EXPECT_FALSE(ui_->goldAdsAddObj->activeSelf()) << "not under the lose screen";
    LoseGameUI::Instance()->OnNextPressed();
    // The offer is three times the whole base, not three times the reduced reward, and it appears
    // only once the lose screen is left.
    EXPECT_EQ(ui_->goldAdsAddTxt->text, "+ " + std::to_string(3 * base));
    EXPECT_TRUE(ui_->goldAdsAddObj->activeSelf());
}

TEST_F(ScreensTest, LossAgainstNoArmyPaysNothingButStillOffersTheAdvert) {
    Load(7);
    manager_->maxAmountEnemySoldier = 0;
    manager_->amountEnemySolider = 0;
    const int before = controller().Gold();
    LoseGameUI::Instance()->OnStart();
    StepSeconds(1.5f);
    EXPECT_EQ(controller().Gold(), before);
    EXPECT_EQ(LoseGameUI::Instance()->goldRewardTxt->text, "0");
    // Level 7 takes its base from entry 5, the win gold of level 6. The offer is built on that
    // base, so it stays above the zero reward.
    EXPECT_EQ(LoseGameUI::Instance()->goldAdsTxt->text, std::to_string(3 * winGold()[5]));
}

TEST_F(ScreensTest, GoldButtonPaysItsAmountNotItsLabel) {
    Load(7);
    BridgeController::instance->SetProvider(std::make_shared<WatchedAdverts>());
    ui_->ShowGoldAdsAdd(1500);
    ui_->goldAdsAddTxt->text = "+ 1,500 gold";  // a label reworded (or translated) does not change the pay
    const int before = controller().Gold();
    ui_->PressedWatchAds();
    EXPECT_EQ(controller().Gold(), before + 1500);
    EXPECT_FALSE(ui_->goldAdsAddObj->activeSelf());
    ui_->PressedWatchAds();  // the button is gone: a second reward is not paid
    EXPECT_EQ(controller().Gold(), before + 1500);
    BridgeController::instance->SetProvider(nullptr);
}

TEST_F(ScreensTest, PauseStopsTimeUntilResumed) {
    Load(20);
    controller().SetXSpeed(1);
    ui_->PressedFightBtn();
    StepSeconds(0.3f);
    ASSERT_TRUE(manager_->isFighting);
    // Speed step 1 runs at a time scale of 1.5, so resuming has to bring back 1.5 and not a plain
    // 1.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.5f);
    ui_->OnPausePressed();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.f);
    EXPECT_TRUE(ui_->pausePanel->activeSelf());
    // Frames go on while time stands still; this shows that no frame update puts the scale back
    // during the pause.
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.f);
    PauseGameUI::Instance()->OnResumePressed();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.5f);
    EXPECT_FALSE(ui_->pausePanel->activeSelf());
}

TEST_F(ScreensTest, ReinforcementCountGrowsAndIsSpent) {
    Load(3);
    // Auto play is off so that the presses below are what spends the count.
    controller().SetAutoPlay(false);
    ui_->PressedFightBtn();
    StepSeconds(0.3f);
    ASSERT_TRUE(manager_->isFighting);
    EXPECT_EQ(ui_->countSoldierSpawnTxt->text, "x2");
    ui_->OnSpawnSoliderPressed();
    ui_->OnSpawnSoliderPressed();
    EXPECT_EQ(ui_->countSoldierSpawnTxt->text, "x0");
    ui_->OnSpawnSoliderPressed();  // none left: nothing happens
    EXPECT_EQ(manager_->countSoldierSpawn, 0);
    // One full interval adds one reinforcement, from x0 to x1, even after the count was spent to
    // nothing.
    StepSeconds(ui_->timeAutoSpawn);
    EXPECT_EQ(ui_->countSoldierSpawnTxt->text, "x1");
}

TEST_F(ScreensTest, LockedSpeedShowsTheBubbleForTwoSeconds) {
    Load(3);
    ui_->PressedFightBtn();
    StepSeconds(0.3f);
    ui_->OnSpeedPressed();
    EXPECT_TRUE(ui_->noticeBtnObj->activeSelf());
    // On level 3 the press leaves the speed step at 0 and shows the bubble instead.
    EXPECT_EQ(controller().XSpeed(), 0);
    StepSeconds(2.1f);
    EXPECT_FALSE(ui_->noticeBtnObj->activeSelf());
}

TEST_F(ScreensTest, NewSaveWinsPaysAndMovesToTheNextLevel) {
    Load(1);
    const int before = controller().Gold();
    ui_->PressedFightBtn();
    // Stops at the win screen or after 7200 frames, 120 s of play, so a lost or endless battle
    // fails the check below instead of hanging the run.
    for (int frame = 0; frame < 60 * 120 && !ui_->winPanel->activeSelf(); ++frame) runtime_->StepFrames(1);
    ASSERT_TRUE(ui_->winPanel->activeSelf()) << "the first-play army wins level 1";
    EXPECT_FALSE(ui_->losePanel->activeSelf());
    // The level is raised and the gold paid by the time the screen opens. The same gold is checked
    // again after Next, to show that the flying coins and the counting display add nothing.
    EXPECT_EQ(controller().LevelPlay(), 2);
    EXPECT_EQ(controller().Gold(), before + winGold()[0]);
    StepSeconds(2);  // the coins fly and the display counts
    WingameUI::Instance()->OnNextPressed();
    runtime_->StepFrames(2);
    EXPECT_FALSE(ui_->winPanel->activeSelf());
    EXPECT_FALSE(ui_->ingamePanel->activeSelf());
    EXPECT_TRUE(ui_->bottom->activeSelf());
    EXPECT_EQ(controller().Gold(), before + winGold()[0]);
    // Level 2 sits in slot 1, since the strip still starts at level 1.
    EXPECT_EQ(ui_->levelChildUIs.at(1)->eStateLevelUI, eStateLevelUI::Playing);
    EXPECT_EQ(ui_->levelChildUIs.at(0)->eStateLevelUI, eStateLevelUI::Complete);
    EXPECT_FALSE(manager_->isEndGame);
}

TEST_F(ScreensTest, EveryLabelOfTheScreensIsWordedInThePlayersLanguage) {
    Load(4);
    controller().SetLanguage(2);
    // Storing the language does not reword the labels by itself here; SetText writes the words of
    // the chosen list, index 2, into them.
    LanguageManager::instance->SetText();
    StepSeconds(0.25f);
    const ContentLanguage& german =
        LanguageManager::instance->scriptableLanguage->listLanguages[2].contentLanguages;
    const LanguageManager& texts = *LanguageManager::instance;
    struct Case {
        Text* label;
        std::string expected;
    };
    // Win and lose screens have their own reward and next labels, so both are checked against the
    // same word. The power label keeps its "x3 " in front of the translated word.
    for (const Case& c :
         {Case{texts.fight, german.fight}, Case{texts.barrackBtn, german.barrack},
          Case{texts.rollCard, german.rollCard}, Case{texts.troopGuideHome, german.troopGuide},
          Case{texts.reward, german.reward}, Case{texts.rewardLose, german.reward},
          Case{texts.nextWin, german.next}, Case{texts.nextLose, german.next},
          Case{texts.rematch, german.rematch}, Case{texts.power, "x3 " + german.power},
          Case{texts.okBtnNotification, german.ok}}) {
        ASSERT_NE(c.label, nullptr) << c.expected;
        EXPECT_EQ(c.label->text, c.expected);
    }
    // A caption already shown keeps its word until the next level is prepared.
    manager_->OnPreStart();
    EXPECT_EQ(ui_->levelTxt->text, german.level + " 4");
}

}  // namespace
}  // namespace sf

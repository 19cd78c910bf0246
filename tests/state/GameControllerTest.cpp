/*
 * Boots a GameController in a real engine, over a save in a scratch directory and a small design
 * of eight kinds, and checks what start-up, card changes and level generation leave in memory and
 * on disk. Boot() runs the controller's first frame, and Restart() repeats that on the same save
 * with a new engine and new stores. Many checks read the save through a separate SaveStores, so
 * they see what was written and not only what the controller holds. The controller keeps plain
 * pointers into the fixture, so the engine has to go before the objects they point to.
 */
#include "state/GameController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "platform/core/TextResources.h"
#include "platform/engine/Engine.h"
#include "platform/storage/SaveStores.h"
#include "state/GameplayVariables.h"
#include "support/ScratchDir.h"
#include "units/CharacterInfo.h"

namespace sf {
namespace {

namespace GV = GameplayVariables;

// Shared by the fixture's stores and the extra readers the tests open, so that they can read the
// same save.
constexpr const char* kKey = "test key material";

// Eight kinds with rarities and unlock levels picked for the ordering and unlock rules.
DesignData SmallDesign() {
    // Read both arrays by kind: the greens 0, 1, 3 and 7 unlock at levels 1, 2, 5 and 1, the blues
    // 2 and 5 at 1 and 3, violet 4 at 1 and yellow 6 at 10. The expected roll lists and card
    // orders follow from these numbers.
    const ColorSoldier colors[] = {ColorSoldier::Green,  ColorSoldier::Green, ColorSoldier::Blue,
                                   ColorSoldier::Green,  ColorSoldier::Violet, ColorSoldier::Blue,
                                   ColorSoldier::Yellow, ColorSoldier::Green};
    const int unlocks[] = {1, 2, 1, 5, 1, 3, 10, 1};
    DesignData data;
    for (int kind = 0; kind < 8; ++kind) {
        // The first preference's probability is 1 + kind, different for each kind, so preferences
        // copied to the wrong template would show.
        data.infoGeneralSoldier.dataCharacters.emplace_back(
            kind, "kind " + std::to_string(kind), unlocks[kind], colors[kind], "",
            std::vector<PriorityAttack>{{TypePriorityAttack::Nearest, 1.0f + kind},
                                        {static_cast<TypePriorityAttack>(kind % 13), 2.0f}});
        std::vector<DataCharacterUpgrade> levels;
        // Level n stands at index n - 1. Level 1 has 100 hp and level 9 has an attack of 90, which
        // the lookup test expects.
        for (int level = 1; level <= 9; ++level) {
            levels.emplace_back(kind, level, 100.f * level, 10.f * level, 0.f, 1.f, 2.f, 0.f, 0.f, 1);
        }
        data.dataUpgradeSoldier.dataUpgradeSoldiers.emplace_back(kind, std::move(levels));
    }
    data.dataLevelCampaign.dataAllLevel.dataLevels.resize(100);
    return data;
}

class GameControllerTest : public ::testing::Test {
protected:
    // Ends the engine while the stores, texts and design data that the controller points to still
    // exist.
    ~GameControllerTest() override { engine.reset(); }

    // Builds the controller as the scene does and runs its start-up (the first frame).
    GameController& Boot(const std::string& language = "en") {
        // A running engine is reused, so a test that boots repeatedly resets it first.
        if (!engine) engine.emplace();
        // The scene owns the templates, and pointers from an earlier engine are dead by now. They
        // are refilled in kind order, so the index is the kind.
        templates.clear();
        for (size_t kind = 0; kind < data.infoGeneralSoldier.dataCharacters.size(); ++kind) {
            GameObject* troop = engine->persistentScene().CreateTemplate("troop");
            troop->AddComponent<CharacterInfo>();
            templates.push_back(troop);
        }
        GameObject* holder = engine->persistentScene().CreateGameObject("GameController");
        // The holder stays inactive until the fields are filled, so nothing that activation or the
        // first frame starts can find them unset.
        holder->SetActive(false);
        auto* controller = holder->AddComponent<GameController>();
        controller->troopPrefabs = templates;
        controller->scriptableInfoGeneralSoldier = &data.infoGeneralSoldier;
        controller->scriptableDataUpgradeSoldier = &data.dataUpgradeSoldier;
        controller->scriptableDataLevelCampaign = &data.dataLevelCampaign;
        controller->stores = stores.get();
        controller->textResources = &texts;
        controller->systemLanguage = language;
        holder->SetActive(true);
        engine->StepFrames(1);
        return *controller;
    }

    // A new run on the same save: a fresh engine and a fresh connection.
    GameController& Restart() {
        // The engine goes first because its controller points to the stores replaced on the next
        // line. References to the earlier controller are dead from here on.
        engine.reset();
        stores = std::make_unique<SaveStores>(dir.path(), kKey);
        return Boot();
    }

    // Leaves out cell and lock, which are then saved as -1 and 0: Card(1, 2, 3) becomes
    // "1_2_3_-1_0".
    std::shared_ptr<DisposeSolider> Card(int bagId, int kind, int level) {
        return std::make_shared<DisposeSolider>(bagId, kind, level);
    }

    // Opens its own connection, so the result is what reached the save. Each string is bag id,
    // kind, level, cell and lock, joined by underscores.
    std::vector<std::string> SavedArrangement() {
        SaveStores reader(dir.path(), kKey);
        return reader.arrays().GetStringArray(GV::disposeSolider);
    }

    // Must precede the stores, which open in this directory.
    testing::ScratchDir dir;
    std::unique_ptr<SaveStores> stores = std::make_unique<SaveStores>(dir.path(), kKey);
    TextResources texts{std::filesystem::path(SQUADFORGE_ASSET_DIR) / "text"};
    DesignData data = SmallDesign();
    std::optional<Engine> engine;
    std::vector<GameObject*> templates;
};

TEST_F(GameControllerTest, FirstPlaySetsTheDefaultsAndSavesThem) {
    GameController& controller = Boot();

    // A new player owns one card: bag id 0, kind 0, level 1, in cell 3 and not locked.
    EXPECT_EQ(SavedArrangement(), std::vector<std::string>{"0_0_1_3_0"});
    EXPECT_EQ(controller.Gold(), 2400);
    EXPECT_TRUE(controller.Music());
    EXPECT_TRUE(controller.SoundFx());
    EXPECT_FALSE(controller.Vibration());
    EXPECT_FALSE(controller.AutoPlay());
    EXPECT_EQ(controller.XSpeed(), 0);
    EXPECT_EQ(controller.LevelPlay(), 1);
    EXPECT_EQ(controller.SoldierRollNext(), 0);

    SaveStores reader(dir.path(), kKey);
    EXPECT_EQ(reader.prefs().GetInt(GV::isFirstPlay), 1);
    EXPECT_EQ(reader.protectedPrefs().GetInt(GV::gold), 2400);
    EXPECT_EQ(reader.protectedPrefs().GetInt(GV::music), 1);
    EXPECT_EQ(reader.protectedPrefs().GetInt(GV::soundfx), 1);
    // LevelPlay() gave 1 above although nothing is stored, so this default is supplied on reading
    // and not written.
    EXPECT_FALSE(reader.protectedPrefs().HasKey(GV::levelPlay));
}

TEST_F(GameControllerTest, FirstPlayLanguageFollowsTheSystem) {
    const std::pair<std::string, int> cases[] = {{"ru", 1}, {"de", 2}, {"en", 0}, {"fr", 0}};
    for (const auto& [system, expected] : cases) {
        engine.reset();
        // Clears the first-play mark; without this, later rounds would count as further starts and
        // keep the first language. "fr" shows that a language with no number of its own gets 0.
        stores->DeleteAll();
        EXPECT_EQ(Boot(system).Language(), expected) << system;
    }
}

TEST_F(GameControllerTest, SecondStartLoadsTheSavedArrangementAndAddsNothing) {
    GameController& first = Boot();
    first.AddUserDisposeSolider(Card(first.GenerateNewIdSoliderOnBag(), 2, 3));
    // Differs from the initial 2400, so first-play defaults applied again on the second start
    // would be noticed.
    first.SetGold(150);

    GameController& second = Restart();
    ASSERT_EQ(second.dataUserDisposeTroop.disposeSoliders.size(), 2u);
    EXPECT_EQ(second.Gold(), 150);
    // The new card got bag id 1, one above the starting card's 0, and stands first because blue
    // outranks green.
    EXPECT_EQ(SavedArrangement(), (std::vector<std::string>{"1_2_3_-1_0", "0_0_1_3_0"}));
}

TEST_F(GameControllerTest, ShortSavedArraysAreRepaired) {
    struct Case {
        std::vector<int> tutorial, expectedTutorial, unlock, expectedUnlock;
    };
    // The two arrays are repaired differently. A short tutorial array keeps its entries and is
    // padded with zeros to three, so {1} becomes {1, 0, 0}. An unlock array with fewer entries
    // than the eight kinds is replaced whole, leaving only kind 0 open, so five ones do not
    // survive. Arrays that are long enough stay as they are.
    const Case cases[] = {
        {{1}, {1, 0, 0}, {1, 1, 1, 1, 1}, {1, 0, 0, 0, 0, 0, 0, 0}},
        {{1, 1, 0, 1}, {1, 1, 0, 1}, {1, 0, 1, 0, 0, 0, 0, 1}, {1, 0, 1, 0, 0, 0, 0, 1}},
        {{}, {0, 0, 0}, {}, {1, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        engine.reset();
        stores->arrays().SetIntArray(GV::activeTutorial, c.tutorial);
        stores->arrays().SetIntArray(GV::activeUnlockSoldier, c.unlock);
        GameController& controller = Boot();
        EXPECT_EQ(controller.activeTutorial, c.expectedTutorial);
        EXPECT_EQ(controller.activeUnlockSoldier, c.expectedUnlock);
    }
}

TEST_F(GameControllerTest, OnOffSettingsAreOnOnlyForOne) {
    GameController& controller = Boot();
    const std::pair<int, bool> cases[] = {{1, true}, {0, false}, {-1, false}, {2, false}};
    for (const auto& [saved, on] : cases) {
        controller.soundfx = saved;
        EXPECT_EQ(controller.SoundFx(), on) << saved;
    }
    // Off is saved as -1, not 0, and reads as off like any value other than 1.
    controller.SetAutoPlay(false);
    EXPECT_EQ(SaveStores(dir.path(), kKey).protectedPrefs().GetInt(GV::autoPlay), -1);
}

TEST_F(GameControllerTest, CardsAreKeptInCardKeyOrder) {
    GameController& controller = Boot();
    auto& cards = controller.dataUserDisposeTroop.disposeSoliders;
    // Drops the starting card, so the positions and the final count cover only the five cards
    // added here.
    cards.clear();

    controller.AddUserDisposeSolider(Card(1, 1, 9));  // Green level 9: key 901
    controller.AddUserDisposeSolider(Card(2, 5, 2));  // Blue level 2: key 10205, rarer so first
    EXPECT_EQ(cards[0]->idDisposeSolider, 2);

    // Equal keys: the larger bag id stands first, whichever came first.
    controller.AddUserDisposeSolider(Card(7, 3, 1));
    controller.AddUserDisposeSolider(Card(9, 3, 1));
    controller.AddUserDisposeSolider(Card(8, 3, 1));
    std::vector<int> order;
    for (const auto& card : cards) order.push_back(card->idDisposeSolider);
    // Cards 7, 8 and 9 are green, kind 3, level 1: their key is 100 + 3 = 103, below the 901 of
    // card 1.
    EXPECT_EQ(order, (std::vector<int>{2, 1, 9, 8, 7}));
    EXPECT_EQ(SavedArrangement().size(), 5u);
}

TEST_F(GameControllerTest, ChangeAndRemoveGoByBagIdAndIdentity) {
    GameController& controller = Boot();
    auto& cards = controller.dataUserDisposeTroop.disposeSoliders;
    DisposeSolider moved(0, 6, 4, 17, 1);  // kind is ignored: only level, cell and lock are copied
    controller.ChangeUserDisposeSolider(moved);
    EXPECT_EQ(SavedArrangement(), std::vector<std::string>{"0_0_4_17_1"});

    controller.ChangeUserDisposeSolider(DisposeSolider(42, 0, 2, 5, 0));  // no such bag id
    EXPECT_EQ(SavedArrangement(), std::vector<std::string>{"0_0_4_17_1"});

    // Equal in every field but at another address. Removal compares pointers, so the owned card
    // stays.
    DisposeSolider lookalike = *cards[0];
    controller.RemoveUserDisposeSolider(&lookalike);
    EXPECT_EQ(cards.size(), 1u);
    controller.RemoveUserDisposeSolider(cards[0].get());
    EXPECT_TRUE(cards.empty());
    EXPECT_TRUE(SavedArrangement().empty());
}

TEST_F(GameControllerTest, NewBagIdsAreAboveEveryIdInUse) {
    GameController& controller = Boot();
    auto& cards = controller.dataUserDisposeTroop.disposeSoliders;
    cards.clear();
    // With no cards the first id is 1, not 0. Below, the highest id in use is 4, so the next is 5
    // and the gaps at 1 and 3 are not filled.
    EXPECT_EQ(controller.GenerateNewIdSoliderOnBag(), 1);
    cards = {Card(0, 0, 1), Card(4, 0, 1), Card(2, 0, 1)};
    EXPECT_EQ(controller.GenerateNewIdSoliderOnBag(), 5);
}

TEST_F(GameControllerTest, CardStringsRoundTripAndMalformedOnesAreRefused) {
    auto card = GameController::ConvertStringToDataDisposeSolider("5_2_1_-1_0");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->idDisposeSolider, 5);
    EXPECT_EQ(card->idSolider, 2);
    EXPECT_EQ(card->levelSolider, 1);
    EXPECT_EQ(card->position, -1);
    EXPECT_EQ(card->isLock, 0);
    EXPECT_EQ(GameController::ConvertDataDisposeSoliderToString(*card), "5_2_1_-1_0");

    // The whole text must be five integers: wrong field counts, letters, an empty field, outer
    // spaces, a trailing underscore, a number beyond int and a fraction each give null.
    for (const char* bad : {"", "1_2_3_4", "1_2_3_4_5_6", "a_b_c_d_e", "1__2_3_4", " 1_2_3_4_5", "1_2_3_4_5 ",
                            "1_2_3_4_5_", "99999999999_0_1_0_0", "1.5_0_1_0_0"}) {
        EXPECT_EQ(GameController::ConvertStringToDataDisposeSolider(bad), nullptr) << '"' << bad << '"';
    }
}

TEST_F(GameControllerTest, SavedCardsThatCannotLoadAreSkippedWithALogLine) {
    // Gets the first-play defaults out of the way, so the restart loads the list written below.
    Boot();
    // Besides the garbage, each refused entry breaks one limit: kind 99 does not exist, level 10
    // is above the nine in the design, and cell 49 is out of range.
    const std::vector<std::string> saved = {"3_1_2_10_0", "garbage", "4_99_1_-1_0", "5_0_10_-1_0", "6_0_1_49_0",
                                            "7_2_1_-1_0"};
    stores->arrays().SetStringArray(GV::disposeSolider, saved);

    // Must exist before Restart(), since the skipped entries are logged during start-up.
    testing::LogCapture log;
    GameController& controller = Restart();
    std::vector<int> loaded;
    for (const auto& card : controller.dataUserDisposeTroop.disposeSoliders) loaded.push_back(card->idDisposeSolider);
    // Loading keeps the saved order: by card key the blue card 7 would stand before the green card
    // 3.
    EXPECT_EQ(loaded, (std::vector<int>{3, 7}));
    for (const char* skipped : {"\"garbage\"", "\"4_99_1_-1_0\"", "\"5_0_10_-1_0\"", "\"6_0_1_49_0\""}) {
        EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                                [&](const std::string& line) { return line.find(skipped) != std::string::npos; }),
                  1)
            << skipped;
    }
}

// A saved arrangement holding a card twice: one bag id and one cell per card after loading, and no
// card the player owns is lost.
TEST_F(GameControllerTest, ACardSavedTwiceLoadsOnce) {
    struct Case {
        std::vector<std::string> saved;
        std::vector<std::string> loaded;
    };
    // The earlier entry keeps its id and cell. A later one that repeats its bag id, kind and level
    // is dropped. A different card under a used id gets the next free one above the highest, 3
    // becoming 4 or 7 becoming 8, and a card whose cell is taken goes to the barrack with cell -1.
    const Case cases[] = {
        {{"3_1_2_10_0", "3_1_2_10_0"}, {"3_1_2_10_0"}},                   // the same card written twice
        {{"3_1_2_10_0", "3_1_2_-1_0"}, {"3_1_2_10_0"}},                   // ... once on the grid, once in the barrack
        {{"3_1_2_10_0", "3_2_1_11_0"}, {"3_1_2_10_0", "4_2_1_11_0"}},     // two cards, one bag id
        {{"3_1_2_10_0", "5_2_1_10_0"}, {"3_1_2_10_0", "5_2_1_-1_0"}},     // two cards, one cell
        {{"7_1_2_10_0", "7_2_1_10_0", "2_0_1_-1_0"}, {"7_1_2_10_0", "8_2_1_-1_0", "2_0_1_-1_0"}},  // both
        {{"1_0_1_-1_0", "2_0_1_-1_0"}, {"1_0_1_-1_0", "2_0_1_-1_0"}},     // twins in the barrack are two cards
    };
    for (const Case& c : cases) {
        Boot();
        stores->arrays().SetStringArray(GV::disposeSolider, c.saved);
        GameController& controller = Restart();
        std::vector<std::string> loaded;
        for (const auto& card : controller.dataUserDisposeTroop.disposeSoliders)
            loaded.push_back(GameController::ConvertDataDisposeSoliderToString(*card));
        EXPECT_EQ(loaded, c.loaded) << c.saved[0] << ", " << c.saved[1];
        // The next round's Boot() would otherwise put another controller beside this one.
        engine.reset();
    }
}

TEST_F(GameControllerTest, StartUpCopiesPreferencesAndIndexesRollableKinds) {
    // Changed before Boot(), because the lists are built at start-up.
    data.infoGeneralSoldier.dataCharacters[3].LevelUnlock = 1;  // a second green kind open from the start
    GameController& controller = Boot();
    for (size_t kind = 0; kind < templates.size(); ++kind) {
        const auto& copied = templates[kind]->GetComponent<CharacterInfo>()->priorityAttacks;
        const auto& design = data.infoGeneralSoldier.dataCharacters[kind].priorityAttacks;
        ASSERT_EQ(copied.size(), design.size());
        EXPECT_EQ(copied[0].probability, design[0].probability);
    }
    // The saved level is still 1, so green kind 1, which unlocks at 2, is left out.
    EXPECT_EQ(controller.cardsCanRoll.green, (std::vector<int>{0, 3, 7}));
    EXPECT_EQ(controller.cardsCanRoll.blue, (std::vector<int>{2}));
    EXPECT_EQ(controller.cardsCanRoll.violet, (std::vector<int>{4}));
    EXPECT_TRUE(controller.cardsCanRoll.yellow.empty());

    // Level 10 is exactly where yellow kind 6 unlocks, so its entry below shows that the limit is
    // inclusive.
    stores->protectedPrefs().SetInt(GV::levelPlay, 10);
    GameController& later = Restart();
    EXPECT_EQ(later.cardsCanRoll.green, (std::vector<int>{0, 1, 3, 7}));
    EXPECT_EQ(later.cardsCanRoll.blue, (std::vector<int>{2, 5}));
    EXPECT_EQ(later.cardsCanRoll.yellow, (std::vector<int>{6}));
}

TEST_F(GameControllerTest, DesignLookupsGoByPositionAndOneBasedLevel) {
    GameController& controller = Boot();
    EXPECT_EQ(controller.GetDataSoldierUpgrade(4, 1).hp, 100.f);
    EXPECT_EQ(controller.GetDataSoldierUpgrade(4, 9).attack, 90.f);
    EXPECT_EQ(controller.GetInfoSoldier(6).ColorSoldier, ColorSoldier::Yellow);
    // The key is 1 * 10000 + 2 * 100 + 5, so rarity outweighs level and level outweighs kind.
    EXPECT_EQ(GameController::CalculatePointSoldier(1, 2, 5), 10205);
}

TEST_F(GameControllerTest, GeneratedDifficultyFollowsTheStepRule) {
    GameController& controller = Boot();
    // Replaces the values loaded at start-up, so the expected degrees do not depend on the assets.
    controller.dataMapGeneration.levelStart = 100;
    controller.dataMapGeneration.degreeGrowth = 0.05f;
    controller.dataMapGeneration.difficultDegree = 0.1f;
    controller.dataMapGeneration.levelRandom = {12, 40, 77};

    // Steps divisible by five use the 0.1 rate: 5 gives 1 * 0.1 and 10 gives 2 * 0.1. Other steps
    // use the 0.05 rate and leave out the fives already passed: 6 gives (6 - 1) * 0.05 = 0.25 and
    // 11 gives (11 - 2) * 0.05 = 0.45. The degree therefore drops at each fifth step.
    const std::pair<int, float> cases[] = {{0, 0.f},  {1, 0.05f}, {4, 0.2f},  {5, 0.1f},
                                           {6, 0.25f}, {10, 0.2f}, {11, 0.45f}};
    for (const auto& [step, degree] : cases) {
        controller.GenerateMap(step);
        EXPECT_NEAR(controller.DifficultDegree(), degree, 1e-6) << "step " << step;
        EXPECT_TRUE(controller.NextLevelID() == 12 || controller.NextLevelID() == 40 || controller.NextLevelID() == 77);
    }
    // The save holds the result of the last call, step 11.
    SaveStores reader(dir.path(), kKey);
    EXPECT_NEAR(reader.protectedPrefs().GetFloat(GV::difficultDegree), 0.45f, 1e-6);
    EXPECT_EQ(reader.protectedPrefs().GetInt(GV::nextLevelID), controller.NextLevelID());
}

TEST_F(GameControllerTest, TuningTablesLoadAtStartUp) {
    GameController& controller = Boot();
    // Boot() fills none of these tables itself, so what they hold comes from the controller's own
    // start-up.
    EXPECT_FALSE(controller.bonusDamageUser.diff.empty());
    EXPECT_EQ(controller.bonusDamageUser.diff.size(), controller.bonusDamageUser.damageBonus.size());
    EXPECT_FALSE(controller.bonusCounter.bonusCounter.empty());
    EXPECT_EQ(controller.dataMapGeneration.levelStart, 92);
}

TEST_F(GameControllerTest, ALaterControllerRemovesItself) {
    GameController& first = Boot();
    GameObject* copy = engine->persistentScene().CreateGameObject("second");
    // This controller gets no stores or design data. One frame later its whole object has left the
    // scene, so `copy` must not be used after the step.
    copy->AddComponent<GameController>();
    engine->StepFrames(1);
    EXPECT_EQ(GameController::instance, &first);
    EXPECT_EQ(engine->persistentScene().Find("second"), nullptr);
}

}  // namespace
}  // namespace sf

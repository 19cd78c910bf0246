/*
 * Holds the player's saved state and the tables the game reads, as one instance kept across scene
 * loads. Start reads the saved values first, then either restores the player's cards or sets up a
 * first play, and after that loads the tuning texts and builds the lists that depend on them.
 * Setters change the field and its stored value together, and changes to the card list write the
 * whole list back. Each card has a bag id that tells it apart from others of the same kind and
 * level.
 */
#include "state/GameController.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/TextResources.h"
#include "platform/engine/Engine.h"
#include "platform/storage/SaveBatch.h"
#include "platform/storage/SaveStores.h"
#include "state/GameplayVariables.h"
#include "state/data/TuningTextParser.h"
#include "units/CharacterInfo.h"

namespace sf {

namespace GV = GameplayVariables;

GameController* GameController::instance = nullptr;

namespace {

// What a first play begins with: this gold, and one card standing on cell 3.
constexpr int kStartingGold = 2400;
constexpr int kStartingCell = 3;
constexpr int kTutorialCount = 3;

// Switches are stored as 1 or -1, which leaves 0, the default when nothing is saved, to mean that
// no choice was stored yet.
int BoolToSaved(bool value) { return value ? 1 : -1; }

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Life cycle

void GameController::Awake() {
    // The first instance stays. A later one asks for its own removal and returns before it can
    // replace `instance` or be marked to survive scene loads.
    if (instance != nullptr && instance != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    Engine::Current().DontDestroyOnLoad(gameObject());
}

void GameController::OnDestroy() {
    // A duplicate being destroyed must not clear the pointer to the instance that stays.
    if (instance == this) instance = nullptr;
}

void GameController::Start() {
    // A duplicate that still gets here must not read or write the saves.
    if (instance != this) return;
    // Has to come first: the first-play setup overwrites some of the defaults read here, and
    // BuildCardsCanRoll needs `levelPlay`.
    GetDataOpenGame();
    if (stores->prefs().GetInt(GV::isFirstPlay, 0) != 0) {
        LoadUserDisposeTroop();
    } else {
        SetUpFirstPlay();
    }
    LoadBonusDamage();
    LoadBonusCounter();
    LoadDataMapGeneration();
    CopyPriorityAttacksToTemplates();
    BuildCardsCanRoll();
}

// Fills the fields from three stores. Each key must be read from the store its setter writes:
// `levelSpeed` and `rate` live in the plain preferences, the other single values in the protected
// ones.
void GameController::GetDataOpenGame() {
    const ArrayPrefs& arrays = stores->arrays();
    const PlayerPrefs& prefs = stores->prefs();
    const ProtectedPrefs& secure = stores->protectedPrefs();

    activeUnlockSoldier = arrays.GetIntArray(GV::activeUnlockSoldier);
    if (activeUnlockSoldier.size() < troopPrefabs.size()) {
        // The starting kind counts as unlocked; stored flags of a shorter list are not carried over.
        activeUnlockSoldier.assign(troopPrefabs.size(), 0);
        if (!activeUnlockSoldier.empty()) activeUnlockSoldier[0] = 1;
    }
    activeTutorial = arrays.GetIntArray(GV::activeTutorial);
    // Unlike the unlock flags, a shorter list keeps what it has and is filled up with zeros: a
    // stored {1} becomes {1, 0, 0}.
    if (activeTutorial.size() < kTutorialCount) activeTutorial.resize(kTutorialCount, 0);

    levelSpeed = prefs.GetFloat(GV::levelSpeed, 0);
    nextLevelID = secure.GetInt(GV::nextLevelID, 0);
    rate = prefs.GetInt(GV::haveRate, 0);
    levelSetData = secure.GetInt(GV::levelSetData, 0);
    difficultDegree = secure.GetFloat(GV::difficultDegree, 0);
    gold = secure.GetInt(GV::gold, 0);
    language = secure.GetInt(GV::language, 0);
    soldierRollNext = secure.GetInt(GV::soldierRollNext, 0);
    amountRollCard = secure.GetInt(GV::amountRollCard, 0);
    music = secure.GetInt(GV::music, 0);
    soundfx = secure.GetInt(GV::soundfx, 0);
    vibration = secure.GetInt(GV::vibration, 0);
    autoPlay = secure.GetInt(GV::autoPlay, 0);
    // The one number here that defaults to 1: with nothing saved, play begins at level 1, and
    // kinds with `LevelUnlock` 1 can be rolled.
    levelPlay = secure.GetInt(GV::levelPlay, 1);
    xSpeed = secure.GetInt(GV::xSpeed, 0);
}

void GameController::SetUpFirstPlay() {
    // One commit: a kill part-way must not leave "IsFirstPlay" set without the starting card and gold.
    SaveBatch batch(stores);
    SetSoundFx(true);
    SetMusic(true);
    // Any system language other than "ru" and "de" gives English.
    SetLanguage(systemLanguage == "ru" ? static_cast<int>(TypeLanguage::Russian)
                : systemLanguage == "de" ? static_cast<int>(TypeLanguage::German)
                                         : static_cast<int>(TypeLanguage::English));
    stores->prefs().SetInt(GV::isFirstPlay, 1);
    // Bag id 0, kind 0, level 1, the starting cell, `isLock` 0. Later cards count on from the
    // largest bag id, so the next one gets 1.
    dataUserDisposeTroop.disposeSoliders.push_back(std::make_shared<DisposeSolider>(0, 0, 1, kStartingCell, 0));
    SetGold(kStartingGold);
    // The card was added to the list directly, so it is not stored until this call.
    SaveDataUserTroop();
}

// Prefabs and design records share one index, the soldier kind, so both lists must keep the same
// order. The values are written into the prefab's own component.
void GameController::CopyPriorityAttacksToTemplates() {
    for (size_t kind = 0; kind < troopPrefabs.size(); ++kind) {
        auto* info = troopPrefabs[kind]->GetComponent<CharacterInfo>();
        // Checked before the lookup, so a prefab without CharacterInfo needs no design record;
        // GetInfoSoldier throws for a kind that has none.
        if (info == nullptr) continue;
        info->priorityAttacks = GetInfoSoldier(static_cast<int>(kind)).priorityAttacks;
    }
}

// Sorts the unlocked kinds into one list per colour, storing their indexes. The lists are rebuilt
// from nothing on each call, and SetLevelPlay does not refresh them.
void GameController::BuildCardsCanRoll() {
    cardsCanRoll = CardsCanRoll{};
    const auto& kinds = scriptableInfoGeneralSoldier->dataCharacters;
    for (size_t kind = 0; kind < kinds.size(); ++kind) {
        // A kind is open from its unlock level on: with `levelPlay` 5, `LevelUnlock` 5 is in and 6
        // is out.
        if (kinds[kind].LevelUnlock > levelPlay) continue;
        switch (kinds[kind].ColorSoldier) {
            case ColorSoldier::Green: cardsCanRoll.green.push_back(static_cast<int>(kind)); break;
            case ColorSoldier::Blue: cardsCanRoll.blue.push_back(static_cast<int>(kind)); break;
            case ColorSoldier::Violet: cardsCanRoll.violet.push_back(static_cast<int>(kind)); break;
            case ColorSoldier::Yellow: cardsCanRoll.yellow.push_back(static_cast<int>(kind)); break;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Properties

void GameController::SetGold(int value) {
    // Stored as given, without a range check; the caller makes sure that the amount is covered.
    gold = value;
    stores->protectedPrefs().SetInt(GV::gold, value);
}

void GameController::SetRate(int value) {
    rate = value;
    stores->prefs().SetInt(GV::haveRate, value);
}

void GameController::SetSoldierRollNext(int value) {
    soldierRollNext = value;
    stores->protectedPrefs().SetInt(GV::soldierRollNext, value);
}

void GameController::SetLevelPlay(int value) {
    levelPlay = value;
    stores->protectedPrefs().SetInt(GV::levelPlay, value);
}

void GameController::SetAmountRollCard(int value) {
    amountRollCard = value;
    stores->protectedPrefs().SetInt(GV::amountRollCard, value);
}

void GameController::SetXSpeed(int value) {
    xSpeed = value;
    stores->protectedPrefs().SetInt(GV::xSpeed, value);
}

void GameController::SetLanguage(int value) {
    language = value;
    stores->protectedPrefs().SetInt(GV::language, value);
}

void GameController::SetNextLevelID(int value) {
    nextLevelID = value;
    stores->protectedPrefs().SetInt(GV::nextLevelID, value);
}

void GameController::SetLevelSetData(int value) {
    levelSetData = value;
    stores->protectedPrefs().SetInt(GV::levelSetData, value);
}

void GameController::SetLevelSpeed(float value) {
    levelSpeed = value;
    stores->prefs().SetFloat(GV::levelSpeed, value);
}

void GameController::SetDifficultDegree(float value) {
    difficultDegree = value;
    stores->protectedPrefs().SetFloat(GV::difficultDegree, value);
}

void GameController::SetMusic(bool value) {
    // The field holds the stored form, 1 or -1, and not a bool. Read as a condition, -1 would
    // count as true, so compare it with 1 or with 0.
    music = BoolToSaved(value);
    stores->protectedPrefs().SetInt(GV::music, music);
}

void GameController::SetSoundFx(bool value) {
    soundfx = BoolToSaved(value);
    stores->protectedPrefs().SetInt(GV::soundfx, soundfx);
}

void GameController::SetVibration(bool value) {
    vibration = BoolToSaved(value);
    stores->protectedPrefs().SetInt(GV::vibration, vibration);
}

void GameController::SetAutoPlay(bool value) {
    autoPlay = BoolToSaved(value);
    stores->protectedPrefs().SetInt(GV::autoPlay, autoPlay);
}

// ---------------------------------------------------------------------------------------------------
// Design lookups

const DataCharacter& GameController::GetInfoSoldier(int ID) const {
    // `at` throws std::out_of_range for an unknown kind; a negative ID turns into a huge index and
    // throws too.
    return scriptableInfoGeneralSoldier->dataCharacters.at(static_cast<size_t>(ID));
}

const DataCharacterUpgrade& GameController::GetDataSoldierUpgrade(int ID, int level) const {
    const auto& levels = scriptableDataUpgradeSoldier->dataUpgradeSoldiers.at(static_cast<size_t>(ID));
    // Levels count from 1 and the table from 0, so level 1 reads entry 0, and level 0 throws.
    return levels.dataCharacterUpgrade.at(static_cast<size_t>(level - 1));
}

// Packs three sort criteria into one number, colour first, then level, then kind: quality 2, level
// 3, id 5 gives 20000 + 300 + 5 = 20305. The order holds only while level and id stay below 100,
// as a larger one spills into the next criterion.
int GameController::CalculatePointSoldier(int quality, int level, int id) {
    return quality * 10000 + level * 100 + id;
}

// ---------------------------------------------------------------------------------------------------
// The arrangement

std::string GameController::ConvertDataDisposeSoliderToString(const DisposeSolider& card) {
    // The order of the five fields is the save format. ConvertStringToDataDisposeSolider reads
    // them back by position, so a change here must be made there too.
    return std::to_string(card.idDisposeSolider) + "_" + std::to_string(card.idSolider) + "_" +
           std::to_string(card.levelSolider) + "_" + std::to_string(card.position) + "_" +
           std::to_string(card.isLock);
}

// Accepts exactly five integers joined by "_" and gives null for anything else. "0_0_1_-1_0" is
// valid, because from_chars takes a minus sign; it skips no blanks, so a space before a number
// fails.
std::shared_ptr<DisposeSolider> GameController::ConvertStringToDataDisposeSolider(std::string_view raw) {
    int fields[5] = {};
    const char* cursor = raw.data();
    const char* end = raw.data() + raw.size();
    for (int i = 0; i < 5; ++i) {
        if (i > 0) {
            // Too few fields end here: after "3_1_2" the text is used up where a fourth "_" is
            // due.
            if (cursor == end || *cursor != '_') return nullptr;
            ++cursor;
        }
        auto [next, error] = std::from_chars(cursor, end, fields[i]);
        if (error != std::errc{}) return nullptr;
        cursor = next;
    }
    // Text left over after the fifth number makes the whole card invalid, as in "3_1_2_10_0_7".
    if (cursor != end) return nullptr;
    return std::make_shared<DisposeSolider>(fields[0], fields[1], fields[2], fields[3], fields[4]);
}

// Writes the whole list under one key, in list order, so that order comes back on the next load.
void GameController::SaveDataUserTroop() {
    std::vector<std::string> saved;
    saved.reserve(dataUserDisposeTroop.disposeSoliders.size());
    for (const auto& card : dataUserDisposeTroop.disposeSoliders) {
        saved.push_back(ConvertDataDisposeSoliderToString(*card));
    }
    stores->arrays().SetStringArray(GV::disposeSolider, saved);
}

// Reads the saved cards in two passes: broken or unknown ones are dropped one by one, then the
// rest are checked against each other. Cards are appended, so the list is expected to be empty.
// Repairs stay in memory until the next SaveDataUserTroop.
void GameController::LoadUserDisposeTroop() {
    std::vector<std::pair<std::string, std::shared_ptr<DisposeSolider>>> loaded;
    for (const std::string& raw : stores->arrays().GetStringArray(GV::disposeSolider)) {
        std::shared_ptr<DisposeSolider> card = ConvertStringToDataDisposeSolider(raw);
        if (card == nullptr) {
            Log::Warning("saved card \"" + raw + "\" skipped: not five integers joined by \"_\"");
            continue;
        }
        // A card the design data cannot back would fail later, on the field; leave it out now.
        if (!IsKnownCard(*card)) {
            Log::Warning("saved card \"" + raw + "\" skipped: no such soldier kind, level or cell");
            continue;
        }
        // The saved text travels with its card so that later warnings can quote it.
        loaded.emplace_back(raw, std::move(card));
    }
    KeepOneOfEachCard(loaded);
    for (auto& [raw, card] : loaded) dataUserDisposeTroop.disposeSoliders.push_back(std::move(card));
}

// Bag ids and cells are each held by one card; a save that breaks that (edited, or written by an
// older build) would put two squads on one cell, or move one card when the other is dragged.
// The same card twice (same bag id, kind and level) is kept once. A different card under a bag id
// in use gets a fresh one, and a card on a cell already taken waits in the barrack: nothing the
// player owns is lost.
void GameController::KeepOneOfEachCard(std::vector<std::pair<std::string, std::shared_ptr<DisposeSolider>>>& cards) {
    // The largest id of the whole list is found first, so a fresh id cannot collide with a card
    // further down. For "3_1_2_10_0", "3_1_2_12_0", "3_4_1_10_0" it is 3: the first card stays,
    // the second is dropped as the same card even though its cell differs, and the third, of
    // another kind, becomes bag 4 and goes to the barrack because cell 10 is taken.
    int largest = 0;
    for (const auto& entry : cards) largest = std::max(largest, entry.second->idDisposeSolider);
    // Points at the cards themselves and not at the entries of `cards`, so the pointers stay valid
    // while erase_if moves entries forward.
    std::vector<const DisposeSolider*> kept;
    std::vector<int> takenCells;
    std::erase_if(cards, [&](auto& entry) {
        DisposeSolider& card = *entry.second;
        auto sameId = std::find_if(kept.begin(), kept.end(), [&](const DisposeSolider* other) {
            return other->idDisposeSolider == card.idDisposeSolider;
        });
        if (sameId != kept.end()) {
            if ((*sameId)->idSolider == card.idSolider && (*sameId)->levelSolider == card.levelSolider) {
                Log::Warning("saved card \"" + entry.first + "\" skipped: the same card is saved before it");
                return true;
            }
            card.idDisposeSolider = ++largest;
            Log::Warning("saved card \"" + entry.first + "\": its bag id is taken; it is bag " +
                         std::to_string(card.idDisposeSolider) + " now");
        }
        // Cards in the barrack all carry -1, so only real cells are checked for a clash.
        if (card.position >= 0) {
            if (std::find(takenCells.begin(), takenCells.end(), card.position) != takenCells.end()) {
                Log::Warning("saved card \"" + entry.first + "\": its cell is taken; it waits in the barrack");
                card.position = -1;
            } else {
                takenCells.push_back(card.position);
            }
        }
        // Added after the repairs, so later cards are compared with the id this one ended up with.
        kept.push_back(&card);
        return false;
    });
}

// Checks the kind before the level, because the level's range depends on the kind's own table. Bag
// id and `isLock` are not checked here.
bool GameController::IsKnownCard(const DisposeSolider& card) const {
    const auto& kinds = scriptableDataUpgradeSoldier->dataUpgradeSoldiers;
    if (card.idSolider < 0 || static_cast<size_t>(card.idSolider) >= kinds.size()) return false;
    const auto& levels = kinds[static_cast<size_t>(card.idSolider)].dataCharacterUpgrade;
    if (card.levelSolider < 1 || static_cast<size_t>(card.levelSolider) > levels.size()) return false;
    // -1 is the barrack; the field's cells run from 0 to 48.
    return card.position >= -1 && card.position <= 48;
}

// Inserts the card so that a list in order stays in order: highest CalculatePointSoldier value
// first, and among equals the larger bag id first.
void GameController::AddUserDisposeSolider(std::shared_ptr<DisposeSolider> card) {
    auto keyOf = [this](const DisposeSolider& c) {
        return CalculatePointSoldier(static_cast<int>(GetInfoSoldier(c.idSolider).ColorSoldier), c.levelSolider,
                                     c.idSolider);
    };
    const int key = keyOf(*card);
    auto& cards = dataUserDisposeTroop.disposeSoliders;
    auto place = std::find_if(cards.begin(), cards.end(), [&](const std::shared_ptr<DisposeSolider>& other) {
        const int otherKey = keyOf(*other);
        // Finds the first card that belongs behind the new one. Without one, find_if gives the end
        // and the card goes last.
        return otherKey < key || (otherKey == key && other->idDisposeSolider < card->idDisposeSolider);
    });
    cards.insert(place, std::move(card));
    SaveDataUserTroop();
}

void GameController::ChangeUserDisposeSolider(const DisposeSolider& card) {
    auto& cards = dataUserDisposeTroop.disposeSoliders;
    // Matched by bag id, so `card` may be a copy or the listed object itself; in the second case
    // the call just saves what the caller changed. The kind is not copied, and the card keeps its
    // place in the list even when its level changes.
    auto found = std::find_if(cards.begin(), cards.end(), [&](const std::shared_ptr<DisposeSolider>& c) {
        return c->idDisposeSolider == card.idDisposeSolider;
    });
    if (found != cards.end()) {
        (*found)->levelSolider = card.levelSolider;
        (*found)->position = card.position;
        (*found)->isLock = card.isLock;
    }
    SaveDataUserTroop();
}

void GameController::RemoveUserDisposeSolider(const DisposeSolider* card) {
    auto& cards = dataUserDisposeTroop.disposeSoliders;
    // Matched by address: a copy with the same bag id removes nothing. If the list held the last
    // reference, `card` points to a destroyed object afterwards.
    std::erase_if(cards, [card](const std::shared_ptr<DisposeSolider>& c) { return c.get() == card; });
    SaveDataUserTroop();
}

// One above the largest id in use: ids 0 and 4 give 5, and an empty list gives 1. Gaps are not
// filled, but the highest id is given out again once its card is removed.
int GameController::GenerateNewIdSoliderOnBag() const {
    int largest = 0;
    for (const auto& card : dataUserDisposeTroop.disposeSoliders) largest = std::max(largest, card->idDisposeSolider);
    return largest + 1;
}

// ---------------------------------------------------------------------------------------------------
// Tuning tables and generated levels

namespace {

// Content is checked before the game starts, so a failure here means the texts changed underneath us.
template <class Table, class Parse>
void LoadTuningText(const TextResources& texts, const char* name, Table& table, Parse parse) {
    // With the text missing, the error is logged and `table` stays as the caller set it.
    std::optional<std::string> text = texts.Load(name);
    if (!text) {
        Log::Error(std::string("text resource \"") + name + "\" is missing");
        return;
    }
    std::vector<DataError> errors;
    // The collected errors are logged only when the parser reports failure.
    if (!parse(*text, table, errors)) {
        for (const DataError& error : errors) Log::Error(error.ToString());
    }
}

}  // namespace

void GameController::LoadBonusDamage() {
    // Reset first, so a missing text leaves the defaults and not the values of an earlier load.
    bonusDamageUser = BonusDamage{};
    LoadTuningText(*textResources, "BonusDamageUser", bonusDamageUser, TuningTextParser::ParseBonusDamage);
}

void GameController::LoadBonusCounter() {
    bonusCounter = BonusCounter{};
    LoadTuningText(*textResources, "BonusCounter", bonusCounter, TuningTextParser::ParseBonusCounter);
}

void GameController::LoadDataMapGeneration() {
    dataMapGeneration = DataMapGeneration{};
    LoadTuningText(*textResources, "DataMapGeneration", dataMapGeneration,
                   TuningTextParser::ParseDataMapGeneration);
}

// Sets the difficulty and draws the next level record, saving both through their setters. Every
// fifth level has a formula of its own: level 7 gives q = 1, r = 2 and so `degreeGrowth` * 6,
// while level 10 gives q = 2, r = 0 and so `difficultDegree` * 2.
void GameController::GenerateMap(int diffLevel) {
    const int q = diffLevel / 5;  // truncates toward zero
    const int r = diffLevel - 5 * q;
    if (r != 0) {
        SetDifficultDegree(dataMapGeneration.degreeGrowth * static_cast<float>(diffLevel - q));
    } else {
        SetDifficultDegree(dataMapGeneration.difficultDegree * static_cast<float>(q));
    }
    const auto& choices = dataMapGeneration.levelRandom;
    // The difficulty is already saved at this point; only the level id keeps its former value.
    if (choices.empty()) {
        Log::Error("level generation has no level records to draw from");
        return;
    }
    SetNextLevelID(choices[static_cast<size_t>(Random::Range(0, static_cast<int>(choices.size())))]);
}

}  // namespace sf

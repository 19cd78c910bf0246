// The saved game as the game controller reads it at start-up: whatever the save's keys hold, the
// controller starts with values the game can use.
#include <optional>
#include <set>

#include "fuzz/targets/FuzzInput.h"
#include "fuzz/targets/FuzzTargets.h"
#include "platform/core/TextResources.h"
#include "platform/engine/Engine.h"
#include "platform/storage/SaveStores.h"
#include "state/GameController.h"
#include "state/GameplayVariables.h"
#include "units/CharacterInfo.h"

namespace sf::fuzz {

namespace {

namespace GV = GameplayVariables;

// WriteValue's key is picked by a byte modulo the length of this list, so adding, removing or
// reordering entries changes which key an existing corpus input writes to.
const char* const kKeys[] = {GV::music,          GV::soundfx,        GV::vibration,   GV::language,
                             GV::autoPlay,       GV::levelPlay,      GV::xSpeed,      GV::gold,
                             GV::amountRollCard, GV::isFirstPlay,    GV::disposeSolider,
                             GV::activeUnlockSoldier, GV::activeTutorial, GV::soldierRollNext,
                             GV::haveRate,       GV::nextLevelID,    GV::difficultDegree,
                             GV::levelSetData,   GV::levelSpeed};

// Numbers near the ones the game uses, or anything.
int Number(ByteReader& in) {
    const std::uint8_t pick = in.Byte();
    // 200 of the 256 byte values give small numbers from -10 to 49: 0 gives -10, 59 gives 49 and
    // 60 wraps round to -10 again. The rest take a wide number cut down to an int, so huge and
    // negative values turn up too.
    if (pick < 200) return pick % 60 - 10;
    return static_cast<int>(in.Int64());
}

// A card string made of small numbers, so that the fuzzer reaches cards the design data knows.
std::string Card(ByteReader& in) {
    // Bytes 220 to 255 give free text. Any other byte gives five numbers joined by underscores,
    // such as "3_1_12_0_-4", which has the shape of a card even when its numbers are out of range.
    if (in.Byte() >= 220) return in.String(24);
    std::string card;
    for (int i = 0; i < 5; ++i) card += (i ? "_" : "") + std::to_string(Number(in));
    return card;
}

// The type is picked without regard to the key, so a key can hold a float, a string or an array
// where a reader wants an int. Later writes may put the same key into another store as well.
void WriteValue(SaveStores& save, const char* key, ByteReader& in) {
    switch (in.Byte() % 7) {
        case 0: save.prefs().SetInt(key, Number(in)); break;
        case 1: save.prefs().SetFloat(key, static_cast<float>(in.Real())); break;
        case 2: save.protectedPrefs().SetInt(key, Number(in)); break;
        case 3: save.protectedPrefs().SetFloat(key, static_cast<float>(in.Real())); break;
        case 4: save.protectedPrefs().SetString(key, in.String(32)); break;
        case 5: {
            // The length runs from 0 to 19, so empty and short arrays are covered too.
            std::vector<int> values(in.Byte() % 20);
            for (int& v : values) v = Number(in);
            save.arrays().SetIntArray(key, values);
            break;
        }
        default: {
            std::vector<std::string> cards(in.Byte() % 12);
            for (std::string& card : cards) card = Card(in);
            save.arrays().SetStringArray(key, cards);
            break;
        }
    }
}

}  // namespace

void FuzzSavedGame(std::span<const std::uint8_t> data) {
    // The stores and texts are built once and reused for every input in the process. DeleteAll
    // below clears what the previous input wrote; without it a failure could depend on the inputs
    // run before.
    static SaveStores save(ScratchFolder("game"), "fuzz key material");
    static const TextResources texts(std::filesystem::path(SQUADFORGE_ASSET_DIR) / "text");
    save.DeleteAll();
    ByteReader in(data);
    // At most 48 writes are made, fewer when the bytes run out. The key byte is read while the
    // arguments are evaluated, so it comes before the bytes WriteValue takes.
    for (int op = 0; op < 48 && !in.empty(); ++op) WriteValue(save, kKeys[in.Byte() % std::size(kKeys)], in);

    // Built as the scene builds it, then started (the first frame).
    const DesignData& design = Shipped().data;
    Engine engine;
    std::vector<GameObject*> templates;
    // There is one template for each kind in the design data. Their number is also the least
    // number of unlock flags expected further down.
    for (size_t kind = 0; kind < design.infoGeneralSoldier.dataCharacters.size(); ++kind) {
        GameObject* troop = engine.persistentScene().CreateTemplate("troop");
        troop->AddComponent<CharacterInfo>();
        templates.push_back(troop);
    }
    GameObject* holder = engine.persistentScene().CreateGameObject("GameController");
    // The holder stays inactive while the component is added and its fields are filled. It is
    // switched on only once the design tables, stores and texts are in place, so the controller
    // does not start with them unset.
    holder->SetActive(false);
    auto* controller = holder->AddComponent<GameController>();
    controller->troopPrefabs = templates;
    controller->scriptableInfoGeneralSoldier = &design.infoGeneralSoldier;
    controller->scriptableDataUpgradeSoldier = &design.dataUpgradeSoldier;
    controller->scriptableDataLevelCampaign = &design.dataLevelCampaign;
    controller->scriptableDataGoldRoll = &design.dataGoldRoll;
    controller->scriptableGoldWinLevel = &design.goldWinLevel;
    controller->scriptableDataProbabilityRollCard = &design.dataProbabilityRollCard;
    controller->stores = &save;
    controller->textResources = &texts;
    holder->SetActive(true);
    engine.StepFrames(1);

    Check(controller->Language() >= 0 && controller->Language() <= 2, "a language out of range");
    Check(controller->activeUnlockSoldier.size() >= templates.size(), "unlock flags shorter than the kinds");
    const auto& kinds = design.dataUpgradeSoldier.dataUpgradeSoldiers;
    for (const auto& card : controller->dataUserDisposeTroop.disposeSoliders) {
        Check(card->idSolider >= 0 && static_cast<size_t>(card->idSolider) < kinds.size(), "unknown kind loaded");
        // Levels count from 1, so a level equal to the number of upgrade entries is still valid:
        // with 5 entries, 1 to 5 pass while 0 and 6 fail.
        const size_t levels = kinds[static_cast<size_t>(card->idSolider)].dataCharacterUpgrade.size();
        Check(card->levelSolider >= 1 && static_cast<size_t>(card->levelSolider) <= levels, "unknown level loaded");
        // Both ends are allowed: -1 and 48 pass, -2 and 49 fail.
        Check(card->position >= -1 && card->position <= 48, "a cell off the grid loaded");
    }
    // Nothing is checked after these two calls. They have to get through whatever state the save
    // left behind, including the level it gave.
    controller->GenerateMap(controller->LevelPlay());
    controller->GenerateNewIdSoliderOnBag();
}

}  // namespace sf::fuzz

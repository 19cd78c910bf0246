/*
 * Reads four JSON files into one DesignData and collects faults along the way. Load opens each
 * file in turn and gives its root to a Read function, which walks the lists and builds a
 * JsonRecordReader per record, named so that a fault can be located. A faulty member does not end
 * the walk, so one run can report several. Partly filled data does not get out: Load returns the
 * records if the error list has not grown.
 */
#include "state/data/DesignDataLoader.h"

#include <string>

#include "platform/core/Json.h"
#include "state/data/JsonRecordReader.h"

namespace sf {
namespace {

// These four texts tell the designer which words are accepted, but the Parse functions passed
// beside them decide it. A new enum name needs both places changed.
constexpr const char* kColorNames = "Green, Blue, Violet or Yellow";
constexpr const char* kPriorityNames =
    "Nearest, LeastHealth, Ranged, Melee, RangedSpread, MeleeSpread, Spread, Priest, Random, MeleeInfantry, "
    "RangedInfantry, MeleeCavalry or RangedCavalry";
constexpr const char* kRoleNames = "Priest, Infantry, Cavalry or Machine";
constexpr const char* kRangeNames = "Ranged or Melee";

// Load judges success by the error list alone, so a step that gives nothing here must also have
// added its error.
std::optional<Json> ReadDataFile(const std::filesystem::path& assetRoot, const char* file,
                                 std::vector<DataError>& errors) {
    std::optional<std::string> text = JsonRecordReader::ReadAssetText(assetRoot, file, errors);
    if (!text) return std::nullopt;
    return JsonRecordReader::ParseObject(*text, file, errors);
}

// "kind 3 \"Archer\"", or "kind 3" while the name itself is faulty.
std::string KindName(std::size_t index, const Json& kind) {
    std::string record = "kind " + std::to_string(index);
    // find by key needs an object, and this runs before any reader has looked at the record.
    if (!kind.is_object()) return record;
    auto name = kind.find("name");
    if (name != kind.end() && name->is_string()) record += " \"" + name->get<std::string>() + "\"";
    return record;
}

// Appends to out, which the caller has already begun to fill; kindRecord is put before each
// preference's index to name it in errors.
void ReadPriorities(const Json& list, const std::string& kindRecord, DataCharacter& out,
                    std::vector<DataError>& errors) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        JsonRecordReader reader(list[i], DesignDataLoader::kSoldiersFile,
                                kindRecord + " preference " + std::to_string(i), errors);
        PriorityAttack preference;
        // Both members are read before either result is tested, so a bad type does not hide a bad
        // weight in the same preference.
        const bool hasType = reader.Enum("typePriorityAttack", preference.typePriorityAttack,
                                         ParseTypePriorityAttack, kPriorityNames);
        const bool hasWeight = reader.Float("probability", preference.probability);
        if (hasType && hasWeight) out.priorityAttacks.push_back(preference);
    }
}

// kind is the position in the file and names the records; out.ID is the number written in the file
// and goes into the rows. The two come from different sources, so one cannot stand in for the
// other.
void ReadLevelRows(const Json& list, std::size_t kind, DataUpgradeSoldier& out,
                   std::vector<DataError>& errors) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        JsonRecordReader reader(list[i], DesignDataLoader::kSoldiersFile,
                                "kind " + std::to_string(kind) + " level " + std::to_string(i + 1), errors);
        DataCharacterUpgrade row;
        row.id = out.ID;
        reader.Int("level", row.level);
        reader.Int("amount", row.amount);
        reader.Float("hp", row.hp);
        reader.Float("attack", row.attack);
        reader.Float("armor", row.armor);
        reader.Float("speedAttack", row.speedAttack);
        reader.Float("speedMove", row.speedMove);
        reader.Float("range", row.range);
        reader.Float("blastRadius", row.blastRadius);
        // Added even when a member was faulty, which keeps row i at list entry i; the third entry
        // stays row 2 and is reported as level 3.
        out.dataCharacterUpgrade.push_back(row);
    }
}

// Soldiers.json: {"soldiers": [kind...]}, each kind with its preferences and level rows.
void ReadSoldiers(const Json& root, DesignData& data, std::vector<DataError>& errors) {
    JsonRecordReader file(root, DesignDataLoader::kSoldiersFile, "", errors);
    const Json* kinds = file.Array("soldiers");
    if (!kinds) return;
    for (std::size_t k = 0; k < kinds->size(); ++k) {
        const Json& kind = (*kinds)[k];
        // Made first because both the reader and ReadPriorities put it into their error records.
        const std::string record = KindName(k, kind);
        JsonRecordReader reader(kind, DesignDataLoader::kSoldiersFile, record, errors);
        DataCharacter character;
        reader.Int("ID", character.ID);
        reader.String("name", character.name);
        reader.Int("LevelUnlock", character.LevelUnlock);
        reader.Enum("ColorSoldier", character.ColorSoldier, ParseColorSoldier, kColorNames);
        reader.String("info", character.info);
        if (const Json* preferences = reader.Array("priorityAttacks")) {
            ReadPriorities(*preferences, record, character, errors);
        }
        DataUpgradeSoldier upgrade;
        // Must follow the read of ID and precede ReadLevelRows, which copies it into each row.
        upgrade.ID = character.ID;
        if (const Json* levels = reader.Array("levels")) ReadLevelRows(*levels, k, upgrade, errors);
        // Both lists grow by one for each entry, faulty or not, so index k means the same kind in
        // both. Skipping one of the pushes would pair later kinds with another kind's levels.
        data.infoGeneralSoldier.dataCharacters.push_back(std::move(character));
        data.dataUpgradeSoldier.dataUpgradeSoldiers.push_back(std::move(upgrade));
    }
}

// SoldierTemplates.json: {"templates": [{"className", "role", "rangeAttack"}...]} in kind order.
void ReadTemplates(const Json& root, DesignData& data, std::vector<DataError>& errors) {
    JsonRecordReader file(root, DesignDataLoader::kSoldierTemplatesFile, "", errors);
    const Json* templates = file.Array("templates");
    if (!templates) return;
    for (std::size_t i = 0; i < templates->size(); ++i) {
        JsonRecordReader reader((*templates)[i], DesignDataLoader::kSoldierTemplatesFile,
                                "template " + std::to_string(i), errors);
        SoldierTemplateSetting setting;
        reader.String("className", setting.className);
        reader.Enum("role", setting.role, ParseRole, kRoleNames);
        reader.Enum("rangeAttack", setting.rangeAttack, ParseRangeAttack, kRangeNames);
        // No ID is read for a template; its place in the list ties it to a kind, so a faulty entry
        // is still added to hold that place.
        data.soldierTemplates.templates.push_back(std::move(setting));
    }
}

// Levels count from 1 and cards from 0, so the third card of the seventeenth level is reported as
// "level 17 card 2".
void ReadCards(const Json& list, const std::string& levelRecord, DataLevel& out,
               std::vector<DataError>& errors) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        JsonRecordReader reader(list[i], DesignDataLoader::kCampaignFile,
                                levelRecord + " card " + std::to_string(i), errors);
        DisposeSolider card;
        reader.Int("idDisposeSolider", card.idDisposeSolider);
        reader.Int("idSolider", card.idSolider);
        reader.Int("levelSolider", card.levelSolider);
        reader.Int("position", card.position);
        reader.Int("isLock", card.isLock);
        out.disposeSoliders.push_back(card);
    }
}

// DataAllLevel.json: the designers' import format, with the level fields it lacked added.
void ReadCampaign(const Json& root, DesignData& data, std::vector<DataError>& errors) {
    JsonRecordReader file(root, DesignDataLoader::kCampaignFile, "", errors);
    const Json* levels = file.Array("dataLevels");
    if (!levels) return;
    for (std::size_t i = 0; i < levels->size(); ++i) {
        // Taken from the position rather than from the level member, so the name is usable even
        // when that member is faulty.
        const std::string record = "level " + std::to_string(i + 1);
        JsonRecordReader reader((*levels)[i], DesignDataLoader::kCampaignFile, record, errors);
        DataLevel level;
        reader.Int("level", level.level);
        reader.Float("damageDecrease", level.damageDecrease);
        reader.Float("hpDecrease", level.hpDecrease);
        reader.Int("barrier", level.barrier);
        reader.Int("amountEnemy", level.amountEnemy);
        reader.Float("ratio", level.ratio);
        reader.Float("hpTower", level.hpTower);
        reader.Float("hpWatchTower", level.hpWatchTower);
        if (const Json* cards = reader.Array("disposeSoliders")) ReadCards(*cards, record, level, errors);
        data.dataLevelCampaign.dataAllLevel.dataLevels.push_back(std::move(level));
    }
}

// Entries are bare numbers, not objects, so there is no record reader for each; the error is put
// together by hand with the list's key as its field.
void ReadGoldList(JsonRecordReader& file, const char* key, std::vector<int>& out,
                  std::vector<DataError>& errors) {
    const Json* list = file.Array(key);
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        std::optional<int> value = JsonRecordReader::ToInt((*list)[i]);
        if (!value) {
            errors.push_back(
                {DesignDataLoader::kEconomyFile, "entry " + std::to_string(i), key,
                 std::string("must be a whole number, found ") + JsonRecordReader::TypeName((*list)[i])});
            // Leaving an entry out moves the later ones down a place, which would tie win gold to
            // the wrong level. No caller sees that, because the error just added makes Load return
            // nothing.
            continue;
        }
        out.push_back(*value);
    }
}

// Economy.json: roll prices, win gold and roll offers, tuned together.
void ReadEconomy(const Json& root, DesignData& data, std::vector<DataError>& errors) {
    JsonRecordReader file(root, DesignDataLoader::kEconomyFile, "", errors);
    ReadGoldList(file, "goldRollCard", data.dataGoldRoll.gold.gold, errors);
    ReadGoldList(file, "goldWinLevel", data.goldWinLevel.gold.gold, errors);
    // Read last, so that the early return on a missing list skips nothing else; the two gold lists
    // above are read independently of each other.
    const Json* offers = file.Array("probabilityRollCards");
    if (!offers) return;
    for (std::size_t i = 0; i < offers->size(); ++i) {
        JsonRecordReader reader((*offers)[i], DesignDataLoader::kEconomyFile, "offer " + std::to_string(i),
                                errors);
        ProbabilityRollCard offer;
        reader.Float("common", offer.common);
        reader.Float("rare", offer.rare);
        reader.Float("epic", offer.epic);
        reader.Float("legend", offer.legend);
        reader.Int("gold", offer.gold);
        data.dataProbabilityRollCard.probabilityRollCards.push_back(offer);
    }
}

}  // namespace

std::optional<DesignData> DesignDataLoader::Load(const std::filesystem::path& assetRoot,
                                                 std::vector<DataError>& errors) {
    // The caller's list may already hold faults, so growth is what counts, not emptiness: with 2
    // errors before and 2 after, the data is returned; with 3 after, it is not.
    const std::size_t before = errors.size();
    DesignData data;
    // Each file has its own test, so one that cannot be read does not keep the others from being
    // checked.
    if (auto json = ReadDataFile(assetRoot, kSoldiersFile, errors)) ReadSoldiers(*json, data, errors);
    if (auto json = ReadDataFile(assetRoot, kSoldierTemplatesFile, errors))
        ReadTemplates(*json, data, errors);
    if (auto json = ReadDataFile(assetRoot, kCampaignFile, errors)) ReadCampaign(*json, data, errors);
    if (auto json = ReadDataFile(assetRoot, kEconomyFile, errors)) ReadEconomy(*json, data, errors);
    if (errors.size() != before) return std::nullopt;
    return data;
}

}  // namespace sf

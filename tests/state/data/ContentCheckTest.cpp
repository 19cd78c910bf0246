/*
 * Runs ContentCheck over whole asset directories and compares the errors it reports. The shipped
 * assets must pass; then a table of cases puts one small fault at a time into a separate copy and
 * names the error that must come back. Each case goes through the same parameterized test: change
 * the copy, run the check, look for the expected error, then compare the total number of errors.
 * The total matters as much as the match, because a fault that sets off unplanned follow-on errors
 * fails its case too.
 */
#include "state/data/ContentCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/core/Json.h"
#include "support/AssetCopy.h"

namespace sf {
namespace {

namespace fs = std::filesystem;

// Puts a line break and an indent before each error, so the result can be streamed straight after
// a message. An empty list gives an empty string.
std::string Describe(const std::vector<DataError>& errors) {
    std::string text;
    for (const DataError& e : errors) text += "\n  " + e.ToString();
    return text;
}

TEST(ContentCheck, ShippedContentPasses) {
    // Reads the shipped directory in place; nothing here writes to it, unlike the broken cases,
    // which edit a copy.
    ContentReport report = ContentCheck::Run(SQUADFORGE_ASSET_DIR);
    EXPECT_TRUE(report.errors.empty()) << Describe(report.errors);
    // Searching backwards from position 0 can match at the very start or not at all, so this is a
    // prefix test. The rest of the summary is free to change with the content.
    EXPECT_EQ(report.summary.rfind("content ok: ", 0), 0u) << report.summary;
}

// One small fault in a copy of the shipped assets, and the one error it must produce.
struct BrokenCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold just
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    // Called with the root directory of the copy, before the check reads it.
    testing::AssetEdit mutate;
    // File and field must match exactly, and so must the record unless it ends in a blank.
    DataError expected;  // `problem` is a substring
    // The exact number of errors in the whole report, not a minimum. Cases that leave it out
    // expect their one fault to produce one error; a case whose fault touches several records has
    // to state its count.
    std::size_t errorCount = 1;
};

using testing::EditJson;
using testing::RemoveFile;
using testing::WriteText;

// Soldier kinds, level rows and campaign levels, reached the way the files nest them.
Json& Kind(Json& j, int kind) {
    // Kinds count from 0, like the array. The reference points into the document, so an assignment
    // through it changes what gets written back.
    return j["soldiers"][kind];
}
Json& Row(Json& j, int kind, int level) {
    // Levels count from 1 while the array counts from 0: Row(j, 3, 5) reaches
    // soldiers[3].levels[4], which the check reports as "kind 3 level 5".
    return j["soldiers"][kind]["levels"][level - 1];
}
Json& Level(Json& j, int level) {
    // Campaign levels count from 1 as well, so level 17 is dataLevels[16]. Passing 0 would index
    // before the start of the list.
    return j["dataLevels"][level - 1];
}
Json& Card(Json& j, int level, int card) {
    // Mixes both ways of counting: the level starts at 1 and the card at 0. Card(j, 30, 2) is the
    // third card of dataLevels[29], reported as "level 30 card 2".
    return j["dataLevels"][level - 1]["disposeSoliders"][card];
}
// Returns the number of the first matching level, counted from 1, so it can be passed on to Level.
// This lets a case ask for a kind of level instead of fixing a number that depends on the shipped
// campaign.
int FirstLevelWhere(const Json& j, const std::function<bool(const Json&)>& pick) {
    for (std::size_t i = 0; i < j["dataLevels"].size(); ++i) {
        if (pick(j["dataLevels"][i])) return static_cast<int>(i) + 1;
    }
    // Records a failure without stopping, which is why a usable level number still has to be
    // returned: the calling lambda goes on to edit that level.
    ADD_FAILURE() << "no campaign level fits the case";
    return 1;
}
// With no tower and no watch towers, the enemy army is all there is to fight. That is what makes
// an empty army an error on such a level.
bool IsPlain(const Json& l) {
    return l["hpTower"] == 0 && l["hpWatchTower"] == 0;
}
// Looks at the main tower alone; a level that has just watch towers does not count.
bool IsTower(const Json& l) {
    return l["hpTower"] > 0;
}

// Paths relative to the asset root. They serve twice, as the file a case edits and as the file
// name expected in the error, so they must be spelled the way the check reports them.
constexpr const char* kSoldiers = "data/Soldiers.json";
constexpr const char* kTemplates = "data/SoldierTemplates.json";
constexpr const char* kCampaign = "data/DataAllLevel.json";
constexpr const char* kEconomy = "data/Economy.json";
constexpr const char* kBonusDamage = "text/BonusDamageUser.json";
constexpr const char* kCounter = "text/BonusCounter.json";
constexpr const char* kGeneration = "text/DataMapGeneration.json";
constexpr const char* kAds = "text/jsonData.json";

// A complete single row whose values pass the check, with '%' holding the place of the level list.
// A case swaps in one bad piece, which keeps the rest of the row from adding errors.
const char* const kGenerationText =
    R"([{"LevelStart": 100, "Difficultdegree": 0.1, "Degreegrowth": 0.02, "Growthconstant": 1, "RandomLevel": "%"}])";
// Builds a generation file with the given level list and, if asked, one more piece of text
// swapped. The defaults for the second swap are equal, so leaving them out changes nothing.
// Generation("12,4x,77") gives a row whose RandomLevel is "12,4x,77" and whose other values stay
// as they were.
std::string Generation(const std::string& randomLevel, const std::string& from = "\"LevelStart\": 100",
                       const std::string& to = "\"LevelStart\": 100") {
    std::string text = kGenerationText;
    text.replace(text.find('%'), 1, randomLevel);
    // The searched piece must occur in the template letter for letter, blanks included. If it is
    // not found, find returns npos and replace throws std::out_of_range.
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Each entry holds a name, an edit and the expected file, record, field and part of the message.
// Many faults sit one step past a limit, so they pin the limit itself: cell 49 where the grid has
// 0..48, kind 14 where kinds run 0..13, card level 16 where rows run 1..15. The expected file is
// where the check reports the fault, which need not be the edited one. When adding a case, choose
// a value that breaks a single rule, or give the error count.
const BrokenCase kBrokenCases[] = {
    // Files, JSON and types.
    {"MissingDataFile", RemoveFile(kEconomy), {kEconomy, "", "", "missing file"}},
    {"MissingText", RemoveFile(kCounter), {kCounter, "", "", "missing file"}},
    {"BrokenJson", WriteText(kSoldiers, "{\"soldiers\": ["), {kSoldiers, "", "", "not valid JSON"}},
    {"TopLevelNotObject", WriteText(kCampaign, "[]"), {kCampaign, "", "", "must be an object"}},
    {"MissingKey",
     EditJson(kSoldiers, [](Json& j) { Row(j, 3, 5).erase("hp"); }),
     {kSoldiers, "kind 3 level 5", "hp", "missing"}},
    {"WrongType",
     EditJson(kSoldiers, [](Json& j) { Kind(j, 1)["LevelUnlock"] = "2"; }),
     {kSoldiers, "kind 1 \"Archer\"", "LevelUnlock", "must be a whole number, found string"}},
    {"FractionForWholeNumber",
     EditJson(kCampaign, [](Json& j) { Card(j, 17, 0)["position"] = 3.5; }),
     {kCampaign, "level 17 card 0", "position", "must be a whole number"}},
    {"NumberTooLargeForFloat",
     EditJson(kSoldiers, [](Json& j) { Row(j, 0, 2)["hp"] = 1e39; }),
     {kSoldiers, "kind 0 level 2", "hp", "out of range"}},
    {"UnknownColour",
     EditJson(kSoldiers, [](Json& j) { Kind(j, 2)["ColorSoldier"] = "Purple"; }),
     {kSoldiers, "kind 2 \"Spearman\"", "ColorSoldier", "unknown name \"Purple\""}},
    {"UnknownPreference",
     EditJson(kSoldiers, [](Json& j) { Kind(j, 1)["priorityAttacks"][0]["typePriorityAttack"] = "Closest"; }),
     {kSoldiers, "kind 1 \"Archer\" preference 0", "typePriorityAttack", "unknown name \"Closest\""}},
    {"UnknownRole",
     EditJson(kTemplates, [](Json& j) { j["templates"][4]["role"] = "Archer"; }),
     {kTemplates, "template 4", "role", "unknown name"}},
    {"GoldEntryNotNumber",
     EditJson(kEconomy, [](Json& j) { j["goldWinLevel"][4] = "900"; }),
     {kEconomy, "entry 4", "goldWinLevel", "must be a whole number"}},
    {"MissingOfferField",
     EditJson(kEconomy, [](Json& j) { j["probabilityRollCards"][2].erase("legend"); }),
     {kEconomy, "offer 2", "legend", "missing"}},

    // Tuning texts.
    {"CounterNotWhole",
     EditJson(kCounter, [](Json& j) { j[2]["Counter"] = "3-x"; }),
     {kCounter, "row 2", "Counter", "\"x\" is not a whole number"}},
    {"CounterEmpty",
     EditJson(kCounter, [](Json& j) { j[2]["Counter"] = ""; }),
     {kCounter, "row 2", "Counter", "empty"}},
    {"CounterThreeParts",
     EditJson(kCounter, [](Json& j) { j[2]["Counter"] = "3-1-2"; }),
     {kCounter, "row 2", "Counter", "must be KIND-COUNT"}},
    {"CounterTrailingComma",
     EditJson(kCounter, [](Json& j) { j[2]["Counter"] = "3-1,"; }),
     {kCounter, "row 2", "Counter", "piece \"\""}},
    {"CounterTargetTwice",
     EditJson(kCounter, [](Json& j) { j[2]["Counter"] = "3-1,3-2"; }),
     {kCounter, "row 2", "Counter", "listed twice"}},
    {"CounterIdNotWhole",
     EditJson(kCounter, [](Json& j) { j[5]["ID"] = "5"; }),
     {kCounter, "row 5", "ID", "must be a whole number"}},
    {"BonusDamageKeyMissing",
     EditJson(kBonusDamage, [](Json& j) { j[1].erase("Bonus Damage"); }),
     {kBonusDamage, "row 1", "Bonus Damage", "missing"}},
    {"BonusDamageNotArray",
     WriteText(kBonusDamage, R"({"Diff": 0.1, "Bonus Damage": 0.1})"),
     {kBonusDamage, "", "", "must be an array"}},
    {"RandomLevelNotWhole",
     WriteText(kGeneration, Generation("12,4x,77")),
     {kGeneration, "row 0", "RandomLevel", "\"4x\" is not a whole number"}},
    {"RandomLevelFraction",
     WriteText(kGeneration, Generation("12,40.5")),
     {kGeneration, "row 0", "RandomLevel", "\"40.5\""}},
    {"LevelStartWrongType",
     WriteText(kGeneration, Generation("90", "\"LevelStart\": 100", "\"LevelStart\": \"100\"")),
     {kGeneration, "row 0", "LevelStart", "must be a whole number"}},
    {"GenerationEmpty", WriteText(kGeneration, "[]"), {kGeneration, "", "", "holds no object"}},

    // Advertising configuration.
    {"AdsNotObject", WriteText(kAds, "[]"), {kAds, "", "", "must be an object"}},
    {"AdsMemberMissing",
     EditJson(kAds, [](Json& j) { j.erase("countries"); }),
     {kAds, "", "countries", "missing"}},
    {"AdsFirstTime", EditJson(kAds, [](Json& j) { j["firstTime"] = 2; }), {kAds, "", "firstTime", "0 or 1"}},
    {"AdsCountryMember",
     EditJson(kAds, [](Json& j) { j["countries"][0]["inter"] = 5; }),
     {kAds, "country 0", "inter", "must be a string"}},

    // Soldier kinds.
    {"StartingKindLocked",
     EditJson(kSoldiers, [](Json& j) { Kind(j, 0)["LevelUnlock"] = 3; }),
     {kSoldiers, "kind 0 \"Swordsman\"", "LevelUnlock", "starting soldier"}},
    {"UnlockBelowOne",
     EditJson(kSoldiers, [](Json& j) { Kind(j, 5)["LevelUnlock"] = 0; }),
     {kSoldiers, "kind 5 \"Lancer\"", "LevelUnlock", "levels start at 1"}},
    {"EmptyName",
     EditJson(kSoldiers, [](Json& j) { Kind(j, 4)["name"] = ""; }),
     {kSoldiers, "kind 4 \"\"", "name", "empty"}},
    {"NegativeWeight",
     EditJson(kSoldiers, [](Json& j) { Kind(j, 1)["priorityAttacks"][0]["probability"] = -5; }),
     {kSoldiers, "kind 1 \"Archer\" preference 0", "probability", "must not be negative"}},
    {"NoPositiveWeight",
     EditJson(kSoldiers,
              [](Json& j) {
                  // Every weight has to go to zero, since one positive weight would satisfy the
                  // rule. Zero is not negative, so the separate rule for negative weights stays
                  // quiet and one error remains.
                  for (Json& p : Kind(j, 6)["priorityAttacks"]) p["probability"] = 0;
              }),
     {kSoldiers, "kind 6 \"Catapult\"", "priorityAttacks", "positive weight"}},
    {"TooFewLevelRows",
     EditJson(kSoldiers,
              [](Json& j) {
                  // Rows are taken from the end, so the eight that stay are still numbered 1 to 8.
                  // Removing from the front would break the order of the rows as well and add
                  // errors.
                  Json& rows = Kind(j, 13)["levels"];
                  while (rows.size() > 8) rows.erase(rows.size() - 1);
              }),
     {kSoldiers, "kind 13 \"Archmage\"", "levels", "has 8 rows"}},
    {"RowsOutOfOrder",
     EditJson(kSoldiers, [](Json& j) { Row(j, 2, 3)["level"] = 4; }),
     {kSoldiers, "kind 2 level 3", "level", "in order"}},
    {"AmountWithoutFormation",
     EditJson(kSoldiers, [](Json& j) { Row(j, 0, 4)["amount"] = 4; }),
     {kSoldiers, "kind 0 level 4", "amount", "1, 3, 5, 7 or 9"}},
    {"AmountShrinks",
     EditJson(kSoldiers, [](Json& j) { Row(j, 0, 12)["amount"] = 7; }),
     {kSoldiers, "kind 0 level 12", "amount", "fewer than the 9"}},
    {"ZeroHp",
     EditJson(kSoldiers, [](Json& j) { Row(j, 5, 1)["hp"] = 0; }),
     {kSoldiers, "kind 5 level 1", "hp", "greater than 0"}},
    {"ZeroAttackCooldown",
     EditJson(kSoldiers, [](Json& j) { Row(j, 5, 2)["speedAttack"] = 0; }),
     {kSoldiers, "kind 5 level 2", "speedAttack", "greater than 0"}},
    {"NegativeSpeed",
     EditJson(kSoldiers, [](Json& j) { Row(j, 5, 3)["speedMove"] = -1; }),
     {kSoldiers, "kind 5 level 3", "speedMove", "greater than 0"}},
    {"NegativeAttack",
     EditJson(kSoldiers, [](Json& j) { Row(j, 7, 1)["attack"] = -1; }),
     {kSoldiers, "kind 7 level 1", "attack", "must not be negative"}},
    {"NegativeArmor",
     EditJson(kSoldiers, [](Json& j) { Row(j, 7, 2)["armor"] = -0.5; }),
     {kSoldiers, "kind 7 level 2", "armor", "must not be negative"}},
    {"NegativeRange",
     EditJson(kSoldiers, [](Json& j) { Row(j, 7, 3)["range"] = -2; }),
     {kSoldiers, "kind 7 level 3", "range", "must not be negative"}},
    {"MeleeWithRange",
     EditJson(kSoldiers, [](Json& j) { Row(j, 2, 1)["range"] = 0.3; }),
     {kSoldiers, "kind 2 level 1", "range", "melee template"}},
    {"MeleeTemplateOverARangedRow",
     EditJson(kTemplates,
              [](Json& j) {
                  // Both fields change together, so the template is melee throughout. The rows of
                  // kind 1 still carry a range, so the fault is reported against the soldiers file
                  // although the templates file was edited. The case expects 15 errors, and the
                  // one it names is for level 1.
                  j["templates"][1]["className"] = "MeleeTroop";
                  j["templates"][1]["rangeAttack"] = "Melee";
              }),
     {kSoldiers, "kind 1 level 1", "range", "melee template"},
     15},
    {"NegativeBlast",
     EditJson(kSoldiers, [](Json& j) { Row(j, 7, 4)["blastRadius"] = -1; }),
     {kSoldiers, "kind 7 level 4", "blastRadius", "must not be negative"}},
    {"TemplateMissing",
     EditJson(kTemplates, [](Json& j) { j["templates"].erase(13); }),
     {kTemplates, "", "templates", "13 templates for 14 soldier kinds"}},
    {"UnknownTroopClass",
     EditJson(kTemplates, [](Json& j) { j["templates"][6]["className"] = "Cannon"; }),
     {kTemplates, "template 6", "className", "unknown class \"Cannon\""}},
    {"CounterRowMissing",
     EditJson(kCounter, [](Json& j) { j.erase(13); }),
     {kCounter, "", "", "13 rows for 14 soldier kinds"}},
    {"CounterNamesNoKind",
     EditJson(kCounter, [](Json& j) { j[0]["Counter"] = "2-1,14-1"; }),
     {kCounter, "row 0", "Counter", "names kind 14"}},

    // Campaign levels.
    {"TooFewLevels",
     EditJson(kCampaign, [](Json& j) { j["dataLevels"].erase(99); }),
     {kCampaign, "", "dataLevels", "has 99 levels"},
     2 /* the generation list names record 99 too */},
    {"LevelNumbering",
     EditJson(kCampaign, [](Json& j) { Level(j, 17)["level"] = 18; }),
     {kCampaign, "level 17", "level", "in order"}},
    {"CardUnknownKind",
     EditJson(kCampaign, [](Json& j) { Card(j, 20, 1)["idSolider"] = 14; }),
     {kCampaign, "level 20 card 1", "idSolider", "no such soldier kind"}},
    {"CardLevelBeyondRows",
     EditJson(kCampaign, [](Json& j) { Card(j, 20, 1)["levelSolider"] = 16; }),
     {kCampaign, "level 20 card 1", "levelSolider", "has levels 1..15"}},
    {"CardLevelZero",
     EditJson(kCampaign, [](Json& j) { Card(j, 20, 1)["levelSolider"] = 0; }),
     {kCampaign, "level 20 card 1", "levelSolider", "has levels 1..15"}},
    {"CardOffGrid",
     EditJson(kCampaign, [](Json& j) { Card(j, 30, 0)["position"] = 49; }),
     {kCampaign, "level 30 card 0", "position", "cells 0..48"}},
    {"CardInBarrack",
     EditJson(kCampaign, [](Json& j) { Card(j, 30, 0)["position"] = -1; }),
     {kCampaign, "level 30 card 0", "position", "cells 0..48"}},
    {"TwoCardsOneCell",
     EditJson(kCampaign, [](Json& j) { Card(j, 30, 2)["position"] = Card(j, 30, 0)["position"]; }),
     {kCampaign, "level 30 card 2", "position", "already holds another card"}},
    {"LockNotFlag",
     EditJson(kCampaign, [](Json& j) { Card(j, 30, 0)["isLock"] = 2; }),
     {kCampaign, "level 30 card 0", "isLock", "0 or 1"}},
    {"ZeroHpFactor",
     EditJson(kCampaign, [](Json& j) { Level(j, 8)["hpDecrease"] = 0; }),
     {kCampaign, "level 8", "hpDecrease", "greater than 0"}},
    {"NegativeDamageFactor",
     EditJson(kCampaign, [](Json& j) { Level(j, 8)["damageDecrease"] = -1; }),
     {kCampaign, "level 8", "damageDecrease", "greater than 0"}},
    {"BarrierBeyondVariants",
     EditJson(kCampaign, [](Json& j) { Level(j, 12)["barrier"] = 4; }),
     {kCampaign, "level 12", "barrier", "1..3"}},
    {"NegativeDefenders",
     EditJson(kCampaign, [](Json& j) { Level(j, 12)["amountEnemy"] = -1; }),
     {kCampaign, "level 12", "amountEnemy", "must not be negative"}},
    {"NegativeTowerHp",
     EditJson(kCampaign, [](Json& j) { Level(j, 12)["hpTower"] = -5; }),
     {kCampaign, "level 12", "hpTower", "must not be negative"}},
    {"NegativeWatchTowerHp",
     EditJson(kCampaign, [](Json& j) { Level(j, 12)["hpWatchTower"] = -5; }),
     {kCampaign, "level 12", "hpWatchTower", "must not be negative"}},
    {"TowerWithoutRatio",
     EditJson(kCampaign, [](Json& j) { Level(j, 10)["ratio"] = 0; }),
     {kCampaign, "level 10", "ratio", "above 0"}},
    {"WatchTowersWithoutRatio",
     EditJson(kCampaign,
              [](Json& j) {
                  // The level is looked up when the case runs, so its number is not known when the
                  // table is written. The expected record is therefore just "level " with a
                  // trailing blank, which the test treats as a prefix.
                  const int n = FirstLevelWhere(j, [](const Json& l) { return l["hpWatchTower"] > 0; });
                  Level(j, n)["ratio"] = 0;
              }),
     {kCampaign, "level ", "ratio", "above 0"}},
    {"PlainLevelWithoutArmy",
     EditJson(kCampaign,
              [](Json& j) { Level(j, FirstLevelWhere(j, IsPlain))["disposeSoliders"] = Json::array(); }),
     {kCampaign, "level 1", "disposeSoliders", "needs an enemy army"}},
    {"TowerWithNobody",
     EditJson(kCampaign,
              [](Json& j) {
                  // The lookup is dynamic, but the expected record names level 10. If the first
                  // tower level in the shipped campaign moves, that text has to move with it.
                  Json& level = Level(j, FirstLevelWhere(j, IsTower));
                  // Cards and defenders both count as opponents, so both must go. With the cards
                  // removed but amountEnemy left above 0, the tower would still have somebody to
                  // defend it.
                  level["disposeSoliders"] = Json::array();
                  level["amountEnemy"] = 0;
              }),
     {kCampaign, "level 10", "disposeSoliders", "nobody to fight"}},

    // Economy.
    {"NoRollPrices",
     EditJson(kEconomy, [](Json& j) { j["goldRollCard"] = Json::array(); }),
     {kEconomy, "", "goldRollCard", "is empty"}},
    {"FreeRoll",
     EditJson(kEconomy, [](Json& j) { j["goldRollCard"][3] = 0; }),
     {kEconomy, "entry 3", "goldRollCard", "greater than 0"}},
    {"ShortWinGold",
     EditJson(kEconomy, [](Json& j) { j["goldWinLevel"].erase(98); }),
     {kEconomy, "", "goldWinLevel", "has 98 entries"}},
    {"NegativeWinGold",
     EditJson(kEconomy, [](Json& j) { j["goldWinLevel"][10] = -1; }),
     {kEconomy, "entry 10", "goldWinLevel", "must not be negative"}},
    {"NoOffers",
     EditJson(kEconomy, [](Json& j) { j["probabilityRollCards"] = Json::array(); }),
     {kEconomy, "", "probabilityRollCards", "is empty"}},
    {"ChancesShort",
     EditJson(kEconomy, [](Json& j) { j["probabilityRollCards"][1]["common"] = 59.9; }),
     {kEconomy, "offer 1", "", "add up to 99.9"}},
    {"NegativeChance",
     EditJson(kEconomy,
              [](Json& j) {
                  Json& offer = j["probabilityRollCards"][0];
                  offer["legend"] = -1;
                  // Makes up for the change to legend, so that the chances still reach their
                  // total. If legend stood at 1, setting it to -1 takes 2 away and this puts 2
                  // back. Otherwise the rule on the sum would report a second error and the count
                  // of one would not hold.
                  offer["common"] = offer["common"].get<double>() + 2;
              }),
     {kEconomy, "offer 0", "legend", "must not be negative"}},
    {"FreeOffer",
     EditJson(kEconomy, [](Json& j) { j["probabilityRollCards"][3]["gold"] = 0; }),
     {kEconomy, "offer 3", "gold", "greater than 0"}},
    {"OfferBeyondLevelRows",
     EditJson(kEconomy,
              [](Json& j) {
                  // The list is filled up with copies of offer 0, whose chances already add up, so
                  // the new entries bring no faults of their own. Sixteen offers end at index 15,
                  // and offer n gives cards of level n + 1: index 15 means level 16, one beyond
                  // the 15 level rows.
                  Json& offers = j["probabilityRollCards"];
                  while (offers.size() < 16) offers.push_back(offers[0]);
              }),
     {kEconomy, "offer 15", "", "gives level-16 cards"}},

    // Battle tuning and generation.
    {"DiffNotAscending",
     EditJson(kBonusDamage, [](Json& j) { j[3]["Diff"] = j[2]["Diff"]; }),
     {kBonusDamage, "row 3", "Diff", "must ascend"}},
    {"BonusTableEmpty", WriteText(kBonusDamage, "[]"), {kBonusDamage, "", "Diff", "empty"}},
    {"NegativeBonus",
     EditJson(kBonusDamage, [](Json& j) { j[0]["Bonus Damage"] = -0.1; }),
     {kBonusDamage, "row 0", "Bonus Damage", "must not be negative"}},
    {"RandomLevelBeyondCampaign",
     WriteText(kGeneration, Generation("12,100")),
     {kGeneration, "row 0", "RandomLevel", "index 100 names no campaign level"}},
    {"RandomLevelNegative",
     WriteText(kGeneration, Generation("-1,40")),
     {kGeneration, "row 0", "RandomLevel", "index -1"}},
    {"LevelStartTooLate",
     WriteText(kGeneration, Generation("90", "\"LevelStart\": 100", "\"LevelStart\": 102")),
     {kGeneration, "row 0", "LevelStart", "negative"}},
    {"NegativeGrowth",
     WriteText(kGeneration, Generation("90", "\"Degreegrowth\": 0.02", "\"Degreegrowth\": -0.02")),
     {kGeneration, "row 0", "Degreegrowth", "must not be negative"}},
    {"NegativeDifficulty",
     WriteText(kGeneration, Generation("90", "\"Difficultdegree\": 0.1", "\"Difficultdegree\": -0.1")),
     {kGeneration, "row 0", "Difficultdegree", "must not be negative"}},
};

// GoogleTest creates a new fixture object for each test, so each case starts from its own
// AssetCopy and no fault carries over into the next one.
class BrokenContent : public ::testing::TestWithParam<BrokenCase> {
protected:
    testing::AssetCopy assets_;
};

TEST_P(BrokenContent, ReportsTheFault) {
    const BrokenCase& c = GetParam();
    // The fault has to be in place before the check runs, because the check reads the files from
    // this directory.
    c.mutate(assets_.path());
    ContentReport report = ContentCheck::Run(assets_.path());
    const DataError& want = c.expected;
    bool found = false;
    // All errors are searched rather than just the first, so a case with several errors does not
    // depend on the order they are reported in. An expected "level " accepts "level 23", while
    // "level 10" accepts nothing but itself.
    for (const DataError& e : report.errors) {
        // A record ending in a blank is a prefix: the case picks its level at run time.
        const bool record = !want.record.empty() && want.record.back() == ' '
                                ? e.record.rfind(want.record, 0) == 0
                                : e.record == want.record;
        found = found || (e.file == want.file && record && e.field == want.field &&
                          e.problem.find(want.problem) != std::string::npos);
    }
    EXPECT_TRUE(found) << "wanted " << want.ToString() << "\ngot:" << Describe(report.errors);
    // Stays separate from the search above, so a failure shows whether the wanted error is missing
    // or extra ones came along. Both messages list what was reported.
    EXPECT_EQ(report.errors.size(), c.errorCount) << Describe(report.errors);
    // The summary is kept for content that passed; a report with errors must leave it empty.
    EXPECT_TRUE(report.summary.empty());
}

// Uses the case name in place of a running number, giving names such as
// Cases/BrokenContent.ReportsTheFault/MissingKey. A single case can then be picked with a test
// filter, and adding a case in the middle renames no others.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenContent, ::testing::ValuesIn(kBrokenCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& param) { return param.param.name; });

}  // namespace
}  // namespace sf

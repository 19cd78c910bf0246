/*
 * Checks the loaded design data and the three tuning tables for broken rules and records what it
 * finds as DataError entries. Validate builds a temporary Checker over its arguments and calls
 * Run, which takes the kinds, templates, campaign, economy and tuning tables in a fixed order and
 * hands back the shared errors_ list. A failed check does not stop the later ones, so one pass can
 * report problems in several files. For the same reason no check may assume that an earlier one
 * passed: lists that should be equally long are still bounded by their own sizes, or reached
 * through IsKind and RowCount.
 */
#include "state/data/DesignDataValidator.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "state/data/DesignDataLoader.h"
#include "state/data/TuningTextParser.h"

namespace sf {
namespace {

constexpr int kGridCells = 49;            // 7 x 7 deployment grid
constexpr std::size_t kMinLevelRows = 9;  // a squad's level-up reads the level-9 row
constexpr std::size_t kMinCampaignLevels = 100;
constexpr std::size_t kMinWinGold = 99;  // campaign levels 1..99 pay from the list
constexpr int kBarrierVariants = 3;      // barrier objects on the enemy side
constexpr int kMaxLevelStart = 101;      // the generation step must not be negative from level 101
// Chances are stored as float, so a correct set seldom adds up to exactly 100: 99.9f + 0.1f gives
// about 100.0000015. The tolerance absorbs that and still reports a sum such as 99.99.
constexpr float kChanceTolerance = 0.001f;
// CheckTemplates compares against these names, and its message spells them out again, so a new
// class has to be added in both places.
constexpr std::array<const char*, 4> kTroopClasses{"MeleeTroop", "RangedTroop", "Priest", "Wizard"};

// Shortest readable form for messages: 0.1, 99.9, 1e+39.
std::string Num(double value) {
    // %g keeps six significant digits, which hides float noise (0.1f prints as 0.1), and its
    // longest output, such as -1.23457e+308, fits well within 32 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Serves a single pass over one data set. It keeps references to the four inputs, so they must
// outlive it.
class Checker {
public:
    Checker(const DesignData& data, const BonusDamage& bonusDamage, const BonusCounter& bonusCounter,
            const DataMapGeneration& generation)
        : data_(data), bonusDamage_(bonusDamage), bonusCounter_(bonusCounter), generation_(generation) {}

    // The order of the calls is the order of the errors in the result. errors_ is a member, so a
    // plain return would copy it; the move leaves it unspecified, which is why a Checker is run
    // once.
    std::vector<DataError> Run() {
        CheckKinds();
        CheckTemplates();
        CheckCampaign();
        CheckEconomy();
        CheckBonusDamage();
        CheckCounters();
        CheckGeneration();
        return std::move(errors_);
    }

private:
    const std::vector<DataCharacter>& Kinds() const { return data_.infoGeneralSoldier.dataCharacters; }
    const std::vector<DataUpgradeSoldier>& Upgrades() const {
        return data_.dataUpgradeSoldier.dataUpgradeSoldiers;
    }
    int KindCount() const { return static_cast<int>(Kinds().size()); }
    // Ids in the data are signed, so both ends are tested. With 5 kinds 0..4 pass; with no kinds
    // every id is refused.
    bool IsKind(int kind) const { return kind >= 0 && kind < KindCount(); }

    // Level rows of a kind, or 0 when the kind has no level list.
    int RowCount(int kind) const {
        // A negative kind wraps to a huge unsigned number and fails the bound below, so -1 yields
        // 0 just like a kind beyond the list. Callers can therefore ask without testing IsKind
        // first.
        const auto k = static_cast<std::size_t>(kind);
        return k < Upgrades().size() ? static_cast<int>(Upgrades()[k].dataCharacterUpgrade.size()) : 0;
    }

    // Does no bounds check: k must be below Kinds().size(). Loops that run over Upgrades(), which
    // may be longer, build their record text from the number alone.
    std::string KindRecord(std::size_t k) const {
        return "kind " + std::to_string(k) + " \"" + Kinds()[k].name + "\"";
    }

    // An empty record marks a problem of a whole list, such as a wrong length, rather than of one
    // entry.
    void Add(const char* file, std::string record, const char* field, std::string problem) {
        errors_.push_back({file, std::move(record), field, std::move(problem)});
    }
    // The negated tests also catch NaN in records built in code.
    void RequirePositive(const char* file, const std::string& record, const char* field, double value) {
        // Integer fields come through here too; a 32-bit int converts to double exactly, so one
        // helper serves both.
        if (!(value > 0.0)) Add(file, record, field, "is " + Num(value) + "; must be greater than 0");
    }
    void RequireNonNegative(const char* file, const std::string& record, const char* field, double value) {
        if (!(value >= 0.0)) Add(file, record, field, "is " + Num(value) + "; must not be negative");
    }

    void CheckKinds() {
        const char* file = DesignDataLoader::kSoldiersFile;
        if (Kinds().empty()) {
            Add(file, "", "soldiers", "holds no soldier kind; kind 0 is the starting soldier");
            // The lines below read Kinds()[0], so an empty list has to leave here. The checks of
            // the other files still run.
            return;
        }
        if (Upgrades().size() != Kinds().size()) {
            Add(file, "", "levels",
                std::to_string(Upgrades().size()) + " level lists for " + std::to_string(Kinds().size()) +
                    " soldier kinds");
        }
        // Stricter than the general rule in CheckKind, which accepts any level from 1 up. A value
        // of 0 on kind 0 breaks both rules and gives two errors.
        if (Kinds()[0].LevelUnlock != 1) {
            Add(file, KindRecord(0), "LevelUnlock",
                "is " + std::to_string(Kinds()[0].LevelUnlock) +
                    "; kind 0 is the starting soldier and unlocks at 1");
        }
        for (std::size_t k = 0; k < Kinds().size(); ++k) {
            CheckKind(k);
            // With 6 kinds and 4 level lists, kinds 4 and 5 have no rows to check; the length
            // mismatch above already covers them.
            if (k < Upgrades().size()) CheckLevelRows(k);
        }
    }

    void CheckKind(std::size_t k) {
        const char* file = DesignDataLoader::kSoldiersFile;
        const DataCharacter& kind = Kinds()[k];
        if (kind.name.empty()) Add(file, KindRecord(k), "name", "is empty; cards show it");
        if (kind.LevelUnlock < 1) {
            Add(file, KindRecord(k), "LevelUnlock",
                "is " + std::to_string(kind.LevelUnlock) + "; levels start at 1");
        }
        // A weight of 0 is allowed but does not count as a usable preference. Weights {0, 2.5}
        // pass, {0, 0} and an empty list fail, and {-1, 2} gives just the error for the negative
        // weight.
        bool anyPositive = false;
        for (std::size_t i = 0; i < kind.priorityAttacks.size(); ++i) {
            const float weight = kind.priorityAttacks[i].probability;
            if (weight < 0.0f) {
                Add(file, KindRecord(k) + " preference " + std::to_string(i), "probability",
                    "is " + Num(weight) + "; weights must not be negative");
            }
            anyPositive = anyPositive || weight > 0.0f;
        }
        if (!anyPositive) {
            Add(file, KindRecord(k), "priorityAttacks",
                "needs at least one preference with a positive weight");
        }
    }

    // k must index both Kinds() and Upgrades(); CheckKinds guards the second before calling.
    void CheckLevelRows(std::size_t k) {
        const char* file = DesignDataLoader::kSoldiersFile;
        const std::vector<DataCharacterUpgrade>& rows = Upgrades()[k].dataCharacterUpgrade;
        if (rows.size() < kMinLevelRows) {
            Add(file, KindRecord(k), "levels",
                "has " + std::to_string(rows.size()) +
                    " rows; squads level up to 9, so at least 9 are needed");
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const DataCharacterUpgrade& row = rows[i];
            // Row i stands for level i + 1, so row 0 is reported as level 1. The row's own level
            // field must agree with that position.
            const std::string record = "kind " + std::to_string(k) + " level " + std::to_string(i + 1);
            if (row.level != static_cast<int>(i) + 1) {
                Add(file, record, "level",
                    "is " + std::to_string(row.level) + "; rows must hold levels 1, 2, 3 ... in order");
            }
            // A size without a formation gets this error alone; the comparison with the row before
            // is reached just for valid sizes. 5 after 5 passes and 3 after 5 fails. The earlier
            // row is used as it stands, so 3 after an invalid 4 is reported as a decrease as well.
            if (row.amount != 1 && row.amount != 3 && row.amount != 5 && row.amount != 7 && row.amount != 9) {
                Add(file, record, "amount",
                    "is " + std::to_string(row.amount) + "; squads have formations for 1, 3, 5, 7 or 9 only");
            } else if (i > 0 && row.amount < rows[i - 1].amount) {
                Add(file, record, "amount",
                    "is " + std::to_string(row.amount) + ", fewer than the " +
                        std::to_string(rows[i - 1].amount) +
                        " of the level before; a level-up cannot remove soldiers");
            }
            RequirePositive(file, record, "hp", row.hp);
            RequirePositive(file, record, "speedAttack", row.speedAttack);
            RequirePositive(file, record, "speedMove", row.speedMove);
            // Zero passes for these four. Range in particular has to be 0 on melee kinds, as the
            // last test of the loop demands.
            RequireNonNegative(file, record, "attack", row.attack);
            RequireNonNegative(file, record, "armor", row.armor);
            RequireNonNegative(file, record, "range", row.range);
            RequireNonNegative(file, record, "blastRadius", row.blastRadius);
            // Tests for above 0 rather than unequal to 0, so a negative range on a melee kind is
            // reported once, by the check above, and not twice.
            if (IsMeleeTemplate(k) && row.range > 0.0f) {
                Add(file, record, "range",
                    "is " + Num(row.range) + "; kind " + std::to_string(k) +
                        " has a melee template, whose reach comes from its body size, so it must be 0");
            }
        }
    }

    // Every rule keyed on "range > 0" treats a fighter as ranged; a melee one must not look so.
    bool IsMeleeTemplate(std::size_t k) const {
        const std::vector<SoldierTemplateSetting>& templates = data_.soldierTemplates.templates;
        // Templates are matched to kinds by index. A kind without a template counts as not melee,
        // which skips the range rule for it; CheckTemplates reports the differing lengths.
        return k < templates.size() && templates[k].rangeAttack == RangeAttack::Melee;
    }

    void CheckTemplates() {
        const char* file = DesignDataLoader::kSoldierTemplatesFile;
        const std::vector<SoldierTemplateSetting>& templates = data_.soldierTemplates.templates;
        if (templates.size() != Kinds().size()) {
            Add(file, "", "templates",
                std::to_string(templates.size()) + " templates for " + std::to_string(Kinds().size()) +
                    " soldier kinds");
        }
        // Runs over the templates' own length, so surplus templates still have their class names
        // checked.
        for (std::size_t i = 0; i < templates.size(); ++i) {
            bool known = false;
            // Compares text, not pointers, because className is a string. The match is exact, so
            // "priest" is unknown.
            for (const char* name : kTroopClasses) known = known || templates[i].className == name;
            if (!known) {
                Add(file, "template " + std::to_string(i), "className",
                    "unknown class \"" + templates[i].className +
                        "\" (expected MeleeTroop, RangedTroop, Priest or Wizard)");
            }
        }
    }

    void CheckCampaign() {
        const char* file = DesignDataLoader::kCampaignFile;
        const std::vector<DataLevel>& levels = data_.dataLevelCampaign.dataAllLevel.dataLevels;
        if (levels.size() < kMinCampaignLevels) {
            Add(file, "", "dataLevels",
                "has " + std::to_string(levels.size()) + " levels; the campaign needs at least 100");
        }
        // Gathered over the whole campaign so that missing defender stats are reported once and
        // not for each level with towers.
        bool anyDefence = false;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            CheckLevel(i, levels[i]);
            anyDefence = anyDefence || levels[i].hpTower > 0.0f || levels[i].hpWatchTower > 0.0f;
        }
        // RowCount gives 0 both when kind 1 has no level list and when its list is empty, so this
        // one test covers both. The error names the soldiers file, because that is where the row
        // is lacking.
        if (anyDefence && RowCount(1) < 1) {
            Add(DesignDataLoader::kSoldiersFile, "", "soldiers",
                "tower defenders fight with the stats of kind 1 at level 1, which does not exist");
        }
    }

    void CheckLevel(std::size_t index, const DataLevel& level) {
        const char* file = DesignDataLoader::kCampaignFile;
        const std::string record = "level " + std::to_string(index + 1);
        if (level.level != static_cast<int>(index) + 1) {
            Add(file, record, "level",
                "is " + std::to_string(level.level) + "; levels must be numbered 1, 2, 3 ... in order");
        }
        RequirePositive(file, record, "hpDecrease", level.hpDecrease);
        RequirePositive(file, record, "damageDecrease", level.damageDecrease);
        // Both ends are valid: 0 to 3 pass, while -1 and 4 are reported.
        if (level.barrier < 0 || level.barrier > kBarrierVariants) {
            Add(file, record, "barrier",
                "is " + std::to_string(level.barrier) + "; 0 for none or a barrier variant 1.." +
                    std::to_string(kBarrierVariants));
        }
        RequireNonNegative(file, record, "amountEnemy", level.amountEnemy);
        RequireNonNegative(file, record, "hpTower", level.hpTower);
        RequireNonNegative(file, record, "hpWatchTower", level.hpWatchTower);
        // Hit points of 0 mean the level has no such tower. The ratio and empty-army rules below
        // both build on these two flags.
        const bool tower = level.hpTower > 0.0f;
        const bool watchTowers = level.hpWatchTower > 0.0f;
        // Ratio matters just for tower defenders, so a level without towers may leave it at 0. The
        // test is negated so that NaN is reported too.
        if ((tower || watchTowers) && !(level.ratio > 0.0f)) {
            Add(file, record, "ratio",
                "is " + Num(level.ratio) + "; the defenders' stats need a factor above 0");
        }
        // An empty army is accepted when the towers supply the opponents. hpTower 500 with
        // amountEnemy 0 fails, the same tower with amountEnemy 5 passes, and a level with watch
        // towers alone passes whatever amountEnemy holds.
        if (level.disposeSoliders.empty()) {
            if (!tower && !watchTowers) {
                Add(file, record, "disposeSoliders", "is empty; a level without towers needs an enemy army");
            } else if (tower && level.amountEnemy <= 0) {
                Add(file, record, "disposeSoliders",
                    "is empty and the tower has no defenders; nobody to fight");
            }
        }
        CheckCards(record, level.disposeSoliders);
    }

    void CheckCards(const std::string& levelRecord, const std::vector<DisposeSolider>& cards) {
        const char* file = DesignDataLoader::kCampaignFile;
        // Cells taken so far on this level. The set is new for each call, so different levels may
        // use the same cell.
        std::set<int> cells;
        for (std::size_t i = 0; i < cards.size(); ++i) {
            const DisposeSolider& card = cards[i];
            const std::string record = levelRecord + " card " + std::to_string(i);
            // The level is looked at just for a known kind, since the limit depends on the kind.
            // An unknown id therefore gives one error here, not two.
            if (!IsKind(card.idSolider)) {
                Add(file, record, "idSolider",
                    "is " + std::to_string(card.idSolider) + "; no such soldier kind (0.." +
                        std::to_string(KindCount() - 1) + ")");
            } else if (static_cast<std::size_t>(card.idSolider) < Upgrades().size() &&
                       (card.levelSolider < 1 || card.levelSolider > RowCount(card.idSolider))) {
                // A kind without a level list is reported once, not once per card.
                Add(file, record, "levelSolider",
                    "is " + std::to_string(card.levelSolider) + "; kind " + std::to_string(card.idSolider) +
                        " has levels 1.." + std::to_string(RowCount(card.idSolider)));
            }
            // Positions outside the grid are never put in the set, so two cards on cell 60 give
            // two range errors and no duplicate. On a valid cell, insert reports false when the
            // cell is taken, and the later card gets the blame: three cards on cell 12 give two
            // errors.
            if (card.position < 0 || card.position >= kGridCells) {
                Add(file, record, "position",
                    "is " + std::to_string(card.position) + "; enemy cards stand on cells 0..48");
            } else if (!cells.insert(card.position).second) {
                Add(file, record, "position",
                    "cell " + std::to_string(card.position) + " already holds another card");
            }
            if (card.isLock != 0 && card.isLock != 1) {
                Add(file, record, "isLock", "is " + std::to_string(card.isLock) + "; must be 0 or 1");
            }
        }
    }

    void CheckEconomy() {
        const char* file = DesignDataLoader::kEconomyFile;
        const std::vector<int>& prices = data_.dataGoldRoll.gold.gold;
        if (prices.empty()) Add(file, "", "goldRollCard", "is empty; the first rolls are priced from it");
        for (std::size_t i = 0; i < prices.size(); ++i) {
            // A roll price of 0 is an error, whereas a win reward of 0 passes further down.
            RequirePositive(file, "entry " + std::to_string(i), "goldRollCard", prices[i]);
        }
        const std::vector<int>& win = data_.goldWinLevel.gold.gold;
        if (win.size() < kMinWinGold) {
            Add(file, "", "goldWinLevel",
                "has " + std::to_string(win.size()) + " entries; campaign levels 1..99 need at least 99");
        }
        // Covers entries beyond the required 99 as well, so a longer list is held to the same
        // rule.
        for (std::size_t i = 0; i < win.size(); ++i) {
            RequireNonNegative(file, "entry " + std::to_string(i), "goldWinLevel", win[i]);
        }
        CheckOffers();
    }

    void CheckOffers() {
        const char* file = DesignDataLoader::kEconomyFile;
        const std::vector<ProbabilityRollCard>& offers = data_.dataProbabilityRollCard.probabilityRollCards;
        if (offers.empty()) Add(file, "", "probabilityRollCards", "is empty; every roll uses offer 0");
        for (std::size_t i = 0; i < offers.size(); ++i) {
            const ProbabilityRollCard& offer = offers[i];
            const std::string record = "offer " + std::to_string(i);
            // Pairs each chance with its field name so that an error can point to the exact field.
            const std::array<std::pair<const char*, float>, 4> chances{{{"common", offer.common},
                                                                        {"rare", offer.rare},
                                                                        {"epic", offer.epic},
                                                                        {"legend", offer.legend}}};
            double sum = 0.0;
            for (const auto& [field, chance] : chances) {
                RequireNonNegative(file, record, field, chance);
                sum += chance;
            }
            // Chances are percentages: 60 + 25 + 10 + 4 gives 99 and is reported. 110 and -10 with
            // two zeros add up to 100, so just the negative chance is reported. A NaN chance makes
            // this comparison false, but RequireNonNegative has already reported it.
            if (std::fabs(sum - 100.0) > kChanceTolerance) {
                Add(file, record, "", "common + rare + epic + legend add up to " + Num(sum) + ", not 100");
            }
            RequirePositive(file, record, "gold", offer.gold);
            // Offer i gives a card of level i + 1 of any rollable kind.
            for (int k = 0; k < static_cast<int>(Upgrades().size()); ++k) {
                // Offer 3 gives level-4 cards, so a kind with 3 rows is too short for it. The loop
                // follows the level lists, so a kind that has no list at all is not reported again
                // here.
                if (RowCount(k) < static_cast<int>(i) + 1) {
                    Add(file, record, "",
                        "gives level-" + std::to_string(i + 1) + " cards but kind " + std::to_string(k) +
                            " has " + std::to_string(RowCount(k)) + " levels");
                    // One error per offer is enough. It names the first kind that falls short;
                    // later kinds may be short as well.
                    break;
                }
            }
        }
    }

    void CheckBonusDamage() {
        const char* file = TuningTextParser::kBonusDamageFile;
        // Thresholds and bonuses are two lists paired by row, so a differing length leaves rows
        // without a partner.
        if (bonusDamage_.diff.size() != bonusDamage_.damageBonus.size()) {
            Add(file, "", "Bonus Damage",
                std::to_string(bonusDamage_.damageBonus.size()) + " bonuses for " +
                    std::to_string(bonusDamage_.diff.size()) + " thresholds");
        }
        if (bonusDamage_.diff.empty())
            Add(file, "", "Diff", "the table is empty; the battle needs one row at least");
        // Starts at row 1 because row 0 has nothing to be compared with. Equal neighbours fail
        // too: 0, 10, 10, 20 reports row 2. The negated test also reports NaN.
        for (std::size_t i = 1; i < bonusDamage_.diff.size(); ++i) {
            if (!(bonusDamage_.diff[i] > bonusDamage_.diff[i - 1])) {
                Add(file, "row " + std::to_string(i), "Diff",
                    "is " + Num(bonusDamage_.diff[i]) + ", not above the " + Num(bonusDamage_.diff[i - 1]) +
                        " of the row before; thresholds must ascend");
            }
        }
        for (std::size_t i = 0; i < bonusDamage_.damageBonus.size(); ++i) {
            RequireNonNegative(file, "row " + std::to_string(i), "Bonus Damage", bonusDamage_.damageBonus[i]);
        }
    }

    void CheckCounters() {
        const char* file = TuningTextParser::kBonusCounterFile;
        const std::vector<DataCounter>& rows = bonusCounter_.bonusCounter;
        // One row is expected per soldier kind, whether or not the rows themselves are valid.
        if (rows.size() != Kinds().size()) {
            Add(file, "", "",
                std::to_string(rows.size()) + " rows for " + std::to_string(Kinds().size()) +
                    " soldier kinds");
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::string record = "row " + std::to_string(i);
            if (rows[i].dataCounter.empty()) Add(file, record, "Counter", "holds no KIND-COUNT pair");
            // The two tests on a pair are independent, so an unknown kind with a negative count
            // gives two errors. A count of 0 passes.
            for (const auto& [target, counter] : rows[i].dataCounter) {
                if (!IsKind(target)) {
                    Add(file, record, "Counter",
                        "names kind " + std::to_string(target) + ", which does not exist");
                }
                if (counter.counter < 0.0f) {
                    Add(file, record, "Counter",
                        "count for kind " + std::to_string(target) + " is negative; it would weaken or heal");
                }
            }
        }
    }

    void CheckGeneration() {
        const char* file = TuningTextParser::kDataMapGenerationFile;
        const std::size_t levels = data_.dataLevelCampaign.dataAllLevel.dataLevels.size();
        if (generation_.levelRandom.empty())
            Add(file, "row 0", "RandomLevel", "is empty; generated levels draw from it");
        // These are zero-based positions in the level list, not level numbers. With 100 levels,
        // 0..99 are valid, and 99 means the record numbered 100.
        for (int index : generation_.levelRandom) {
            if (index < 0 || static_cast<std::size_t>(index) >= levels) {
                // The cast to long makes the subtraction signed. Without it, an empty campaign
                // would print a huge unsigned number as the upper end.
                Add(file, "row 0", "RandomLevel",
                    "index " + std::to_string(index) + " names no campaign level record (0.." +
                        std::to_string(static_cast<long>(levels) - 1) + ")");
            }
        }
        // 101 itself passes; 102 is the first value reported.
        if (generation_.levelStart > kMaxLevelStart) {
            Add(file, "row 0", "LevelStart",
                "is " + std::to_string(generation_.levelStart) +
                    "; above 101 the step is negative on level 101");
        }
        // The factor of a generated level is 1 + difficulty; it must not shrink enemies.
        RequireNonNegative(file, "row 0", "Difficultdegree", generation_.difficultDegree);
        RequireNonNegative(file, "row 0", "Degreegrowth", generation_.degreeGrowth);
    }

    const DesignData& data_;
    const BonusDamage& bonusDamage_;
    const BonusCounter& bonusCounter_;
    const DataMapGeneration& generation_;
    std::vector<DataError> errors_;
};

}  // namespace

std::vector<DataError> DesignDataValidator::Validate(const DesignData& data, const BonusDamage& bonusDamage,
                                                     const BonusCounter& bonusCounter,
                                                     const DataMapGeneration& dataMapGeneration) {
    // The Checker lives just until the end of this statement, so its references to the arguments
    // stay valid throughout, and the result does not depend on it.
    return Checker(data, bonusDamage, bonusCounter, dataMapGeneration).Run();
}

}  // namespace sf

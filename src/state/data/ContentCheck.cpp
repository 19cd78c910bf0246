/*
 * Checks the game's content in one pass and gathers the faults in a single list instead of
 * stopping at the first. Run loads the design records, parses the three tuning texts and checks
 * the advertising configuration, then hands records and tables to the validator if they are
 * complete. The summary and the records are filled in at the end, provided the list is still
 * empty.
 */
#include "state/data/ContentCheck.h"

#include "platform/core/Json.h"
#include "state/data/DesignDataLoader.h"
#include "state/data/DesignDataValidator.h"
#include "state/data/JsonRecordReader.h"
#include "state/data/TuningTextParser.h"

namespace sf {
namespace {

// The built-in advertising configuration: what a fetched one would carry, all members present.
void CheckAdsConfig(const std::filesystem::path& assetRoot, std::vector<DataError>& errors) {
    const char* file = ContentCheck::kAdsConfigFile;
    std::optional<std::string> text = JsonRecordReader::ReadAssetText(assetRoot, file, errors);
    if (!text) return;
    std::optional<Json> json = JsonRecordReader::ParseObject(*text, file, errors);
    if (!json) return;
    JsonRecordReader reader(*json, file, "", errors);
    int value = 0;
    // The three reads share value, so the && matters: after a failed read the range test would
    // judge whatever an earlier read had left there.
    if (reader.Int("LevelAllowADS", value) && value < 0) reader.Fail("LevelAllowADS", "must not be negative");
    if (reader.Int("timeIntersitialDefault", value) && value < 0) {
        reader.Fail("timeIntersitialDefault", "must not be negative");
    }
    if (reader.Int("firstTime", value) && value != 0 && value != 1)
        reader.Fail("firstTime", "must be 0 or 1");
    const Json* countries = reader.Array("countries");
    if (!countries) return;
    for (std::size_t i = 0; i < countries->size(); ++i) {
        JsonRecordReader country((*countries)[i], file, "country " + std::to_string(i), errors);
        std::string member;
        // The strings are read for the checking alone; member is overwritten each time and then
        // dropped.
        for (const char* key : {"code", "banner", "inter", "reward", "native"}) country.String(key, member);
    }
}

}  // namespace

ContentReport ContentCheck::Run(const std::filesystem::path& assetRoot) {
    ContentReport report;
    std::vector<DataError>& errors = report.errors;
    std::optional<DesignData> data = DesignDataLoader::Load(assetRoot, errors);

    BonusDamage bonusDamage;
    BonusCounter bonusCounter;
    DataMapGeneration generation;
    // Generic in parser and out because each text fills a different table type. A text that could
    // not be read counts as failed without calling its parser.
    auto parse = [&](const char* file, auto parser, auto& out) {
        std::optional<std::string> text = JsonRecordReader::ReadAssetText(assetRoot, file, errors);
        return text && parser(*text, out, errors);
    };
    // All three are parsed whatever happens to the others, so every fault shows in one run.
    const bool damageOk =
        parse(TuningTextParser::kBonusDamageFile, TuningTextParser::ParseBonusDamage, bonusDamage);
    const bool counterOk =
        parse(TuningTextParser::kBonusCounterFile, TuningTextParser::ParseBonusCounter, bonusCounter);
    const bool generationOk =
        parse(TuningTextParser::kDataMapGenerationFile, TuningTextParser::ParseDataMapGeneration, generation);
    // Joined from stored results, since chaining the calls themselves with && would skip the later
    // parsers after one failure.
    const bool textsOk = damageOk && counterOk && generationOk;
    CheckAdsConfig(assetRoot, errors);

    // Content rules are only meaningful on complete records; load faults come first.
    if (data && textsOk) {
        std::vector<DataError> found =
            DesignDataValidator::Validate(*data, bonusDamage, bonusCounter, generation);
        // These follow anything CheckAdsConfig reported: an advertising fault is not part of
        // textsOk and so does not hold validation back, though it still withholds the summary and
        // records below.
        errors.insert(errors.end(), found.begin(), found.end());
    }
    if (errors.empty() && data) {
        report.summary =
            "content ok: " + std::to_string(data->infoGeneralSoldier.dataCharacters.size()) +
            " soldier kinds, " + std::to_string(data->dataLevelCampaign.dataAllLevel.dataLevels.size()) +
            " campaign levels, " + std::to_string(data->goldWinLevel.gold.gold.size()) +
            " win-gold entries, " +
            std::to_string(data->dataProbabilityRollCard.probabilityRollCards.size()) + " roll offers";
        // Has to come after the summary, which takes its counts from the lists that this move
        // empties.
        report.designData = std::move(data);
    }
    return report;
}

}  // namespace sf

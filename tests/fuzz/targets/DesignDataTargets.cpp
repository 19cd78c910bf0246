// The design data files, the tuning texts, the built-in advert configuration and the build settings.
#include <vector>

#include "fuzz/targets/FuzzInput.h"
#include "fuzz/targets/FuzzTargets.h"
#include "platform/core/Settings.h"
#include "scenes/FieldLayout.h"
#include "state/data/ContentCheck.h"
#include "state/data/DesignDataLoader.h"
#include "state/data/DesignDataValidator.h"
#include "state/data/TuningTextParser.h"

namespace sf::fuzz {

namespace {

void CheckNamed(const std::vector<DataError>& errors) {
    for (const DataError& error : errors) {
        Check(!error.file.empty() && !error.problem.empty(), "an error without file or problem: " + error.ToString());
    }
}

// One design file replaced by the input, the other three as shipped; what loads is then validated, as
// the game's content check does.
const AssetFolder& LoadDesignFile(const char* file, std::span<const std::uint8_t> data) {
    static const AssetFolder folder(AssetFolder::Start::ShippedCopy);
    folder.Write(file, data);
    std::vector<DataError> errors;
    std::optional<DesignData> design = DesignDataLoader::Load(folder.root(), errors);
    CheckNamed(errors);
    Check(design.has_value() == errors.empty(), "the loader's result and its errors disagree");
    if (!design) return folder;
    const ShippedContent& shipped = Shipped();
    CheckNamed(DesignDataValidator::Validate(*design, shipped.bonusDamage, shipped.bonusCounter, shipped.generation));
    return folder;
}

// A tuning text parsed from the input and validated against the shipped design data.
template <typename Table, typename Parse>
void ParseTuningText(std::span<const std::uint8_t> data, Parse parse, void (*use)(const Table&)) {
    Table table;
    std::vector<DataError> errors;
    const bool ok = parse(AsText(data), table, errors);
    CheckNamed(errors);
    Check(ok == errors.empty(), "the parser's result and its errors disagree");
    if (ok) use(table);
}

}  // namespace

void FuzzSoldiers(std::span<const std::uint8_t> data) {
    LoadDesignFile(DesignDataLoader::kSoldiersFile, data);
}

void FuzzSoldierTemplates(std::span<const std::uint8_t> data) {
    // The scene builder reads the same file for the weapons and body sizes.
    const AssetFolder& folder = LoadDesignFile(DesignDataLoader::kSoldierTemplatesFile, data);
    std::vector<DataError> errors;
    FieldLayoutLoader::LoadTemplateExtras(folder.root(), errors);
    CheckNamed(errors);
}

void FuzzCampaign(std::span<const std::uint8_t> data) {
    LoadDesignFile(DesignDataLoader::kCampaignFile, data);
}

void FuzzEconomy(std::span<const std::uint8_t> data) {
    LoadDesignFile(DesignDataLoader::kEconomyFile, data);
}

void FuzzBonusDamage(std::span<const std::uint8_t> data) {
    ParseTuningText<BonusDamage>(data, TuningTextParser::ParseBonusDamage, [](const BonusDamage& table) {
        const ShippedContent& s = Shipped();
        CheckNamed(DesignDataValidator::Validate(s.data, table, s.bonusCounter, s.generation));
    });
}

void FuzzBonusCounter(std::span<const std::uint8_t> data) {
    ParseTuningText<BonusCounter>(data, TuningTextParser::ParseBonusCounter, [](const BonusCounter& table) {
        const ShippedContent& s = Shipped();
        CheckNamed(DesignDataValidator::Validate(s.data, s.bonusDamage, table, s.generation));
    });
}

void FuzzMapGeneration(std::span<const std::uint8_t> data) {
    ParseTuningText<DataMapGeneration>(data, TuningTextParser::ParseDataMapGeneration,
                                       [](const DataMapGeneration& table) {
                                           const ShippedContent& s = Shipped();
                                           CheckNamed(DesignDataValidator::Validate(s.data, s.bonusDamage,
                                                                                    s.bonusCounter, table));
                                       });
}

// The content check over a folder holding only the advert configuration: the other files are
// reported missing and only this reader has work to do.
void FuzzAdsConfig(std::span<const std::uint8_t> data) {
    static const AssetFolder folder(AssetFolder::Start::Empty);
    folder.Write(ContentCheck::kAdsConfigFile, data);
    ContentReport report = ContentCheck::Run(folder.root());
    CheckNamed(report.errors);
    Check(!report.errors.empty() && !report.designData, "content without design files accepted");
}

void FuzzSettings(std::span<const std::uint8_t> data) {
    static const AssetFolder folder(AssetFolder::Start::Empty);
    folder.Write("settings.json", data);
    std::string error;
    std::optional<Settings> settings = Settings::Load(folder.root() / "settings.json", &error);
    if (!settings) {
        Check(!error.empty(), "settings refused without a reason");
        return;
    }
    std::vector<std::string> paths = {"save.protectedKey", "fonts.regular", "", ".", "a..b", "save."};
    // Every member two levels deep, by the dotted path that names it.
    for (const auto& [key, value] : settings->root().items()) {
        paths.push_back(key);
        if (!value.is_object()) continue;
        for (const auto& [inner, unused] : value.items()) paths.push_back(key + "." + inner);
    }
    for (const std::string& path : paths) {
        settings->Has(path);
        settings->GetString(path, "x");
        settings->GetInt(path, 1);
        settings->GetFloat(path, 1);
        settings->GetBool(path, true);
        settings->GetStringArray(path);
        settings->Find(path);
    }
}

}  // namespace sf::fuzz

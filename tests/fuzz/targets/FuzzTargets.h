#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sf::fuzz {

// The body of one fuzz target: feeds `data` to the reader of one input family. Bad input is the
// normal case and simply returns; a reader that breaks its own promise (refuses without saying why,
// accepts a value out of its range, does not read back what it wrote) raises FuzzFault.
using Entry = void (*)(std::span<const std::uint8_t> data);

struct Target {
    std::string_view name;  // also the corpus folder, tests/fuzz/corpus/<name>/
    Entry run;
};

class FuzzFault : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

inline void Check(bool holds, const std::string& promise) {
    if (!holds) throw FuzzFault(promise);
}

// Every target, in the order the report lists them.
std::span<const Target> Targets();
const Target* FindTarget(std::string_view name);

// Arrangement cards and the --army option.
void FuzzCard(std::span<const std::uint8_t> data);
void FuzzArmy(std::span<const std::uint8_t> data);
// The design data files, the tuning texts, the built-in advert configuration and the build settings.
void FuzzSoldiers(std::span<const std::uint8_t> data);
void FuzzSoldierTemplates(std::span<const std::uint8_t> data);
void FuzzCampaign(std::span<const std::uint8_t> data);
void FuzzEconomy(std::span<const std::uint8_t> data);
void FuzzBonusDamage(std::span<const std::uint8_t> data);
void FuzzBonusCounter(std::span<const std::uint8_t> data);
void FuzzMapGeneration(std::span<const std::uint8_t> data);
void FuzzAdsConfig(std::span<const std::uint8_t> data);
void FuzzSettings(std::span<const std::uint8_t> data);
// The remote configuration as fetched.
void FuzzRemoteConfig(std::span<const std::uint8_t> data);
// The scene data (and the interface file).
void FuzzField(std::span<const std::uint8_t> data);
void FuzzCamera(std::span<const std::uint8_t> data);
void FuzzModels(std::span<const std::uint8_t> data);
void FuzzLooks(std::span<const std::uint8_t> data);
void FuzzSound(std::span<const std::uint8_t> data);
void FuzzLanguage(std::span<const std::uint8_t> data);
void FuzzInterface(std::span<const std::uint8_t> data);
// Scripts.
void FuzzPlayScript(std::span<const std::uint8_t> data);
void FuzzInputScript(std::span<const std::uint8_t> data);
// Values read back from the save.
void FuzzPrefs(std::span<const std::uint8_t> data);
void FuzzProtectedPrefs(std::span<const std::uint8_t> data);
void FuzzSavedGame(std::span<const std::uint8_t> data);

}  // namespace sf::fuzz

/*
 * Maps target names to their entry functions through one constant table. A fuzz binary looks up
 * its own name with FindTarget at start-up and then calls the entry it got for each input; Targets
 * exposes the whole table in its written order.
 */
#include "fuzz/targets/FuzzTargets.h"

#include <array>

namespace sf::fuzz {

namespace {

constexpr std::array kTargets{
    Target{"card", FuzzCard},
    Target{"army", FuzzArmy},
    Target{"soldiers", FuzzSoldiers},
    Target{"soldier_templates", FuzzSoldierTemplates},
    Target{"campaign", FuzzCampaign},
    Target{"economy", FuzzEconomy},
    Target{"bonus_damage", FuzzBonusDamage},
    Target{"bonus_counter", FuzzBonusCounter},
    Target{"map_generation", FuzzMapGeneration},
    Target{"ads_config", FuzzAdsConfig},
    Target{"settings", FuzzSettings},
    Target{"remote_config", FuzzRemoteConfig},
    Target{"field", FuzzField},
    Target{"camera", FuzzCamera},
    Target{"models", FuzzModels},
    Target{"looks", FuzzLooks},
    Target{"sound", FuzzSound},
    Target{"language", FuzzLanguage},
    Target{"interface", FuzzInterface},
    Target{"play_script", FuzzPlayScript},
    Target{"input_script", FuzzInputScript},
    Target{"prefs", FuzzPrefs},
    Target{"protected_prefs", FuzzProtectedPrefs},
    Target{"saved_game", FuzzSavedGame},
};

}  // namespace

std::span<const Target> Targets() {
    return kTargets;
}

const Target* FindTarget(std::string_view name) {
    for (const Target& target : kTargets) {
        // Points into the constant table, so the result stays valid for the whole process.
        if (target.name == name) return &target;
    }
    // The libFuzzer entry takes null as an unknown name and exits with status 2.
    return nullptr;
}

}  // namespace sf::fuzz

#include "scenes/SoundLibrary.h"

#include <cmath>
#include <utility>

#include "platform/core/Json.h"
#include "presentation/SoundAndAudioManager.h"

namespace sf {

namespace {

using M = SoundAndAudioManager;

// Every role of the manager, named as in the file.
const std::pair<const char*, AudioClip M::*> kClips[] = {
    {"soliderDie", &M::soliderDie},
    {"upgradeSoliderComplete", &M::upgradeSoliderComplete},
    {"selectDisposeSolider", &M::selectDisposeSolider},
    {"disposeSoliderComplete", &M::disposeSoliderComplete},
    {"goldAdd", &M::goldAdd},
    {"clickBtn", &M::clickBtn},
    {"rollCard", &M::rollCard},
    {"unlockSoldier", &M::unlockSoldier},
    {"endGame", &M::endGame},
    {"loseGame", &M::loseGame},
    {"winGame", &M::winGame},
    {"towerBreak", &M::towerBreak},
    {"preBattle", &M::preBattle},
    {"battle", &M::battle},
    {"homeBG", &M::homeBG},
    {"campaignBG", &M::campaignBG},
    {"mysteriousBG", &M::mysteriousBG},
    {"shortBattle", &M::shortBattle},
};
const std::pair<const char*, std::vector<AudioClip> M::*> kLists[] = {
    {"soliderAttacks", &M::soliderAttacks},
    {"soliderUIAttack", &M::soliderUIAttack},
};

std::optional<float> Length(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    const float length = value.get<float>();
    if (!std::isfinite(length) || length <= 0) return std::nullopt;
    return length;
}

}  // namespace

std::optional<SoundLibrary> SoundLibrary::Load(const std::filesystem::path& assetRoot,
                                               std::vector<DataError>& errors) {
    std::string problem;
    std::optional<Json> root = ReadJsonFile(assetRoot / kFile, &problem);
    if (!root || !root->is_object()) {
        errors.push_back({kFile, "", "", root ? "must be a JSON object" : problem});
        return std::nullopt;
    }
    const size_t before = errors.size();
    SoundLibrary library;
    const Json clips = root->value("clips", Json::object());
    for (const auto& [role, member] : kClips) {
        std::optional<float> length = clips.contains(role) ? Length(clips[role]) : std::nullopt;
        if (!length) {
            errors.push_back({kFile, "clips", role, "needs a length in seconds above 0"});
            continue;
        }
        library.clips_[role] = AudioClip(role, *length);
    }
    for (const auto& [role, member] : kLists) {
        const Json lengths = root->value(role, Json::array());
        if (!lengths.is_array() || lengths.empty()) {
            errors.push_back({kFile, "", role, "needs a list of lengths in seconds"});
            continue;
        }
        auto& list = library.lists_[role];
        for (size_t i = 0; i < lengths.size(); ++i) {
            std::optional<float> length = Length(lengths[i]);
            if (!length) {
                errors.push_back(
                    {kFile, "entry " + std::to_string(i), role, "needs a length in seconds above 0"});
                continue;
            }
            list.emplace_back(role + std::to_string(i), *length);
        }
    }
    const Json hits = root->value("weaponHit", Json::object());
    if (!hits.is_object()) errors.push_back({kFile, "", "weaponHit", "must map weapon classes to lengths"});
    for (auto hit = hits.begin(); hits.is_object() && hit != hits.end(); ++hit) {
        std::optional<float> length = Length(hit.value());
        if (!length) {
            errors.push_back({kFile, "weaponHit", hit.key(), "needs a length in seconds above 0"});
            continue;
        }
        library.weaponHits_[hit.key()] = AudioClip("hit" + hit.key(), *length);
    }
    if (errors.size() != before) return std::nullopt;
    return library;
}

AudioClip SoundLibrary::WeaponHit(const std::string& weaponClass) const {
    auto found = weaponHits_.find(weaponClass);
    return found == weaponHits_.end() ? AudioClip{} : found->second;
}

void SoundLibrary::Apply(SoundAndAudioManager& manager) const {
    for (const auto& [role, member] : kClips) manager.*member = clips_.at(role);
    for (const auto& [role, member] : kLists) manager.*member = lists_.at(role);
}

}  // namespace sf

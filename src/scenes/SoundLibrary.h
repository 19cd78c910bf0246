#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "state/data/DataError.h"

namespace sf {

class SoundAndAudioManager;

// The sound manager's clips by role, as `data/Sound.json` describes them.
class SoundLibrary {
public:
    static constexpr const char* kFile = "data/Sound.json";

    // Nothing (and errors) when the file is unreadable or a role is missing or has no length.
    static std::optional<SoundLibrary> Load(const std::filesystem::path& assetRoot,
                                            std::vector<DataError>& errors);

    // Gives the manager every clip by its role.
    void Apply(SoundAndAudioManager& manager) const;
    // The clip a weapon of that class plays when it lands; an empty clip for a class without one.
    AudioClip WeaponHit(const std::string& weaponClass) const;

private:
    std::map<std::string, AudioClip> clips_;
    std::map<std::string, std::vector<AudioClip>> lists_;
    std::map<std::string, AudioClip> weaponHits_;
};

}  // namespace sf

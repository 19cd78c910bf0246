#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/synth/Recipe.h"
#include "state/data/DataError.h"

namespace sf {

class ClipCache;
class SoundAndAudioManager;

// The sound manager's clips by role, as `data/Sound.json` describes them: each clip's length and the
// recipe its sound is synthesised from.
class SoundLibrary {
public:
    static constexpr const char* kFile = "data/Sound.json";

    struct SynthesisReport {
        int clips = 0;
        int fromCache = 0;   // of those, read back from the sound cache
        double seconds = 0;  // wall-clock time the synthesis took
    };

    // Nothing (and errors) when the file is unreadable or a role is missing, has no length or a
    // broken recipe.
    static std::optional<SoundLibrary> Load(const std::filesystem::path& assetRoot,
                                            std::vector<DataError>& errors);

    // Synthesis running in the background, so start-up can go on meanwhile.
    class Synthesis {
    public:
        // Waits for the samples and gives them to the clips of `library` (the one started from, or a
        // move of it).
        SynthesisReport Finish(SoundLibrary& library);
        // Gives up without waiting: clips not begun are skipped, and the samples are never used.
        void Cancel();

    private:
        friend class SoundLibrary;
        struct Result {
            std::vector<std::string> names;
            std::vector<std::shared_ptr<const AudioSamples>> samples;
            int fromCache = 0;
        };
        std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
        std::future<Result> result_;
        std::chrono::steady_clock::time_point start_;
    };

    // Starts synthesising every clip on worker threads; the recipes are copied, so the library may
    // move or be read meanwhile. Only worth it with a sound device. `threads` 0 uses every core.
    // With a cache, clips kept there from an earlier run are read instead of rendered, and with
    // `cacheOnly` nothing else is done (what the cache lacks is left for a later synthesis). The
    // cache must outlive the synthesis. Clips that have their samples already are left out.
    Synthesis StartSynthesis(unsigned threads = 0, ClipCache* cache = nullptr, bool cacheOnly = false) const;
    // Fills every clip's samples, several clips at once, and returns when all are done. Call it (or
    // Finish) before Apply and before anything copies a clip: copies made earlier stay silent.
    SynthesisReport Synthesise(unsigned threads = 0);
    bool synthesised() const { return synthesised_; }

    // Gives the manager every clip by its role.
    void Apply(SoundAndAudioManager& manager) const;
    // The clip a weapon of that class plays when it lands; an empty clip for a class without one.
    AudioClip WeaponHit(const std::string& weaponClass) const;
    // Every clip: the roles, the list entries and the weapon hits.
    std::vector<AudioClip> AllClips() const;

private:
    // Works for a const library and a mutable one alike.
    template <typename Self, typename Visit>
    static void ForEachClip(Self& self, Visit&& visit);

    std::map<std::string, AudioClip> clips_;
    std::map<std::string, std::vector<AudioClip>> lists_;
    std::map<std::string, AudioClip> weaponHits_;
    std::map<std::string, synth::ClipRecipe> recipes_;  // by clip name
    bool synthesised_ = false;
};

}  // namespace sf

/*
 * Loads sound recipes from a JSON file, renders them to samples on a worker thread and hands the
 * finished clips to the sound manager. Load stores each clip with a name and length but no
 * samples, and its recipe under the same name. StartSynthesis copies the recipes still to be
 * rendered to the worker, and Finish waits for it and joins samples to clips by that name. Clips
 * are given out as copies, so Apply, AllClips and WeaponHit should come after Finish if their
 * clips are to carry samples.
 */
#include "scenes/SoundLibrary.h"

#include <chrono>
#include <cmath>
#include <utility>

#include "platform/audio/synth/RecipeReader.h"
#include "platform/audio/synth/Synthesiser.h"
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
// These roles are read from the top level of the file, while those above sit under "clips". A role
// added to either table becomes compulsory in the file.
const std::pair<const char*, std::vector<AudioClip> M::*> kLists[] = {
    {"soliderAttacks", &M::soliderAttacks},
    {"soliderUIAttack", &M::soliderUIAttack},
};

// The order of the tests matters, because looking up a key or converting the value is only valid
// once the type is known. Zero, negative and non-finite lengths are refused.
bool HasLength(const Json& entry) {
    if (!entry.is_object() || !entry.contains("length") || !entry["length"].is_number()) return false;
    const double length = entry["length"].get<double>();
    return std::isfinite(length) && length > 0;
}

// Reads one clip's recipe; a problem is reported as RECORD: FIELD.PATH within the clip.
class ClipReader {
public:
    ClipReader(const Json& instruments, std::vector<DataError>& errors)
        : reader_(instruments), errors_(errors) {}

    std::optional<synth::ClipRecipe> Read(const Json& entry, const std::string& record,
                                          const std::string& field) {
        if (!HasLength(entry)) {
            errors_.push_back({SoundLibrary::kFile, record, field, "needs a length in seconds above 0"});
            return std::nullopt;
        }
        std::optional<synth::ClipRecipe> recipe = reader_.Read(entry);
        if (!recipe) {
            // With an inner field "x", a problem in the clip "battle" is reported at "battle.x";
            // without one the clip's own field is used.
            const std::string path = reader_.field().empty() ? field : field + "." + reader_.field();
            errors_.push_back({SoundLibrary::kFile, record, path, reader_.problem()});
        }
        return recipe;
    }

private:
    synth::RecipeReader reader_;
    std::vector<DataError>& errors_;
};

}  // namespace

std::optional<SoundLibrary> SoundLibrary::Load(const std::filesystem::path& assetRoot,
                                               std::vector<DataError>& errors) {
    std::string problem;
    std::optional<Json> root = ReadJsonFile(assetRoot / kFile, &problem);
    if (!root || !root->is_object()) {
        errors.push_back({kFile, "", "", root ? "must be a JSON object" : problem});
        return std::nullopt;
    }
    // Errors the caller already had do not count against this file.
    const size_t before = errors.size();
    const Json instruments = root->value("instruments", Json::object());
    if (!instruments.is_object()) {
        errors.push_back({kFile, "", "instruments", "must map names to layer lists"});
    }
    // Checked once here, so a broken instrument is not reported again by every clip that plays it.
    synth::RecipeReader instrumentReader(instruments);
    // The object test is part of the condition because key() throws while iterating over a list.
    for (auto item = instruments.begin(); instruments.is_object() && item != instruments.end(); ++item) {
        if (!instrumentReader.CheckInstrument(item.key())) {
            errors.push_back({kFile, "instruments", instrumentReader.field(), instrumentReader.problem()});
        }
    }
    // Clips play instruments, so reading stops here when one of them is broken.
    if (errors.size() != before) return std::nullopt;
    ClipReader reader(instruments, errors);
    SoundLibrary library;
    // Reads one clip and files its recipe under `name`, the key by which StartSynthesis finds it
    // again. On failure the error is already reported and `out` is untouched.
    auto add = [&](const Json& entry, const std::string& record, const std::string& field, std::string name,
                   AudioClip* out) {
        std::optional<synth::ClipRecipe> recipe = reader.Read(entry, record, field);
        if (!recipe) return false;
        *out = AudioClip(name, static_cast<float>(recipe->length));
        // Must follow the line that builds the clip, since this one moves both the name and the
        // recipe away.
        library.recipes_[std::move(name)] = std::move(*recipe);
        return true;
    };
    const Json clips = root->value("clips", Json::object());
    for (const auto& [role, member] : kClips) {
        AudioClip clip;
        // A missing role is passed on as null, which fails the length check and is reported like a
        // bad clip.
        if (add(clips.is_object() && clips.contains(role) ? clips[role] : Json(), "clips", role, role,
                &clip)) {
            library.clips_[role] = clip;
        }
    }
    for (const auto& [role, member] : kLists) {
        const Json entries = root->value(role, Json::array());
        // A missing list defaults to an empty one and so is an error as well.
        if (!entries.is_array() || entries.empty()) {
            errors.push_back({kFile, "", role, "needs a list of clips"});
            continue;
        }
        auto& list = library.lists_[role];
        for (size_t i = 0; i < entries.size(); ++i) {
            AudioClip clip;
            // Entries are named by role and index, so the first is "soliderAttacks0".
            if (add(entries[i], "entry " + std::to_string(i), role, role + std::to_string(i), &clip)) {
                list.push_back(clip);
            }
        }
    }
    // Unlike the roles above, this object may be absent or empty; WeaponHit then answers with an
    // empty clip.
    const Json hits = root->value("weaponHit", Json::object());
    if (!hits.is_object()) errors.push_back({kFile, "", "weaponHit", "must map weapon classes to clips"});
    for (auto hit = hits.begin(); hits.is_object() && hit != hits.end(); ++hit) {
        AudioClip clip;
        if (add(hit.value(), "weaponHit", hit.key(), "hit" + hit.key(), &clip)) {
            library.weaponHits_[hit.key()] = clip;
        }
    }
    if (errors.size() != before) return std::nullopt;
    return library;
}

// Self is deduced as const or not, so the same walk serves StartSynthesis and AllClips, which only
// read, and Finish, which fills in samples.
template <typename Self, typename Visit>
void SoundLibrary::ForEachClip(Self& self, Visit&& visit) {
    for (auto& [role, clip] : self.clips_) visit(clip);
    for (auto& [role, list] : self.lists_) {
        for (auto& clip : list) visit(clip);
    }
    for (auto& [weapon, clip] : self.weaponHits_) visit(clip);
}

SoundLibrary::Synthesis SoundLibrary::StartSynthesis(unsigned threads, ClipCache* cache, bool cacheOnly) const {
    std::vector<std::string> names;
    std::vector<synth::ClipRecipe> recipes;
    ForEachClip(*this, [&](const AudioClip& clip) {
        auto recipe = recipes_.find(clip.name);
        // Clips that already have samples are skipped, so a later call renders only what is still
        // missing.
        if (recipe == recipes_.end() || clip.samples) return;
        names.push_back(clip.name);
        recipes.push_back(recipe->second);
    });
    Synthesis synthesis;
    synthesis.start_ = std::chrono::steady_clock::now();
    // The worker owns its names and recipes and shares the stop flag, so it does not touch the
    // library while running. `cache` is only borrowed and must live until the worker ends.
    synthesis.result_ = std::async(
        std::launch::async, [names = std::move(names), recipes = std::move(recipes), threads, cache,
                             stop = synthesis.stop_, cacheOnly]() mutable {
            // Collected inside the worker because the recipes have been moved into it; the
            // pointers are valid while it runs.
            std::vector<const synth::ClipRecipe*> pointers;
            for (const synth::ClipRecipe& recipe : recipes) pointers.push_back(&recipe);
            synth::RenderAllReport report;
            std::vector<std::shared_ptr<const AudioSamples>> samples =
                synth::RenderAll(pointers, threads, cache, &report, stop.get(), cacheOnly);
            return Synthesis::Result{std::move(names), std::move(samples), report.fromCache};
        });
    return synthesis;
}

SoundLibrary::SynthesisReport SoundLibrary::Synthesis::Finish(SoundLibrary& library) {
    if (!result_.valid()) return {};
    // Blocks until the worker is done and rethrows an exception it ended with.
    Result result = result_.get();
    std::map<std::string, std::shared_ptr<const AudioSamples>> byName;
    for (size_t i = 0; i < result.names.size(); ++i) {
        // names[i] and samples[i] belong together. An entry without samples is left out, so its
        // clip stays unfilled and a later StartSynthesis picks it up.
        if (result.samples[i]) byName[result.names[i]] = std::move(result.samples[i]);
    }
    int filled = 0;
    ForEachClip(library, [&](AudioClip& clip) {
        auto found = byName.find(clip.name);
        if (found == byName.end()) return;
        clip.samples = found->second;
        ++filled;
    });
    // Set even when some clips got no samples; the count in the report tells how many did.
    library.synthesised_ = true;
    // Measured from StartSynthesis to this point, so it includes time in which a finished worker
    // waited for this call.
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start_;
    return {filled, result.fromCache, took.count()};
}

void SoundLibrary::Synthesis::Cancel() {
    // Only raises the flag handed to RenderAll and does not wait. Finish can still be called to
    // collect what was rendered.
    stop_->store(true);
}

SoundLibrary::SynthesisReport SoundLibrary::Synthesise(unsigned threads) {
    // Starts the worker and waits for it at once, so the calling thread is blocked throughout.
    return StartSynthesis(threads).Finish(*this);
}

AudioClip SoundLibrary::WeaponHit(const std::string& weaponClass) const {
    auto found = weaponHits_.find(weaponClass);
    return found == weaponHits_.end() ? AudioClip{} : found->second;
}

std::vector<AudioClip> SoundLibrary::AllClips() const {
    std::vector<AudioClip> all;
    ForEachClip(*this, [&](const AudioClip& clip) { all.push_back(clip); });
    return all;
}

void SoundLibrary::Apply(SoundAndAudioManager& manager) const {
    // at() throws on a missing role, but Load returns a library only when each role in both tables
    // was read.
    for (const auto& [role, member] : kClips) manager.*member = clips_.at(role);
    for (const auto& [role, member] : kLists) manager.*member = lists_.at(role);
}

}  // namespace sf

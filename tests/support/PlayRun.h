#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "scenes/GameRuntime.h"
#include "state/GameplayVariables.h"
#include "support/BinaryRun.h"
#include "support/ScratchDir.h"

namespace sf::testing {

// A save to start a scripted run from: a new save (nothing saved), or the first-play state the game
// itself writes, with some keys changed. Each key goes where the game keeps it (plain, protected or
// an array), so `Set("LevelPlay", 30)` is read back by the game as level 30.
class SavePreset {
public:
    static SavePreset NewSave() { return SavePreset(false); }
    static SavePreset FirstPlay() { return SavePreset(true); }

    // Ints, floats, strings; arrays of ints or of strings for the array keys.
    SavePreset& Set(const std::string& key, Json value) {
        changes_[key] = std::move(value);
        return *this;
    }

    // Writes into `saveDir` (empty or new). The first-play state comes from the built game.
    void WriteTo(const std::filesystem::path& saveDir, const std::filesystem::path& scratch) const {
        if (!firstPlay_ && changes_.empty()) return;
        BinaryRun start = RunSquadforge({"sim", "--save-dir", saveDir.string(), "--frames", "1"}, kEnvironment,
                                        scratch);
        if (start.status != 0) throw std::runtime_error("the first-play save was not made: " + start.err);
        std::vector<std::string> errors;
        std::unique_ptr<SaveStores> stores = GameRuntime::OpenSave(SQUADFORGE_ASSET_DIR, saveDir, errors);
        if (!stores) throw std::runtime_error("the save did not open: " + (errors.empty() ? "" : errors[0]));
        for (const auto& [key, value] : changes_) Write(*stores, key, value);
    }

    // A clean locale (language 0 on a new save) and no display, as in CI.
    static constexpr const char* kEnvironment =
        "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u LC_ALL -u LC_MESSAGES -u LANGUAGE "
        "SDL_AUDIODRIVER=dummy LANG=C";

private:
    explicit SavePreset(bool firstPlay) : firstPlay_(firstPlay) {}

    static void Write(SaveStores& stores, const std::string& key, const Json& value) {
        namespace GV = GameplayVariables;
        if (value.is_array()) {
            if (!value.empty() && value[0].is_string()) {
                stores.arrays().SetStringArray(key, value.get<std::vector<std::string>>());
            } else {
                stores.arrays().SetIntArray(key, value.get<std::vector<int>>());
            }
            return;
        }
        const bool plain = key == GV::isFirstPlay || key == GV::haveRate || key == GV::levelSpeed;
        if (value.is_string()) {
            plain ? stores.prefs().SetString(key, value.get<std::string>())
                  : stores.protectedPrefs().SetString(key, value.get<std::string>());
        } else if (value.is_number_integer() || value.is_boolean()) {
            const int number = value.is_boolean() ? (value.get<bool>() ? 1 : -1) : value.get<int>();
            plain ? stores.prefs().SetInt(key, number) : stores.protectedPrefs().SetInt(key, number);
        } else {
            plain ? stores.prefs().SetFloat(key, value.get<float>())
                  : stores.protectedPrefs().SetFloat(key, value.get<float>());
        }
    }

    bool firstPlay_;
    std::map<std::string, Json> changes_;
};

// What one `play --headless` run left.
struct PlayRun {
    int status = -1;
    std::string out;
    std::string err;
    Json dump;  // the --dump file, parsed; null when none was written
};

// Runs `squadforge play --headless` with `script` on a save made from `preset`, in folders under
// `scratch` (the save in scratch/save). Paths inside the script are best made absolute with `scratch`.
inline PlayRun RunPlay(const Json& script, const SavePreset& preset, const std::filesystem::path& scratch,
                       std::vector<std::string> extraArgs = {}) {
    const auto save = scratch / "save";
    std::filesystem::create_directories(save);
    preset.WriteTo(save, scratch);
    const auto scriptFile = scratch / "script.json";
    const auto dumpFile = scratch / "dump.json";
    std::filesystem::remove(dumpFile);
    std::ofstream(scriptFile) << script.dump(2);
    std::vector<std::string> args = {"play",   "--headless", "--save-dir", save.string(),
                                     "--script", scriptFile.string(), "--dump", dumpFile.string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    BinaryRun run = RunSquadforge(args, SavePreset::kEnvironment, scratch);
    PlayRun result{run.status, run.out, run.err, Json()};
    if (std::filesystem::exists(dumpFile)) {
        std::optional<Json> dump = ParseJson(ReadWholeFile(dumpFile));
        if (dump) result.dump = std::move(*dump);
    }
    return result;
}

}  // namespace sf::testing

// The scene data: field layout, camera, figures, looks, sound recipes and the interface texts.
#include <vector>

#include "fuzz/targets/FuzzInput.h"
#include "fuzz/targets/FuzzTargets.h"
#include "scenes/CameraFileCheck.h"
#include "scenes/FieldLayout.h"
#include "scenes/FieldLooks.h"
#include "scenes/SoldierLooks.h"
#include "scenes/SoundLibrary.h"
#include "state/data/DesignDataLoader.h"
#include "state/data/LanguageDataLoader.h"

namespace sf::fuzz {

namespace {

// The shipped assets with one file replaced by the input.
const AssetFolder& FolderWith(const char* file, std::span<const std::uint8_t> data) {
    static const AssetFolder folder(AssetFolder::Start::ShippedCopy);
    folder.Write(file, data);
    return folder;
}

// A scene file reader keeps its promise: nothing exactly when it says why.
template <typename Loaded>
void CheckResult(const std::optional<Loaded>& loaded, const std::vector<DataError>& errors) {
    for (const DataError& error : errors) Check(!error.problem.empty(), "an error without a problem");
    Check(loaded.has_value() == errors.empty(), "the reader's result and its errors disagree");
}

}  // namespace

void FuzzField(std::span<const std::uint8_t> data) {
    const AssetFolder& folder = FolderWith(FieldLayoutLoader::kFieldFile, data);
    std::vector<DataError> errors;
    CheckResult(FieldLayoutLoader::Load(folder.root(), errors), errors);
}

void FuzzCamera(std::span<const std::uint8_t> data) {
    const AssetFolder& folder = FolderWith("data/Camera.json", data);
    std::vector<DataError> errors;
    const bool ok = CameraFileCheck::Run(folder.root(), errors);
    Check(ok == errors.empty(), "the camera check's result and its errors disagree");
}

void FuzzModels(std::span<const std::uint8_t> data) {
    const AssetFolder& folder = FolderWith(SoldierLooks::kFile, data);
    std::vector<DataError> errors;
    std::optional<SoldierLooks> looks = SoldierLooks::Load(folder.root(), errors);
    CheckResult(looks, errors);
    if (!looks) return;
    for (size_t kind = 0; kind < looks->kinds(); ++kind) {
        Check(looks->model(kind) != nullptr && looks->controller(kind) != nullptr, "a kind without a figure");
        looks->MainColor(kind);
    }
    Check(looks->defenderModel() != nullptr, "no defender figure");
}

void FuzzLooks(std::span<const std::uint8_t> data) {
    const AssetFolder& folder = FolderWith(FieldLooks::kFile, data);
    std::vector<DataError> errors;
    CheckResult(FieldLooks::Load(folder.root(), errors), errors);
}

// The recipes are read, not synthesised: a clip may last minutes by design.
void FuzzSound(std::span<const std::uint8_t> data) {
    const AssetFolder& folder = FolderWith(SoundLibrary::kFile, data);
    std::vector<DataError> errors;
    std::optional<SoundLibrary> library = SoundLibrary::Load(folder.root(), errors);
    CheckResult(library, errors);
    if (!library) return;
    for (const AudioClip& clip : library->AllClips()) Check(clip.length > 0, "a clip without a length");
    library->WeaponHit("WeaponTarget");
}

void FuzzLanguage(std::span<const std::uint8_t> data) {
    std::vector<DataError> errors;
    std::optional<ScriptableObjectLanguage> languages = LanguageDataLoader::Parse(AsText(data), errors);
    CheckResult(languages, errors);
    if (!languages) return;
    Check(languages->listLanguages.size() == LanguageDataLoader::kLanguageCount, "not three languages");
    for (const Language& language : languages->listLanguages) {
        for (const ContentLanguageField& field : LanguageDataLoader::Fields()) {
            const std::string& text = language.contentLanguages.*field.member;
            Check(text.find_first_not_of(" \t\r\n") != std::string::npos, std::string("blank text ") + field.key);
        }
    }
}

}  // namespace sf::fuzz

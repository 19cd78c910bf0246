// The scene data: field layout, camera, figures, looks, sound recipes and the interface texts.
#include <cmath>
#include <vector>

#include "fuzz/targets/FuzzInput.h"
#include "fuzz/targets/FuzzTargets.h"
#include "scenes/CameraFileCheck.h"
#include "scenes/FieldLayout.h"
#include "scenes/FieldLooks.h"
#include "scenes/InterfaceLayout.h"
#include "scenes/SoldierLooks.h"
#include "scenes/SoundLibrary.h"
#include "state/data/DesignDataLoader.h"
#include "state/data/LanguageDataLoader.h"

namespace sf::fuzz {

namespace {

// The shipped assets with one file replaced by the input.
const AssetFolder& FolderWith(const char* file, std::span<const std::uint8_t> data) {
    // The asset copy is made on the first call only. Later calls just rewrite the named file,
    // which keeps each run cheap, and they return the same folder, so the reference stays valid
    // between runs.
    static const AssetFolder folder(AssetFolder::Start::ShippedCopy);
    folder.Write(file, data);
    return folder;
}

// A scene file reader keeps its promise: nothing exactly when it says why.
template <typename Loaded>
void CheckResult(const std::optional<Loaded>& loaded, const std::vector<DataError>& errors) {
    for (const DataError& error : errors) Check(!error.problem.empty(), "an error without a problem");
    // This holds both ways: a value returned along with an error fails, and so does an empty
    // result with no error. Callers pass a fresh error list, so the entries come from this one
    // load.
    Check(loaded.has_value() == errors.empty(), "the reader's result and its errors disagree");
}

bool InUnit(const Color& c) {
    // Alpha is checked like the other channels. The test is written as a negated range because NaN
    // fails every comparison: it is rejected here, whereas `v < 0 || v > 1` would let it through.
    for (float v : {c.r, c.g, c.b, c.a})
        if (!(v >= 0 && v <= 1)) return false;
    return true;
}

// The comparisons already reject NaN, and isfinite is there to reject infinity.
bool Positive(const Vector2& size) {
    return size.x > 0 && size.y > 0 && std::isfinite(size.x) && std::isfinite(size.y);
}

}  // namespace

void FuzzField(std::span<const std::uint8_t> data) {
    const AssetFolder& folder = FolderWith(FieldLayoutLoader::kFieldFile, data);
    std::vector<DataError> errors;
    // CheckResult takes both arguments by reference and runs after Load has returned, so it sees
    // the errors that Load added.
    CheckResult(FieldLayoutLoader::Load(folder.root(), errors), errors);
}

void FuzzCamera(std::span<const std::uint8_t> data) {
    const AssetFolder& folder = FolderWith("data/Camera.json", data);
    std::vector<DataError> errors;
    // This check gives a plain bool instead of an optional, so CheckResult does not fit and the
    // same agreement is tested by hand.
    const bool ok = CameraFileCheck::Run(folder.root(), errors);
    Check(ok == errors.empty(), "the camera check's result and its errors disagree");
}

void FuzzModels(std::span<const std::uint8_t> data) {
    const AssetFolder& folder = FolderWith(SoldierLooks::kFile, data);
    std::vector<DataError> errors;
    std::optional<SoldierLooks> looks = SoldierLooks::Load(folder.root(), errors);
    CheckResult(looks, errors);
    // A refused file is a good outcome once CheckResult has passed. The checks below apply only to
    // files the loader accepted.
    if (!looks) return;
    for (size_t kind = 0; kind < looks->kinds(); ++kind) {
        Check(looks->model(kind) != nullptr && looks->controller(kind) != nullptr, "a kind without a figure");
        // The colour is not looked at; the call only has to cope with every kind an accepted file
        // can describe.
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
    // The result is dropped here too: the lookup by name has to work on any accepted library,
    // whatever recipes it holds.
    library->WeaponHit("WeaponTarget");
}

void FuzzLanguage(std::span<const std::uint8_t> data) {
    std::vector<DataError> errors;
    // The text is parsed straight from the input, so no asset folder is needed, and the same goes
    // for FuzzInterface.
    std::optional<ScriptableObjectLanguage> languages = LanguageDataLoader::Parse(AsText(data), errors);
    CheckResult(languages, errors);
    if (!languages) return;
    Check(languages->listLanguages.size() == LanguageDataLoader::kLanguageCount, "not three languages");
    for (const Language& language : languages->listLanguages) {
        for (const ContentLanguageField& field : LanguageDataLoader::Fields()) {
            // Each field carries a pointer to its member, so a text added to Fields() is checked
            // here without changing this loop.
            const std::string& text = language.contentLanguages.*field.member;
            // Text needs at least one character besides space, tab, carriage return and newline.
            // Both "" and " \n" give npos and fail.
            Check(text.find_first_not_of(" \t\r\n") != std::string::npos, std::string("blank text ") + field.key);
        }
    }
}

void FuzzInterface(std::span<const std::uint8_t> data) {
    std::vector<DataError> errors;
    std::optional<InterfaceLayout> layout = InterfaceLayoutLoader::Parse(std::string(AsText(data)), errors);
    CheckResult(layout, errors);
    if (!layout) return;
    Check(layout->amountLevelObj >= 1 && layout->timeAutoSpawn > 0, "a shell number out of range");
    // Equal corners pass, so a rectangle without width or height is accepted; only swapped corners
    // fail.
    Check(layout->coinBotLeft.x <= layout->coinTopRight.x && layout->coinBotLeft.y <= layout->coinTopRight.y,
          "the coin rectangle is upside down");
    for (const Color& c : layout->stateLevel) Check(InUnit(c), "a level-state colour out of range");
    const InterfaceLayout::Palette& p = layout->colors;
    // The palette is listed by hand, unlike stateLevel above, so a new colour is checked only once
    // it is added here. The two size lists below work the same way.
    for (const Color& c : {p.backdrop, p.panel, p.panelBorder, p.primary, p.primaryEdge, p.secondary,
                           p.secondaryEdge, p.danger, p.dangerEdge, p.disabled, p.gold, p.outline, p.text, p.bar})
        Check(InUnit(c), "a palette colour out of range");
    const InterfaceLayout::Sizes& s = layout->sizes;
    for (float v : {s.margin, s.topBarHeight, s.levelBox, s.levelBoxCurrent, s.levelGap, s.roundButton,
                    s.bottomBarHeight, s.avatar, s.battleButton})
        Check(v > 0 && std::isfinite(v), "a size not above 0");
    // Positive looks at both axes, so a size of 200 by 0 fails.
    for (const Vector2& v : {s.fightButton, s.sideButton, s.goldDisplay, s.counter, s.endPanel, s.pausePanel,
                             s.noticeBubble, s.adsAddButton})
        Check(Positive(v), "a size not above 0");
}

}  // namespace sf::fuzz

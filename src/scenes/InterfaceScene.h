#pragma once

#include <filesystem>

#include "scenes/InterfaceLayout.h"
#include "state/data/LanguageData.h"

namespace sf {

class LanguageManager;
class Manager;
class Scene;
class Transform;
class UIManager;

// Builds the game scene's interface: its canvas and event system, the shell (level strip, caption,
// bottom bar, gold display, the "+ N" button), the in-battle controls, the win, lose, pause and
// notice panels, the empty panels of screens still to come, and the language manager; then plugs
// the interface into the battle manager. Objects go under `parent` (the loader's staging root).
class InterfaceScene {
public:
    // The layout the next Build uses (kept for the rest of the run), once the start-up has checked
    // data/Interface.json with the rest of the content. Without it Build reads the file itself and,
    // when it is broken, logs the problems and builds with the defaults.
    static void SetLayout(InterfaceLayout layout);

    // `languages` are the interface texts the start-up checked; they must outlive the scene.
    static UIManager* Build(Scene& scene, Transform& parent, Manager& manager,
                            const std::filesystem::path& assetRoot,
                            const ScriptableObjectLanguage* languages);
};

}  // namespace sf

#pragma once

#include <filesystem>
#include <optional>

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
    // What the interface reads from the assets.
    struct Content {
        InterfaceLayout layout;
        ScriptableObjectLanguage languages;
    };

    // Checks data/Interface.json and data/Language.json; nothing (and a line per problem) when either
    // is broken.
    static std::optional<Content> LoadContent(const std::filesystem::path& assetRoot,
                                              std::vector<DataError>& errors);
    // The content the next Build uses (kept for the rest of the run). Without it Build loads the
    // files itself and, when they are broken, logs the problems and builds with the defaults.
    static void SetContent(Content content);

    static UIManager* Build(Scene& scene, Transform& parent, Manager& manager,
                            const std::filesystem::path& assetRoot);
};

}  // namespace sf

#pragma once

#include <memory>
#include <vector>

#include "platform/render/Bitmap.h"

namespace sf {

struct InterfaceBuild;

// Builds the army screens into the shell's placeholder panels: the barrack (its card list, Merge,
// Recall) and the roll panel (the reveal and the carousel of offers); gives the shell its card
// pictures and points its hooks at the new screens.
class ArmyScreensBuilder {
public:
    // The pictures the runtime made (a portrait per soldier kind, a frame per rarity colour); kept
    // for the game scenes built afterwards. Without them the cards show plain frames.
    static void SetCardPictures(std::vector<std::shared_ptr<const Bitmap>> portraits,
                                std::vector<std::shared_ptr<const Bitmap>> rarityFrames);

    // After the shell and its placeholder panels are built.
    static void Build(InterfaceBuild& build);
};

}  // namespace sf

#pragma once

#include <array>

#include "platform/engine/ComponentOf.h"
#include "platform/math/Color.h"

namespace sf {

class Image;
class Text;

enum class eStateLevelUI { None = 0, Playing = 1, Complete = 2 };

// One box of the level strip: the level's number on a tile tinted by its state.
class LevelChildUI : public ComponentOf<LevelChildUI> {
public:
    static constexpr float kPlayingScale = 1.25f;

    Image* lvImg = nullptr;
    Text* lvTxt = nullptr;
    enum eStateLevelUI eStateLevelUI = sf::eStateLevelUI::None;
    // Shown only on a won level, and only on the current one (the look's extras; may be null).
    GameObject* tickObj = nullptr;
    GameObject* glowObj = nullptr;
    GameObject* towerObj = nullptr;  // marks a level fought against a tower

    // Names its parts after its slot in the strip (lvTxt0, glowObj0, tickObj0, towerObj0), so a script
    // can tell the boxes apart.
    void NameForSlot(int slot);
    void SetLevelText(int lv);
    void SetTower(bool hasTower);
    // Stores the state and tints the tile with the state's colour.
    void SetState(enum eStateLevelUI state, const std::array<Color, 3>& stateLevel);

    void RemapReferences(const CloneMap& map) override;
};

}  // namespace sf

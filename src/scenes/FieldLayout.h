#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Vector3.h"
#include "state/data/DataError.h"

namespace sf {

// An axis-aligned box on the field.
struct FieldBox {
    Vector3 center;
    Vector3 size;
};

// The game scene's editor values: where everything stands on the battle field and the battle
// timings, read from data/Field.json.
struct FieldLayout {
    FieldBox ground;                              // walkable ground (size y unused)
    float cellSize = 1;                           // spacing of grid cells, world units
    Vector3 playerGrid;                           // world position of the player's grid root
    Vector3 enemySide;                            // world position of the parent of the enemy grid
    float enemyGridZ = -3;                        // enemy grid's local z on levels without a tower
    float enemyGridTowerZ = 1.89f;                // ... and on tower levels
    Vector3 flag;                                 // the reinforcement flag
    FieldBox obstacleStrip;                       // the strip rescanned when obstacles change
    std::vector<std::vector<FieldBox>> barriers;  // barrier variants 1, 2, 3: their blocks
    FieldBox tower;                               // center: the tower's local position under the field
    float towerRadius = 1;                        // the tower's body radius in the attackers' reach
    Vector3 watchTowerParent;
    std::vector<Vector3> watchTowerPlaces;        // local to the watch-tower parent
    Vector3 watchTowerSize;                       // a watch tower's blocking box
    float watchTowerRadius = 0.8f;                // its body radius in the attackers' reach
    Vector3 watchTowerDefender;                   // its defender's place, local to the watch tower
    std::string defenderWeapon = "WeaponTarget";  // weapon class of tower and watch-tower defenders
    float defenderSize = 0.3f;                    // a defender's body radius
    float defenderTimeAttack = 0.4f;              // from a defender's shot clip to the shot
    int defenderKind = 1;                         // defenders take this kind's level row...
    int defenderLevel = 1;                        // ... at this level,
    float defenderRange = 10;                     // with this reach (they never walk nor splash)
    Vector3 squadPickSize;                        // a squad's pick collider
    float distTroop = 0.35f;
    float unitRange = 1;
    float timeStart = 10;
    float timeEnd = 30;
    float timeSpace = 2;
};

// Per-kind template values beyond the design records, from data/SoldierTemplates.json.
struct SoldierTemplateExtra {
    float sizeCharacter = 0.5f;  // body radius
    float timeAttack = 0.5f;     // from the strike's start to the blow
    // Radius of the crowd body; below sizeCharacter, so two bodies pressed together are in reach.
    float agentRadius = 0.2f;
    std::string weapon;  // weapon class of ranged soldiers and wizards; empty for the others
};

class FieldLayoutLoader {
public:
    static constexpr const char* kFieldFile = "data/Field.json";
    static constexpr const char* kTemplatesFile = "data/SoldierTemplates.json";

    // Nothing (and every problem in `errors`) when the file is missing or a value is wrong.
    static std::optional<FieldLayout> Load(const std::filesystem::path& assetRoot,
                                           std::vector<DataError>& errors);
    // One entry per template record; keys that are absent keep their defaults.
    static std::vector<SoldierTemplateExtra> LoadTemplateExtras(const std::filesystem::path& assetRoot,
                                                                std::vector<DataError>& errors);
};

}  // namespace sf

#pragma once

#include "platform/math/Vector3.h"
#include "units/CharacterInfo.h"

namespace sf {

class Character;
class Manager;
class SquadController;
class Transform;

// Spawns squads and their soldiers from the pool and takes them off the field again. A soldier's
// numbers are finished here: its level row, scaled for its side and the level being played.
class SquadSpawner {
public:
    explicit SquadSpawner(Manager& manager) : m_(manager) {}

    SquadController* SpawnSquad(int id, Vector3 postion, int level, bool isPlayer1);
    Character* SpawnSolider(int id, int level, Transform* parent, Vector3 postition, bool isPLayer1);
    void RemoveSquadSolider(SquadController* squad, bool isRemoveComplete);
    // How a campaign soldier of `side` is scaled: an enemy by the level record being played and
    // the battle's difficulty, the player's by the advert replay factor.
    static StartScale CampaignScale(const Manager& manager, TypePlayer side);

private:
    Manager& m_;
};

}  // namespace sf

#pragma once

#include <memory>

#include "platform/engine/ComponentOf.h"
#include "platform/math/Vector3.h"

namespace sf {

class Collider;
class GroundUnit;
class Transform;
struct DisposeSolider;

// A card on the field: a squad of 1 ... 9 soldiers standing on a grid cell in a fixed formation.
// Spawners call OnStart right after Manager::SpawnSquad and then link the cell and the card.
class SquadController : public ComponentOf<SquadController> {
public:
    // Clears the cell link; the spawner sets it again.
    void OnStart();
    // After a merge: the card goes up one level (unless at the kind's bound), missing soldiers join
    // at the centre, and one frame later all stand at the new level's stats in formation.
    void IncreaseLevel();
    void SetPosition(Vector3 position);

    Transform* cacheTransform = nullptr;
    Collider* col = nullptr;             // pick collider; enabled for the player's squads only
    Transform* soliderParent = nullptr;  // soldiers stand under it; their positions are local to it
    GroundUnit* groundUnit = nullptr;    // the cell the squad stands on, or none
    // The squad's card. For the player it is the arrangement's own card object.
    std::shared_ptr<DisposeSolider> disposeSolider;

    void RemapReferences(const CloneMap& map) override;

protected:
    void Awake() override;

private:
    Coroutine CoroutineIncreaseLevel();
};

}  // namespace sf

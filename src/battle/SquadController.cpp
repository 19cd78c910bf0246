/*
 * Raises a squad by one level and keeps its card in step with it. The work is a coroutine in two
 * halves: the card's level and the added soldiers come first, then, a frame later, the stats, the
 * places and a replacement card. Kind and level are read from the card, so a squad without one is
 * left as it is.
 */
#include "battle/SquadController.h"

#include <vector>

#include "army/GroundUnit.h"
#include "battle/Formation.h"
#include "battle/Manager.h"
#include "battle/SquadSpawner.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "state/GameController.h"
#include "units/CharacterInfo.h"

namespace sf {

void SquadController::Awake() {
    cacheTransform = &transform();
}

void SquadController::OnStart() {
    groundUnit = nullptr;
}

void SquadController::SetPosition(Vector3 position) {
    transform().SetPosition(position);
}

void SquadController::IncreaseLevel() {
    StartCoroutine(CoroutineIncreaseLevel());
}

Coroutine SquadController::CoroutineIncreaseLevel() {
    GameController* controller = GameController::instance;
    Manager* manager = Manager::instance;
    if (!controller || !manager || !disposeSolider || !soliderParent) co_return;
    const int kind = disposeSolider->idSolider;
    const int level = disposeSolider->levelSolider;
    // The soldier amount in the kind's row 9 also serves as its highest level.
    if (level >= controller->GetDataSoldierUpgrade(kind, 9).amount) co_return;

    const int newLevel = level + 1;
    // Raised before the frame wait, so a call arriving in between counts up from the new level.
    disposeSolider->levelSolider = newLevel;
    const DataCharacterUpgrade& stats = controller->GetDataSoldierUpgrade(kind, newLevel);
    const int n = stats.amount;
    const int added = n - controller->GetDataSoldierUpgrade(kind, level).amount;
    for (int i = 0; i < added; ++i) manager->SpawnSolider(kind, newLevel, soliderParent, Vector3{}, true);

    co_await NextFrame{};

    const std::vector<Vector3> places = Formation::LevelUp(n, manager->distTroop);
    // Soldiers already there are restarted too, so the whole squad gets the new row; fewer than n
    // may stand here when a spawn returned nothing.
    for (int i = 0; i < n && i < soliderParent->childCount(); ++i) {
        Transform* soldier = soliderParent->GetChild(i);
        if (auto* info = soldier->gameObject().GetComponent<CharacterInfo>()) {
            info->OnStart(kind, stats, SquadSpawner::CampaignScale(*manager, info->TypePlayer));
        }
        if (static_cast<size_t>(i) < places.size()) soldier->localPosition = places[static_cast<size_t>(i)];
    }

    // A levelled card takes a fresh bag id and moves to its sorted place.
    auto card = std::make_shared<DisposeSolider>(controller->GenerateNewIdSoliderOnBag(), kind, newLevel,
                                                 disposeSolider->position, disposeSolider->isLock);
    // The old card must leave the arrangement before the pointer is replaced, because the removal
    // is given that card.
    controller->RemoveUserDisposeSolider(disposeSolider.get());
    disposeSolider = card;
    controller->AddUserDisposeSolider(card);
}

void SquadController::RemapReferences(const CloneMap& map) {
    cacheTransform = map.Map(cacheTransform);
    col = map.Map(col);
    soliderParent = map.Map(soliderParent);
    groundUnit = map.Map(groundUnit);
}

}  // namespace sf

/*
 * Searches a sphere around itself for soldiers and, when at least one is found, spawns a single
 * pooled explosion effect at its own position, however many were found.
 */
#include "units/Mine.h"

#include "units/BattleLink.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/physics/Physics.h"
#include "state/GameController.h"

namespace sf {

void Mine::SetData(float damage_, float radius_) {
    damage = damage_;
    radius = radius_;
}

void Mine::CheckCollision() {
    const int soldiers = GameController::instance != nullptr ? GameController::instance->layerSoldier : 0;
    const std::vector<Collider*> found = Physics::OverlapSphere(transform().position(), radius, soldiers);
    if (!found.empty()) Active(found);
}

void Mine::Active(const std::vector<Collider*>&) {
    if (explosion == nullptr) return;
    GameObject* effect = ObjectPool::Instance().Spawn(*explosion, BattleLink::FxParent());
    // The spawn only names the parent, so the effect is moved to the mine afterwards.
    effect->transform().SetPosition(transform().position());
}

}  // namespace sf

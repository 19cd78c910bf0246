#include "units/Priest.h"

#include "units/BattleLink.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"

namespace sf {

bool Priest::CanTarget(Character& unit) const {
    return unit.AsFighter() != nullptr;
}

void Priest::Attack() {
    Character::Attack();
    sf::CharacterInfo* info = CharacterInfo();
    if (info->IsDie) return;
    if (Target != nullptr && BattleLink::current != nullptr) {
        sf::CharacterInfo* target = Target->CharacterInfo();
        // Only soldiers change sides: a converted tower defender would stay filed with the enemy and
        // nobody would ever strike it, so the battle could never end.
        FightCharacter* soldier = Target->AsFighter();
        if (soldier != nullptr && !target->IsDie && target->TypePlayer != info->TypePlayer) {
            const auto side = static_cast<size_t>(info->TypePlayer);
            if (side < effectConversations.size() && effectConversations[side] != nullptr) {
                GameObject* effect = effectConversations[side];
                ObjectPool::Instance().Spawn(*effect, Target->transform().position(),
                                             effect->transform().localRotation);
            }
            Target->Target = nullptr;
            // Nor does it go on marching on its new side's defences.
            soldier->WatchTower = nullptr;
            soldier->Tower = nullptr;
            Target->RemoveFromList();
            BattleLink::Tell(&BattleLink::unitConverted, *Target, info->TypePlayer);
            target->SetTypeCharacter(info->TypePlayer);
            Target->AddToList();
            // A soldier still waiting behind its tower fights for its new side at once.
            if (target->StateCharacter == StateCharacter::Idle && BattleLink::IsFighting()) soldier->OnStart();
            Target = nullptr;
        } else if (soldier == nullptr) {
            Target = nullptr;  // picks a soldier on its next step
        }
    }
    SetState(StateCharacter::Move, false);
}

}  // namespace sf

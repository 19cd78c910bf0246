#include "units/Priest.h"

#include "battle/Manager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"

namespace sf {

void Priest::Attack() {
    Character::Attack();
    sf::CharacterInfo* info = CharacterInfo();
    if (info->IsDie) return;
    Manager* manager = Manager::instance;
    if (Target != nullptr && manager != nullptr) {
        sf::CharacterInfo* target = Target->CharacterInfo();
        if (!target->IsDie && target->TypePlayer != info->TypePlayer) {
            const auto side = static_cast<size_t>(info->TypePlayer);
            if (side < effectConversations.size() && effectConversations[side] != nullptr) {
                GameObject* effect = effectConversations[side];
                ObjectPool::Instance().Spawn(*effect, Target->transform().position(),
                                             effect->transform().localRotation);
            }
            Target->Target = nullptr;
            Target->RemoveFromList();
            const int toUser = info->TypePlayer == TypePlayer::Player1 ? 1 : -1;
            manager->SetAmountUserSolider(manager->AmountUserSolider() + toUser);
            manager->SetAmountEnemySolider(manager->AmountEnemySolider() - toUser);
            target->SetTypeCharacter(info->TypePlayer);
            Target->AddToList();
            Target = nullptr;
        }
    }
    SetState(StateCharacter::Move, false);
}

}  // namespace sf

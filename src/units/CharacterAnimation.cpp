#include "units/CharacterAnimation.h"

#include "platform/animation/Animator.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"

namespace sf {

sf::Animator* CharacterAnimation::Animator() {
    if (animator == nullptr) animator = GetComponentInChildren<sf::Animator>(true);
    return animator;
}

void CharacterAnimation::SetAnimState(sf::StateCharacter state) {
    sf::Animator* a = Animator();
    if (a == nullptr) return;
    switch (state) {
        case sf::StateCharacter::Idle:
            a->SetBool(Move_KeyAnim, false);
            a->SetBool(Win_KeyAnim, false);
            a->SetBool(Lose_KeyAnim, false);
            a->SetBool(Idle_KeyAnim, true);
            break;
        case sf::StateCharacter::Move:
            a->SetBool(Idle_KeyAnim, false);
            a->SetBool(Move_KeyAnim, true);
            break;
        case sf::StateCharacter::Attack:
            a->SetBool(Move_KeyAnim, false);
            a->SetTrigger(Attack_KeyAnim);
            break;
        case sf::StateCharacter::Win:
            a->SetBool(Move_KeyAnim, false);
            a->SetBool(Win_KeyAnim, true);
            break;
        case sf::StateCharacter::Lose:
            a->SetBool(Idle_KeyAnim, false);
            a->SetBool(Move_KeyAnim, false);
            a->SetBool(Lose_KeyAnim, true);
            break;
        case sf::StateCharacter::Skill1:
            a->SetTrigger(Skill1_KeyAnim);
            break;
        case sf::StateCharacter::Skill2:
            a->SetTrigger(Skill2_KeyAnim);
            break;
        case sf::StateCharacter::Skill3:
            a->SetTrigger(Skill3_KeyAnim);
            break;
        case sf::StateCharacter::Skill4:
            a->SetTrigger(Skill4_KeyAnim);
            break;
    }
}

void CharacterAnimation::ResetAnimation() {
    sf::Animator* a = Animator();
    if (a == nullptr) return;
    a->Play(Idle_KeyAnim, 0);
    SetAnimState(sf::StateCharacter::Idle);
}

void CharacterAnimation::OnStartFight() {
    SetAnimState(sf::StateCharacter::Move);
    if (sf::Animator* a = Animator()) a->SetBool(Idle_KeyAnim, false);
}

void CharacterAnimation::ResetKey() {
    sf::Animator* a = Animator();
    if (a == nullptr) return;
    a->SetBool(Idle_KeyAnim, false);
    a->SetBool(Win_KeyAnim, false);
    a->SetBool(Move_KeyAnim, false);
    a->SetBool(Lose_KeyAnim, false);
}

void CharacterAnimation::SetSpeedAnimation(float speed) {
    if (sf::Animator* a = Animator()) a->speed = speed;
}

void CharacterAnimation::RemapReferences(const CloneMap& map) {
    animator = map.Map(animator);
}

}  // namespace sf

/*
 * Takes a unit from the start of a fight through damage and death back to the object pool. Its
 * condition lives in CharacterInfo, and SetState passes it on to the animation when asked.
 * TakeDamage only lowers the hit points; Die is a separate call that takes the unit off its roster
 * and recycles it after two seconds.
 */
#include "units/Character.h"

#include "platform/animation/Animator.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/ObjectPool.h"
#include "platform/tween/TweenManager.h"
#include "units/CharacterAnimation.h"

namespace sf {

Character::Character() {
    RegisterMethod("Attack", &Character::Attack);
}

sf::CharacterAnimation* Character::FindCharacterAnimation() {
    characterAnimation = GetComponent<sf::CharacterAnimation>();
    return characterAnimation;
}

void Character::OnStart() {
    CharacterInfo()->IsDie = false;
    canAttack = true;
    SetTarget(true);
}

void Character::Attack() {
    attacked = 1;
}

void Character::Die() {
    // Set first, so TakeDamage ignores further blows while the body still lies there.
    CharacterInfo()->IsDie = true;
    RemoveFromList();
    SetState(sf::StateCharacter::Lose, true);
    // An inactive unit is left to the battle clean-up.
    if (gameObject().activeInHierarchy()) StartCoroutine(CoroutineDie());
}

Coroutine Character::CoroutineDie() {
    co_await WaitForSeconds{2.0f};
    ObjectPool::Instance().Recycle(gameObject());
}

void Character::TakeDamage(float damage) {
    sf::CharacterInfo* info = CharacterInfo();
    if (info->IsDie) return;
    // Armor 0 means no reduction and avoids dividing by zero. Damage 30 with armor 2 and block 0.2
    // costs 15 * 0.8 = 12.
    const float intake = info->Armor() == 0 ? damage : damage / info->Armor();
    info->SetCurHp(info->CurHp() - intake * (1 - info->BlockEffect()));
}

void Character::SetState(sf::StateCharacter stateCharacter, bool isSetAnimState) {
    CharacterInfo()->StateCharacter = stateCharacter;
    if (!isSetAnimState) return;
    if (sf::CharacterAnimation* animation = CharacterAnimation()) animation->SetAnimState(stateCharacter);
}

void Character::ResetCharacter() {
    CharacterInfo()->StateCharacter = sf::StateCharacter::Idle;
    if (sf::CharacterAnimation* animation = CharacterAnimation()) {
        if (sf::Animator* animator = animation->Animator())
            animator->Play(sf::CharacterAnimation::Idle_KeyAnim, 0);
    }
    // Also stops a waiting CoroutineDie, which would otherwise recycle the unit later.
    StopAllCoroutines();
    CancelInvoke();
    if (TweenManager::Exists()) TweenManager::Instance().KillTweensOf(transform());
}

bool Character::IsLiveEnemyOf(sf::TypePlayer side) {
    const sf::CharacterInfo* info = CharacterInfo();
    return !info->IsDie && info->TypePlayer != side && inRoster && gameObject().activeInHierarchy();
}

void Character::RemapReferences(const CloneMap& map) {
    characterInfo = map.Map(characterInfo);
    characterAnimation = map.Map(characterAnimation);
    Target = map.Map(Target);
}

}  // namespace sf

/*
 * Turns a unit's state into parameters of its animator. SetAnimState is the centre: it finds the
 * animator, gets the parameter indices from KeysOf and sets the bools or fires the trigger for the
 * state. The indices are cached, so frequent state changes need no lookup by name. Without an
 * animator the state and speed calls do nothing.
 */
#include "units/CharacterAnimation.h"

#include "platform/animation/Animator.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"

namespace sf {

// Kept once found; while there is none, each call searches the children again.
sf::Animator* CharacterAnimation::Animator() {
    if (animator == nullptr) animator = GetComponentInChildren<sf::Animator>(true);
    return animator;
}

// The cache holds for one animator and one controller stamp. After a change of either, old indices
// could address the wrong parameters, so all of them are looked up again.
const CharacterAnimation::Keys& CharacterAnimation::KeysOf(sf::Animator& a) {
    Keys& k = keys_.value;
    if (k.animator == &a && k.stamp == a.controllerStamp()) return k;
    k.animator = &a;
    k.stamp = a.controllerStamp();
    k.idle = a.ParameterIndex(Idle_KeyAnim);
    k.move = a.ParameterIndex(Move_KeyAnim);
    k.attack = a.ParameterIndex(Attack_KeyAnim);
    k.win = a.ParameterIndex(Win_KeyAnim);
    k.lose = a.ParameterIndex(Lose_KeyAnim);
    const char* skills[] = {Skill1_KeyAnim, Skill2_KeyAnim, Skill3_KeyAnim, Skill4_KeyAnim};
    for (int i = 0; i < 4; ++i) k.skills[i] = a.ParameterIndex(skills[i]);
    return k;
}

// A name the controller lacks goes by name, so the warning says which.
void CharacterAnimation::SetBool(sf::Animator& a, int index, const char* name, bool value) {
    // A negative index marks a parameter the controller does not have.
    if (index >= 0) {
        a.SetBool(index, value);
    } else {
        a.SetBool(name, value);
    }
}

void CharacterAnimation::SetTrigger(sf::Animator& a, int index, const char* name) {
    if (index >= 0) {
        a.SetTrigger(index);
    } else {
        a.SetTrigger(name);
    }
}

void CharacterAnimation::SetAnimState(sf::StateCharacter state) {
    sf::Animator* a = Animator();
    if (a == nullptr) return;
    const Keys& k = KeysOf(*a);
    switch (state) {
        // Clears win and lose too, so a reused unit does not keep its last ending; Move leaves
        // those two alone.
        case sf::StateCharacter::Idle:
            SetBool(*a, k.move, Move_KeyAnim, false);
            SetBool(*a, k.win, Win_KeyAnim, false);
            SetBool(*a, k.lose, Lose_KeyAnim, false);
            SetBool(*a, k.idle, Idle_KeyAnim, true);
            break;
        case sf::StateCharacter::Move:
            SetBool(*a, k.idle, Idle_KeyAnim, false);
            SetBool(*a, k.move, Move_KeyAnim, true);
            break;
        // Attack and the skills are triggers, so no later state has to switch them off.
        case sf::StateCharacter::Attack:
            SetBool(*a, k.move, Move_KeyAnim, false);
            SetTrigger(*a, k.attack, Attack_KeyAnim);
            break;
        case sf::StateCharacter::Win:
            SetBool(*a, k.move, Move_KeyAnim, false);
            SetBool(*a, k.win, Win_KeyAnim, true);
            break;
        case sf::StateCharacter::Lose:
            SetBool(*a, k.idle, Idle_KeyAnim, false);
            SetBool(*a, k.move, Move_KeyAnim, false);
            SetBool(*a, k.lose, Lose_KeyAnim, true);
            break;
        case sf::StateCharacter::Skill1:
            SetTrigger(*a, k.skills[0], Skill1_KeyAnim);
            break;
        case sf::StateCharacter::Skill2:
            SetTrigger(*a, k.skills[1], Skill2_KeyAnim);
            break;
        case sf::StateCharacter::Skill3:
            SetTrigger(*a, k.skills[2], Skill3_KeyAnim);
            break;
        case sf::StateCharacter::Skill4:
            SetTrigger(*a, k.skills[3], Skill4_KeyAnim);
            break;
    }
}

// Plays the idle state directly, then sets the bools to match, since leftover ones could lead the
// controller away again.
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

// Clears the four bools only; triggers already fired are left as they are.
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

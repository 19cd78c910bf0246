#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/math/Vector3.h"
#include "units/CharacterInfo.h"

namespace sf {

class CharacterAnimation;
class DefenseCharacter;
class FightCharacter;
class GameObject;
class Priest;

// The behaviour of every fighting figure: target, attack-cycle bookkeeping, death and recycling.
// A blow is a delayed call of "Attack", so resetting the unit cancels it.
class Character : public Behaviour {
public:
    // Found once; every step of the unit asks.
    sf::CharacterInfo* CharacterInfo() {
        if (characterInfo == nullptr) characterInfo = GetComponent<sf::CharacterInfo>();
        return characterInfo;
    }
    sf::CharacterAnimation* CharacterAnimation() {
        return characterAnimation != nullptr ? characterAnimation : FindCharacterAnimation();
    }
    // The unit's kind without a dynamic_cast: the crowd's target searches ask it of every
    // candidate they look at. nullptr when the unit is not of that kind.
    virtual FightCharacter* AsFighter() { return nullptr; }
    virtual DefenseCharacter* AsDefender() { return nullptr; }
    virtual Priest* AsPriest() { return nullptr; }

    virtual void OnStart();
    // The blow lands; subclasses call this first.
    virtual void Attack();
    virtual void Die();
    virtual void SetTarget(bool isStartGame = false) = 0;
    virtual void Move() = 0;
    virtual void BeginAttack() = 0;
    virtual void AddToList() = 0;
    virtual void RemoveFromList() = 0;

    // Ignored by a dead unit; Armor divides, BlockEffect takes its share off.
    void TakeDamage(float damage);
    void SetState(sf::StateCharacter stateCharacter, bool isSetAnimState);
    // Back to idle with nothing pending, before the unit goes back to the pool.
    void ResetCharacter();
    // Still worth chasing for `side`: alive, filed in a roster, on the field and on the other side.
    // A unit that left the rosters (a broken watch tower's defender) or went back to the pool is not.
    bool IsLiveEnemyOf(sf::TypePlayer side);

    void RemapReferences(const CloneMap& map) override;

    sf::CharacterInfo* characterInfo = nullptr;
    sf::CharacterAnimation* characterAnimation = nullptr;
    Character* Target = nullptr;  // the enemy chased or attacked
    float timeAttack = 0.5f;      // from the strike animation's start to the blow
    float timeStartAttack = 0;    // game time the current cool-down began
    bool canAttack = true;
    int attacked = 0;  // 0 strike begun, 1 blow landed, 2 cool-down running
    bool inRoster = false;  // filed in a side's roster (AddToList until RemoveFromList)
    GameObject* prefabAttack = nullptr;
    Vector3 posSpawnEffect;  // y up, z along the facing

protected:
    Character();
    Character(const Character&) = default;

    // The lookup behind CharacterAnimation(), kept off the path every step takes.
    sf::CharacterAnimation* FindCharacterAnimation();

    Coroutine CoroutineDie();
};

}  // namespace sf

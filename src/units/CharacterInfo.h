#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/ComponentOf.h"
#include "state/data/Enums.h"
#include "state/data/ScriptableDataUpgradeSoldier.h"
#include "state/data/ScriptableInfoGeneralSoldier.h"

namespace sf {

class Character;
class Collider;
class Rigidbody;
class Transform;
struct DataLevel;

// The factors a spawner applies to a level row's health and attack: (lead x row value) x times.
// Enemies of a campaign level take the level record's factor as lead and the difficulty as
// times, the player's soldiers the replay factor as times, defenders their ratio as lead.
struct StartScale {
    float hpLead = 1;
    float attackLead = 1;
    float times = 1;
};

enum class TypeCharacter : int32_t { Hero = 0, Troop = 1 };
enum class TypePlayer : int32_t { Player1 = 0, Player2 = 1 };
enum class StateCharacter : int32_t {
    Idle = 0,
    Move = 1,
    Attack = 2,
    Win = 3,
    Lose = 4,
    Skill1 = 5,
    Skill2 = 6,
    Skill3 = 7,
    Skill4 = 8,
};

// A unit's stats and live combat state; the one place a unit's numbers live. Spawning fills it; the
// template of each soldier kind carries the kind's targeting preferences (copied there at start-up)
// and the settings below, so every spawned copy has them.
class CharacterInfo : public ComponentOf<CharacterInfo, Component> {
public:
    // Stats for this life: the kind's level row, health and attack scaled as the spawner found for
    // the unit's side and level (see StartScale).
    void OnStart(int ID, const DataCharacterUpgrade& row, const StartScale& scale = {});
    // The campaign record of the level being played (NextLevelID's on generated levels); nullptr
    // (with an error line) when the data has no such record.
    static const DataLevel* CampaignLevelRecord();
    // Turns the unit to face the other army and stores the side.
    void SetTypeCharacter(sf::TypePlayer typePlayer);

    int ID() const { return id; }
    void SetID(int value) { id = value; }
    float Attack() const { return attack; }
    void SetAttack(float value) { attack = value; }
    float BlockEffect() const { return blockEffect; }
    void SetBlockEffect(float value) { blockEffect = value; }
    float Armor() const { return armor; }
    void SetArmor(float value) { armor = value; }
    float BlastRadius() const { return blastRadius; }
    void SetBlastRadius(float value) { blastRadius = value; }
    float MaxHp() const { return maxHp; }
    // Also refills current health.
    void SetMaxHp(float value);
    virtual float CurHp() const { return curHp; }
    // Clamped at MaxHp; at or below 0 the unit dies first and keeps the (possibly negative) value.
    virtual void SetCurHp(float value);

    Transform* CacheTransform();
    sf::Rigidbody* CacheRigidbody();
    sf::Collider* CacheCollider();
    // The sibling behaviour; nullptr on objects without one.
    Character* CacheCharacter();

    void RemapReferences(const CloneMap& map) override;

    // Template settings.
    sf::Role Role = sf::Role::Infantry;
    sf::RangeAttack RangeAttack = sf::RangeAttack::Melee;
    float SizeCharacter = 0.5f;                   // body radius added to ranges, world units
    std::vector<PriorityAttack> priorityAttacks;  // targeting preferences with their weights

    // Stats.
    float SpeedAttack = 0;  // cool-down between two attacks, seconds
    float Range = 0;        // reach beyond both bodies; 0 marks a melee fighter
    float SpeedMove = 0;    // top walking speed, units per second

    // Live state.
    sf::TypeCharacter TypeCharacter = sf::TypeCharacter::Hero;
    sf::TypePlayer TypePlayer = sf::TypePlayer::Player1;  // written only by SetTypeCharacter
    sf::StateCharacter StateCharacter = sf::StateCharacter::Idle;
    bool IsDie = false;
    bool isStun = false;  // a stunned unit does not move; nothing sets it yet

    // Behind the properties.
    int id = 0;
    float attack = 0;
    float blockEffect = 0;  // share of incoming damage blocked
    float armor = 0;        // divisor of incoming damage; 0 means none
    float blastRadius = 0;  // splash factor of the weapon; above 0 marks a splash fighter
    float maxHp = 0;
    float curHp = 0;

    // Lazily cached siblings.
    Transform* cacheTransform = nullptr;
    sf::Rigidbody* cacheRigidbody = nullptr;
    sf::Collider* cacheCollider = nullptr;
    Character* cacheCharacter = nullptr;
};

}  // namespace sf

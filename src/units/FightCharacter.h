#pragma once

#include <vector>

#include "state/data/ScriptableInfoGeneralSoldier.h"
#include "units/Character.h"
#include "units/WeightedItem.h"

namespace sf {

class Legion;
class RVOAgentMovement;
class Tower;
class WatchTower;

// A unit that walks and fights on its own: picks a target by its weighted preferences, walks there
// through crowd movement, turns and strikes in reach, and marches on a tower when it has one.
class FightCharacter : public Character {
public:
    void OnStart() override;
    void Die() override;
    void SetTarget(bool isStartGame = false) override;
    void Move() override;
    void BeginAttack() override;
    FightCharacter* AsFighter() override { return this; }
    // Plays the strike and schedules the blow; called when the turn toward the target ends.
    virtual void RunAttack() = 0;

    // A random candidate of the enemy roster for one preference, or nullptr.
    Character* FindTarget(TypePriorityAttack typePriorityAttack);
    // Whether this unit can do anything to `unit`; a priest only converts soldiers.
    virtual bool CanTarget(Character& unit) const;
    // Halts the unit in place / lets it walk again.
    void Stop();
    void Resume();

    sf::RVOAgentMovement* AgentMovement();
    // The unit's own roster and the other side's; nullptr without a battle manager.
    Legion* OwnLegion();
    Legion* EnemyLegion();

    void RemapReferences(const CloneMap& map) override;

    sf::RVOAgentMovement* agentMovement = nullptr;
    sf::WatchTower* WatchTower = nullptr;              // marched on or attacked
    sf::Tower* Tower = nullptr;                        // the enemy tower marched on or attacked
    std::vector<WeightedItem<PriorityAttack>> myList;  // live preferences of this battle

protected:
    FightCharacter() = default;
    FightCharacter(const FightCharacter&) = default;

private:
    // Shared by the tower, watch tower and unit attack steps.
    void AttackStep(bool againstUnit, float distance);
    void Walk(Vector3 destination);
    void RestoreWalking();
    void ChooseByPreferences();
    // The nearest live enemy close enough for a blow without a weapon's range, or nullptr.
    Character* EnemyInReach(Vector3 here);
    // Whether walking on `distance` from the target has stopped bringing this unit any closer.
    bool Blocked(float distance);
    Vector3 FacingPoint() const;
    void OnTurnDone();
    void PlayStrikeSound();
    void DropCoin();

    // How long walking must bring a melee soldier no closer before it strikes whoever is in reach.
    static constexpr float kBlockedSeconds = 0.75f;
    static constexpr float kProgress = 0.1f;  // what counts as closer
    Character* closingOn = nullptr;           // the target `closest` is measured to
    float closest = 0;
    float closingSince = 0;
};

}  // namespace sf

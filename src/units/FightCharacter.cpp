/*
 * Drives a walking soldier: it chooses whom or what to attack, walks there, strikes and cools
 * down. SetTarget leaves its choice in one of three places, Target for a unit, Tower or WatchTower
 * for a building, and Move reads them in that order to decide between Walk and AttackStep. A
 * strike runs from BeginAttack through the turn tween to OnTurnDone and RunAttack, while
 * StateCharacter keeps Move idle. canAttack, attacked and timeStartAttack carry the attack phase
 * from one Move to the next. OnStart must run at the beginning of each life, because it clears the
 * choices and restores the used-up preferences.
 */
#include "units/FightCharacter.h"

#include <algorithm>
#include <cmath>

#include "battle/Legion.h"
#include "platform/animation/Animator.h"
#include "platform/core/Random.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Time.h"
#include "platform/navigation/CrowdAgent.h"
#include "platform/tween/TweenManager.h"
#include "presentation/SoundAndAudioManager.h"
#include "state/GameController.h"
#include "state/GamePlayProcess.h"
#include "ui/CoinEffect.h"
#include "units/BattleLink.h"
#include "units/CharacterAnimation.h"
#include "units/DefenseCharacter.h"
#include "units/RVOAgentMovement.h"
#include "units/Tower.h"
#include "units/WatchTower.h"

namespace sf {

namespace {

// The crowd body may sit on the unit itself or on a child; either way only the body is switched.
void SwitchBody(RVOAgentMovement* agent, bool on) {
    if (agent == nullptr) return;
    CrowdAgent* body = agent->Controller();
    if (body == nullptr) return;
    body->SetEnabled(on);
    // When body and unit share one object, switching that object off would take the whole unit
    // with it, so then just the component is disabled.
    if (&body->gameObject() != &agent->gameObject()) body->gameObject().SetActive(on);
}

// Filters into a separate list before shuffling, so the roster keeps its order. Returns nullptr
// when canTarget rejects everyone or the list is empty.
template <class Pick>
Character* RandomOf(const std::vector<Character*>& list, Pick canTarget) {
    std::vector<Character*> candidates;
    candidates.reserve(list.size());
    for (Character* unit : list) {
        if (canTarget(*unit)) candidates.push_back(unit);
    }
    if (candidates.empty()) return nullptr;
    GamePlayProcess::Shuffle(candidates);
    return candidates.front();
}

}  // namespace

// May be nullptr. The callers test for that, so a unit without an agent can still choose and
// strike but does not walk.
sf::RVOAgentMovement* FightCharacter::AgentMovement() {
    if (agentMovement == nullptr) agentMovement = GetComponent<sf::RVOAgentMovement>();
    return agentMovement;
}

Legion* FightCharacter::OwnLegion() {
    return BattleLink::LegionOf(CharacterInfo()->TypePlayer);
}

// Worked out from the current side on each call, so a unit that changes sides at once looks for
// targets among its former comrades.
Legion* FightCharacter::EnemyLegion() {
    const bool mine = CharacterInfo()->TypePlayer == TypePlayer::Player1;
    return BattleLink::LegionOf(mine ? TypePlayer::Player2 : TypePlayer::Player1);
}

void FightCharacter::OnStart() {
    sf::CharacterInfo* info = CharacterInfo();
    RVOAgentMovement* agent = AgentMovement();
    SwitchBody(agent, true);
    // ChooseByPreferences erases entries during a battle, so the list is rebuilt from the
    // template's preferences for each life.
    myList.clear();
    for (const PriorityAttack& preference : info->priorityAttacks) {
        myList.emplace_back(preference, preference.probability);
    }
    if (agent != nullptr) {
        // Backing off in AttackStep cuts maxSpeed to a third, so a reused unit needs its full
        // speed written again.
        agent->maxSpeed = info->SpeedMove;
        agent->canMove = true;
    }
    Tower = nullptr;
    WatchTower = nullptr;  // a pooled copy comes back with its last life's watch tower
    attacked = 0;
    Target = nullptr;
    closingOn = nullptr;
    Character::OnStart();
    // Move does nothing in another state, so this comes after the base start to have the last
    // word.
    info->StateCharacter = StateCharacter::Move;
}

bool FightCharacter::CanTarget(Character&) const {
    return true;
}

// Returns nullptr when nobody of the wanted sort passes CanTarget, which ChooseByPreferences takes
// as the sign to drop that preference. Nearest asks the grid while it is open and otherwise scans
// the roster for the same answer.
Character* FightCharacter::FindTarget(TypePriorityAttack typePriorityAttack) {
    Legion* enemy = EnemyLegion();
    if (enemy == nullptr) return nullptr;
    auto can = [this](Character& unit) { return CanTarget(unit); };
    switch (typePriorityAttack) {
        case TypePriorityAttack::Nearest: {
            const Vector3 here = transform().position();
            if (enemy->grid.isOpen()) return enemy->grid.Nearest(enemy->troop, here, can);
            Character* best = nullptr;
            float bestDistance = 0;
            for (Character* unit : enemy->troop) {
                if (!CanTarget(*unit)) continue;
                const float d = Vector3::Distance(here, unit->transform().position());
                if (best == nullptr || d < bestDistance) {
                    best = unit;
                    bestDistance = d;
                }
            }
            return best;
        }
        case TypePriorityAttack::LeastHealth: {
            Character* best = nullptr;
            for (Character* unit : enemy->troop) {
                if (!CanTarget(*unit)) continue;
                // Compares absolute health, not the share left: a unit with 50 of 500 is chosen
                // before one with 60 of 60. Ties keep the earlier unit.
                if (best == nullptr || unit->CharacterInfo()->CurHp() < best->CharacterInfo()->CurHp())
                    best = unit;
            }
            return best;
        }
        case TypePriorityAttack::Ranged:
            return RandomOf(enemy->ranged, can);
        case TypePriorityAttack::Melee:
            return RandomOf(enemy->melee, can);
        case TypePriorityAttack::RangedSpread:
            return RandomOf(enemy->rangedSpread, can);
        case TypePriorityAttack::MeleeSpread:
            return RandomOf(enemy->meleeSpread, can);
        case TypePriorityAttack::Spread:
            return RandomOf(enemy->spread, can);
        case TypePriorityAttack::Priest:
            return RandomOf(enemy->priest, can);
        case TypePriorityAttack::Random:
            return RandomOf(enemy->troop, can);
        case TypePriorityAttack::MeleeInfantry:
            return RandomOf(enemy->meleeInfantry, can);
        case TypePriorityAttack::RangedInfantry:
            return RandomOf(enemy->rangedInfantry, can);
        case TypePriorityAttack::MeleeCavalry:
            return RandomOf(enemy->meleeCavalry, can);
        case TypePriorityAttack::RangedCavalry:
            return RandomOf(enemy->rangedCavalry, can);
    }
    return nullptr;
}

// Player1 has two shortcuts before the weighted preferences: ranged units go for defenders while
// there are some, and the others head for the main tower if the battle has one. Player2, and a
// Player1 unit that finds neither, choose by preference. The agent receives a destination at once,
// and isStartGame is handed on to it unchanged.
void FightCharacter::SetTarget(bool isStartGame) {
    Legion* enemy = EnemyLegion();
    if (enemy == nullptr) return;
    sf::CharacterInfo* info = CharacterInfo();
    RVOAgentMovement* agent = AgentMovement();
    if (enemy->troop.empty()) {
        SetState(StateCharacter::Win, true);
        // The side reported is this unit's own, the one that still stands.
        BattleLink::Tell(&BattleLink::sideEmptied, info->TypePlayer);
        return;
    }
    if (info->TypePlayer == TypePlayer::Player1) {
        if (info->Range > 0 && !enemy->defenseTroops.empty()) {
            // Shuffling the roster itself and taking the first eligible entry spreads the shooters
            // over the defenders. If none is eligible, control falls through to the preferences
            // and not to the tower branch.
            GamePlayProcess::Shuffle(enemy->defenseTroops);
            for (DefenseCharacter* defender : enemy->defenseTroops) {
                if (defender->CharacterInfo()->IsDie || !CanTarget(*defender)) continue;
                Target = defender;
                if (agent != nullptr) agent->SetTarget(defender->transform().position(), isStartGame);
                return;
            }
        } else if (sf::Tower* tower = BattleLink::Tower(); tower != nullptr) {
            // Target stays empty, which is what sends Move into its tower branch. Keeping the
            // unit's own x makes the army advance in parallel lines instead of bunching up at the
            // tower's centre.
            Tower = tower;
            const Vector3 here = transform().position();
            if (agent != nullptr) {
                agent->SetTarget({here.x, here.y, Tower->CacheTransform().position().z}, isStartGame);
            }
            return;
        }
    }
    ChooseByPreferences();
    if (Target == nullptr) return;
    DefenseCharacter* defender = Target->AsDefender();
    const std::vector<sf::WatchTower*>& posts = BattleLink::WatchTowers();
    if (defender == nullptr || posts.empty()) {
        if (agent != nullptr) agent->SetTarget(Target->transform().position(), isStartGame);
        return;
    }
    // A defender is reached through its watch tower.
    sf::WatchTower* nearest = nullptr;
    // Distance is measured from the defender, not from this unit: the post wanted is the one the
    // defender stands at, even if another is closer to walk to.
    float nearestDistance = 0;
    const Vector3 defenderPosition = defender->transform().position();
    for (sf::WatchTower* post : posts) {
        const float d = Vector3::Distance(post->CacheTransform().position(), defenderPosition);
        if (nearest == nullptr || d < nearestDistance) {
            nearest = post;
            nearestDistance = d;
        }
    }
    WatchTower = nearest;
    if (agent != nullptr) agent->SetTarget(nearest->CacheTransform().position(), isStartGame);
    // Target must be cleared, because Move looks at it first and would go for the defender itself
    // instead of the post.
    Target = nullptr;
}

// Draws a preference by weight and tries it, dropping those that find nobody. With Nearest at 70
// and Priest at 30, a draw of Priest without an enemy priest removes that entry and the next draw
// has Nearest alone. Target is left null when the list runs out.
void FightCharacter::ChooseByPreferences() {
    while (true) {
        std::optional<PriorityAttack> preference = WeightedItem<PriorityAttack>::Choose(myList);
        if (!preference) return;
        Target = FindTarget(preference->typePriorityAttack);
        if (Target != nullptr) return;
        // Nothing of that kind left: the preference is out for the rest of the battle.
        auto spent =
            std::find_if(myList.begin(), myList.end(), [&](const WeightedItem<PriorityAttack>& item) {
                // Both kind and weight are compared, so that of two entries for the same kind the
                // one just drawn is removed.
                return item.value.typePriorityAttack == preference->typePriorityAttack &&
                       item.value.probability == preference->probability;
            });
        // Without this exit an entry that could not be found would stay in the list and could be
        // drawn again without end.
        if (spent == myList.end()) return;
        myList.erase(spent);
    }
}

// Takes one decision per call: choose a target, walk to it, or advance the attack. While layer 0
// plays something other than Run or Idle the unit holds still, so AttackStep does not start the
// cool-down until the strike clip has ended.
void FightCharacter::Move() {
    sf::CharacterInfo* info = CharacterInfo();
    if (info->isStun || info->StateCharacter != StateCharacter::Move) return;
    if (sf::CharacterAnimation* animation = CharacterAnimation()) {
        if (sf::Animator* animator = animation->Animator()) {
            if (!animator->IsInState(0, sf::CharacterAnimation::Move_KeyAnim) &&
                !animator->IsInState(0, sf::CharacterAnimation::Idle_KeyAnim)) {
                return;
            }
        }
    }
    const Vector3 here = transform().position();
    if (Target == nullptr) {
        if (Tower != nullptr) {
            const Vector3 aim{here.x, here.y, Tower->CacheTransform().position().z};
            // The aim shares the unit's x and y, so d is purely the gap along z. With Range 6, a
            // body of 0.5 and a tower size of 2 the unit attacks from 8.5 on.
            const float reach = info->Range + info->SizeCharacter + Tower->size;
            const float d = Vector3::Distance(here, aim);
            if (d <= reach) {
                AttackStep(false, d);
            } else {
                Walk(aim);
            }
        } else if (WatchTower == nullptr || WatchTower->hp <= 0 || WatchTower->defenseSolider == nullptr ||
                   WatchTower->defenseSolider->CharacterInfo()->IsDie) {
            // Reached with no choice at all, or when the post has fallen, has no defender or its
            // defender is dead; the stale WatchTower is replaced if a new post is chosen.
            SetTarget(false);
        } else {
            const Vector3 aim = WatchTower->CacheTransform().position();
            const float reach = info->Range + info->SizeCharacter + WatchTower->size;
            const float d = Vector3::Distance(here, aim);
            if (d < reach) {
                AttackStep(false, d);
            } else {
                Walk(aim);
            }
        }
    } else if (!Target->IsLiveEnemyOf(info->TypePlayer)) {
        // Dead, converted to our side by a priest, or gone from the rosters or the field.
        Target = nullptr;
        SetTarget(false);
    } else {
        float reach = info->Range + info->SizeCharacter + Target->CharacterInfo()->SizeCharacter;
        Vector3 there = Target->transform().position();
        float d = Vector3::Distance(here, there);
        // The order of the tests matters: Blocked also updates its timer, and it should do so just
        // for a melee unit still out of reach.
        if (d >= reach && info->Range == 0 && Blocked(d)) {
            // Pressed into a crowd, a melee soldier may never get through to the one it chose: it
            // fights the enemy in its way instead.
            if (Character* close = EnemyInReach(here)) {
                Target = close;
                // Range is left out because this branch requires it to be 0. EnemyInReach used the
                // same sum, so the check below now leads to AttackStep.
                reach = info->SizeCharacter + close->CharacterInfo()->SizeCharacter;
                there = close->transform().position();
                d = Vector3::Distance(here, there);
            }
        }
        if (d >= reach) {
            Walk(there);
        } else {
            AttackStep(true, d);
        }
    }
    // Nothing above moves the unit itself.
    if (RVOAgentMovement* agent = AgentMovement()) agent->Move(here);
}

bool FightCharacter::Blocked(float distance) {
    const float now = Time::time();
    if (closingOn != Target || distance < closest - kProgress) {
        closingOn = Target;
        closest = distance;
        closingSince = now;
        return false;
    }
    return now - closingSince >= kBlockedSeconds;
}

Character* FightCharacter::EnemyInReach(Vector3 here) {
    Legion* enemy = EnemyLegion();
    if (enemy == nullptr || !enemy->grid.isOpen()) return nullptr;
    // A defender is fought through its watch tower, never directly.
    auto can = [this](Character& unit) {
        return unit.AsDefender() == nullptr && CanTarget(unit);
    };
    // No enemy farther than the largest reach can be in reach: the search stops there.
    const float mySize = CharacterInfo()->SizeCharacter;
    // With an own size of 0.5 and a largest enemy body of 2 the search covers 2.5. That is just an
    // upper bound: a unit found at 1.2 with a body of 0.5 is beyond its true reach of 1, so the
    // exact test at the end turns it down.
    const float longest = mySize + enemy->grid.LargestBody(enemy->troop);
    Character* nearest = enemy->grid.Nearest(enemy->troop, here, can, longest);
    if (nearest == nullptr || !nearest->IsLiveEnemyOf(CharacterInfo()->TypePlayer)) return nullptr;
    const float reach = mySize + nearest->CharacterInfo()->SizeCharacter;
    return Vector3::Distance(here, nearest->transform().position()) < reach ? nearest : nullptr;
}

// Advances one phase per call. A ready unit stops and begins a strike; attacked 1 turns into 2 and
// stamps the start of the cool-down; attacked 2 waits until SpeedAttack has passed and makes the
// unit ready again. The caller must already have found the target in reach, with againstUnit true
// just when Target is set.
void FightCharacter::AttackStep(bool againstUnit, float distance) {
    sf::CharacterInfo* info = CharacterInfo();
    RVOAgentMovement* agent = AgentMovement();
    const float now = Time::time();
    // Melee infantry keeps pressing after its target between blows; other melee roles stay where
    // they struck until the target leaves reach.
    const bool followsTarget = againstUnit && info->Range == 0 && info->Role == Role::Infantry;
    if (canAttack) {
        attacked = 0;
        if (agent != nullptr) agent->canMove = false;
        canAttack = false;
        BeginAttack();
    } else if (attacked == 2) {
        if (now - timeStartAttack >= info->SpeedAttack) {
            timeStartAttack = now;
            canAttack = true;
        }
        // Against a building Target is null, so this return also protects the lines below that
        // read it.
        if (!againstUnit || agent == nullptr) return;
        const Vector3 here = transform().position();
        const Vector3 there = Target->transform().position();
        const float bodies = info->SizeCharacter + Target->CharacterInfo()->SizeCharacter;
        if (followsTarget) {
            agent->SetTarget(there, false);
        } else if (info->Range > 0 && std::fabs(distance - bodies) < info->Range * 0.5f) {
            // Too close for a ranged fighter: back off while still facing the target.
            if (sf::CharacterAnimation* animation = CharacterAnimation()) {
                animation->SetAnimState(StateCharacter::Move);
            }
            // With Range 8 and bodies of 1 in total, a target at distance 4 leaves a gap of 3,
            // under the limit of 4, so the unit retreats. It aims for a point 9 units straight
            // away from the target. The switched-off rotation also marks the retreat for
            // RestoreWalking.
            const float reach = info->Range + bodies;
            agent->enableRotation = false;
            agent->canMove = true;
            agent->maxSpeed = info->SpeedMove / 3;
            agent->SetTarget(here + (here - there).normalized() * reach, true);
        }
    } else if (attacked == 1) {
        attacked = 2;
        timeStartAttack = now;
        if (followsTarget && agent != nullptr) {
            agent->canMove = true;
            RestoreWalking();
            agent->SetTarget(Target->transform().position(), false);
        }
    }
}

void FightCharacter::Walk(Vector3 destination) {
    if (sf::CharacterAnimation* animation = CharacterAnimation())
        animation->SetAnimState(StateCharacter::Move);
    RVOAgentMovement* agent = AgentMovement();
    if (agent == nullptr) return;
    // AttackStep switched movement off for the strike, so a target that has moved out of reach
    // could not be followed without this.
    agent->canMove = true;
    RestoreWalking();
    agent->SetTarget(destination, false);
}

// Undoes a retreat. enableRotation doubles as the flag for it: while it is on, maxSpeed is left
// alone, so this is not the place that picks up a changed SpeedMove.
void FightCharacter::RestoreWalking() {
    RVOAgentMovement* agent = AgentMovement();
    if (agent == nullptr || agent->enableRotation) return;
    agent->enableRotation = true;
    agent->maxSpeed = CharacterInfo()->SpeedMove;
}

// Follows the same order as Move, so the unit turns to what it is attacking. With nothing chosen
// it returns the unit's own position, which BeginAttack reads as no turn.
Vector3 FightCharacter::FacingPoint() const {
    const Vector3 here = transform().position();
    if (Target != nullptr) return Target->transform().position();
    if (Tower != nullptr) return {here.x, here.y, Tower->CacheTransform().position().z};
    if (WatchTower != nullptr) return WatchTower->CacheTransform().position();
    return here;
}

void FightCharacter::BeginAttack() {
    // Leaving the Move state stops Move from advancing the attack while the unit turns.
    CharacterInfo()->StateCharacter = StateCharacter::Attack;
    const Vector3 direction = FacingPoint() - transform().position();
    Quaternion facing = transform().rotation();
    // Standing on the point itself keeps the current facing.
    if (direction.sqrMagnitude() > 0) {
        const Vector3 euler = Quaternion::LookRotation(direction).eulerAngles();
        // The pitch is dropped, so a soldier facing a high watch tower turns around its vertical
        // axis and does not lean back.
        facing = Quaternion::Euler(0, euler.y, euler.z);
    }
    TweenManager::Instance().Rotate(transform(), facing, 0.5f).SetEase(Ease::Linear).OnComplete([this] {
        OnTurnDone();
    });
}

void FightCharacter::OnTurnDone() {
    // A unit killed during its turn does not strike.
    if (CharacterInfo()->IsDie) return;
    if (CharacterInfo()->Range == 0) PlayStrikeSound();
    RunAttack();
}

// Up to level 10 a strike plays a random blow sound here, or nothing if there are none. On later
// levels it is reported through firstBlow instead, at each melee strike and not just the first.
// Outside a battle it is silent.
void FightCharacter::PlayStrikeSound() {
    const GameController* gc = GameController::instance;
    if (gc == nullptr || BattleLink::current == nullptr) return;
    if (gc->LevelPlay() <= 10) {
        SoundAndAudioManager* sound = SoundAndAudioManager::instance;
        if (sound != nullptr && !sound->soliderUIAttack.empty()) {
            const auto& blows = sound->soliderUIAttack;
            sound->PlayAudioEffect(
                blows[static_cast<size_t>(Random::Range(0, static_cast<int>(blows.size())))], 0.5f);
        }
        return;
    }
    BattleLink::Tell(&BattleLink::firstBlow);
}

// SetCurHp calls this for each blow that leaves health at or below 0; the IsDie test keeps a unit
// already marked dead from dropping a second coin or being reported twice. unitDied is told before
// the base death runs, so its listeners see the unit as it was.
void FightCharacter::Die() {
    sf::CharacterInfo* info = CharacterInfo();
    if (info->IsDie) return;
    if (info->TypePlayer == TypePlayer::Player2) DropCoin();
    RVOAgentMovement* agent = AgentMovement();
    SwitchBody(agent, false);
    if (agent != nullptr) agent->canMove = false;
    BattleLink::Tell(&BattleLink::unitDied, *this);
    Character::Die();
    if (SoundAndAudioManager* sound = SoundAndAudioManager::instance)
        sound->PlayAudioEffect(sound->soliderDie);
}

void FightCharacter::DropCoin() {
    GameObject* prefab = BattleLink::CoinPrefab();
    if (prefab == nullptr) return;
    GameObject* coin = ObjectPool::Instance().Spawn(*prefab, BattleLink::FxParent());
    coin->transform().SetPosition(transform().position());
    // Drawn in this order, so a seeded battle drops the same coins.
    const float a = Random::Range(-0.75f, 0.75f);
    const float b = Random::Range(-0.75f, 0.75f);
    const float c = Random::Range(10.f, 15.f);
    const float e = Random::Range(10.f, 15.f);
    if (auto* effect = coin->GetComponent<CoinEffect>()) effect->OnStartCampaign({a, 5, b}, {c, 0, e});
}

// Halts the unit in mid-action. A running turn is killed along with its callback, and scheduled
// calls are cancelled, so no strike lands after the stop. Target and WatchTower survive, while
// Tower is cleared and must be chosen again.
void FightCharacter::Stop() {
    CharacterInfo()->StateCharacter = StateCharacter::Idle;
    if (sf::CharacterAnimation* animation = CharacterAnimation()) {
        if (sf::Animator* animator = animation->Animator())
            animator->Play(sf::CharacterAnimation::Idle_KeyAnim, 0);
    }
    Tower = nullptr;
    if (RVOAgentMovement* agent = AgentMovement()) agent->canMove = false;
    // Leaves the unit ready, so after Resume it may strike without waiting out an old cool-down.
    attacked = 0;
    canAttack = true;
    if (TweenManager::Exists()) TweenManager::Instance().KillTweensOf(transform());
    CancelInvoke();
    StopAllCoroutines();
}

void FightCharacter::Resume() {
    if (RVOAgentMovement* agent = AgentMovement()) agent->canMove = true;
    // Move looks at this state first, so restoring the agent alone would leave the unit standing.
    CharacterInfo()->StateCharacter = StateCharacter::Move;
}

void FightCharacter::RemapReferences(const CloneMap& map) {
    Character::RemapReferences(map);
    agentMovement = map.Map(agentMovement);
    WatchTower = map.Map(WatchTower);
    Tower = map.Map(Tower);
    // Blocked compares this pointer with Target, so it has to go through the same map to keep its
    // meaning in the copy.
    closingOn = map.Map(closingOn);
}

}  // namespace sf

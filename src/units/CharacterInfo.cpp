/*
 * Fills in a unit's numbers at spawn and keeps its health in bounds, handing over to the sibling
 * Character when health runs out. OnStart works on a reused copy as well as a new one, because it
 * rewrites the death flag, stun, block and health left from an earlier life. The sibling lookups
 * are filled on first use, and RemapReferences passes them through the clone map.
 */
#include "units/CharacterInfo.h"

#include "platform/core/Log.h"
#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "presentation/UnitPose.h"
#include "state/GameController.h"
#include "state/data/ScriptableDataLevel.h"
#include "units/Character.h"
#include "units/CharacterAnimation.h"

namespace sf {

// LevelPlay counts from 1 and the records from 0, so level 7 reads index 6. From level 101 on,
// NextLevelID is used as the index directly. The result points into the level table, not at a
// copy.
const DataLevel* CharacterInfo::CampaignLevelRecord() {
    const GameController* gc = GameController::instance;
    if (gc == nullptr || gc->scriptableDataLevelCampaign == nullptr) return nullptr;
    const auto& levels = gc->scriptableDataLevelCampaign->dataAllLevel.dataLevels;
    int index = gc->LevelPlay() - 1;
    if (index >= 100) index = gc->NextLevelID();
    if (index < 0 || index >= static_cast<int>(levels.size())) {
        Log::Error("No campaign level record " + std::to_string(index));
        return nullptr;
    }
    return &levels[static_cast<size_t>(index)];
}

void CharacterInfo::OnStart(int ID, const DataCharacterUpgrade& row, const StartScale& scale) {
    IsDie = false;
    id = ID;
    // With hpLead 1.5, a row value of 200 and times 2 this gives 600. maxHp must be stored before
    // SetCurHp, which would otherwise clamp to the previous life's maximum.
    const float hp = scale.hpLead * row.hp * scale.times;
    maxHp = hp;
    SetCurHp(hp);
    attack = scale.attackLead * row.attack * scale.times;
    armor = row.armor;
    SpeedAttack = row.speedAttack;
    Range = row.range;
    SpeedMove = row.speedMove;
    blastRadius = row.blastRadius;
    isStun = false;
    blockEffect = 0;
    if (auto* animation = GetComponent<CharacterAnimation>()) animation->ResetAnimation();
}

void CharacterInfo::SetTypeCharacter(sf::TypePlayer typePlayer) {
    transform().localRotation =
        Quaternion::Euler(0, typePlayer == sf::TypePlayer::Player1 ? 0.0f : 180.0f, 0);
    TypePlayer = typePlayer;
    if (auto* look = GetComponent<UnitPose>()) look->SetMaterial(static_cast<int>(typePlayer));
}

void CharacterInfo::SetMaxHp(float value) {
    maxHp = value;
    curHp = value;
}

void CharacterInfo::SetCurHp(float value) {
    if (value >= maxHp) {
        curHp = maxHp;
        return;
    }
    // Die runs while curHp still holds the health from before the blow. Another call at or below 0
    // calls Die again, so Die must cope with repeats.
    if (value <= 0) {
        if (Character* owner = CacheCharacter()) owner->Die();
    }
    curHp = value;
}

Transform* CharacterInfo::CacheTransform() {
    if (cacheTransform == nullptr) cacheTransform = &transform();
    return cacheTransform;
}

sf::Rigidbody* CharacterInfo::CacheRigidbody() {
    if (cacheRigidbody == nullptr) cacheRigidbody = GetComponent<sf::Rigidbody>();
    return cacheRigidbody;
}

sf::Collider* CharacterInfo::CacheCollider() {
    if (cacheCollider == nullptr) cacheCollider = GetComponent<sf::Collider>();
    return cacheCollider;
}

Character* CharacterInfo::CacheCharacter() {
    if (cacheCharacter == nullptr) cacheCharacter = GetComponent<Character>();
    return cacheCharacter;
}

void CharacterInfo::RemapReferences(const CloneMap& map) {
    cacheTransform = cacheTransform ? map.Map(cacheTransform) : nullptr;
    cacheRigidbody = map.Map(cacheRigidbody);
    cacheCollider = map.Map(cacheCollider);
    cacheCharacter = map.Map(cacheCharacter);
}

}  // namespace sf

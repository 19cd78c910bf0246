#include "units/CharacterInfo.h"

#include "battle/Manager.h"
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

void CharacterInfo::OnStart(int ID, float hp, float attack_, float armor_, float speedAttack, float range,
                            float speedMove, float blastRadius_, bool isCampaign) {
    IsDie = false;
    id = ID;
    if (isCampaign) {
        const Manager* manager = Manager::instance;
        if (TypePlayer == sf::TypePlayer::Player2) {
            const float degree = manager != nullptr ? manager->difficultDegree : 1.0f;
            if (const DataLevel* record = CampaignLevelRecord()) {
                hp = record->hpDecrease * hp * degree;
                attack_ = record->damageDecrease * attack_ * degree;
            }
        } else {
            const float factor = manager != nullptr && manager->isReplayWatchAds ? 3.0f : 1.0f;
            hp *= factor;
            attack_ *= factor;
        }
    }
    maxHp = hp;
    SetCurHp(hp);
    attack = attack_;
    armor = armor_;
    SpeedAttack = speedAttack;
    Range = range;
    SpeedMove = speedMove;
    blastRadius = blastRadius_;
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

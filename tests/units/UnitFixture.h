#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "battle/Legion.h"
#include "battle/Manager.h"
#include "platform/animation/Animator.h"
#include "platform/engine/EngineFixture.h"
#include "platform/storage/SaveStores.h"
#include "state/GameController.h"
#include "state/data/ScriptableDataLevel.h"
#include "support/ScratchDir.h"
#include "units/CharacterAnimation.h"
#include "units/MeleeTroop.h"
#include "units/RVOAgentMovement.h"
#include "units/TroopInfo.h"

namespace sf::test {

// The stats one soldier is started with.
struct Stats {
    int id = 0;
    float hp = 100;
    float attack = 10;
    float armor = 0;
    float speedAttack = 1;
    float range = 0;
    float speedMove = 2;
    float blastRadius = 0;
};

// A level row holding `stats`.
inline DataCharacterUpgrade RowOf(const Stats& s) {
    return {s.id, 1, s.hp, s.attack, s.armor, s.speedAttack, s.speedMove, s.range, s.blastRadius, 1};
}

// Idle and Run states driven by the "Run" flag, and a short strike clip that returns to Idle.
inline std::shared_ptr<const AnimatorController> UnitAnimatorController() {
    auto c = std::make_shared<AnimatorController>();
    for (const char* flag : {"Idle", "Run", "Win", "Lose"}) c->parameters.push_back({flag});
    for (const char* trigger : {"Attack", "Skill1", "Skill2", "Skill3", "Skill4"}) {
        c->parameters.push_back({trigger, AnimatorParameterType::Trigger});
    }
    AnimatorLayer layer;
    layer.states = {{"Idle", 1}, {"Run", 1}, {"Attack", 0.25f, false}, {"Win", 1}, {"Lose", 1, false}};
    layer.transitions = {
        {"", "Attack", {{"Attack"}}},     {"", "Lose", {{"Lose", true}}},    {"Attack", "Idle", {}, true, 1},
        {"Idle", "Run", {{"Run", true}}}, {"Run", "Idle", {{"Run", false}}},
    };
    c->layers.push_back(layer);
    return c;
}

// An engine with a game controller and a battle manager that only hold state (their objects stay
// inactive, so no set-up runs), plus builders for soldiers.
class UnitTest : public EngineTest {
protected:
    UnitTest() {
        GameObject* holder = scene().CreateGameObject("Battle");
        holder->SetActive(false);
        controller = holder->AddComponent<GameController>();
        manager = holder->AddComponent<Manager>();
        GameController::instance = controller;
        Manager::instance = manager;
        BattleLink::current = &manager->Link();  // the holder stays inactive, so no Awake links it
        stores = std::make_unique<SaveStores>(save.path(), "unit-test-key");
        controller->stores = stores.get();
        controller->scriptableDataLevelCampaign = &levels;
    }
    void TearDown() override {
        EngineTest::TearDown();
        GameController::instance = nullptr;
        Manager::instance = nullptr;
        BattleLink::current = nullptr;
    }

    // A melee soldier standing at `position`, started with `stats` outside the campaign rules.
    MeleeTroop* Soldier(TypePlayer side, Vector3 position, Stats stats = {}, Role role = Role::Infantry,
                        RangeAttack rangeAttack = RangeAttack::Melee) {
        GameObject* o = scene().CreateGameObject("Soldier");
        return Prepare(o, side, position, stats, role, rangeAttack);
    }

    // A soldier template with an animator, for spawning through the pool.
    GameObject* SoldierTemplate(Role role = Role::Infantry, RangeAttack rangeAttack = RangeAttack::Melee) {
        GameObject* t = scene().CreateTemplate("SoldierTemplate");
        auto* info = t->AddComponent<TroopInfo>();
        info->Role = role;
        info->RangeAttack = rangeAttack;
        t->AddComponent<Animator>(UnitAnimatorController());
        t->AddComponent<CharacterAnimation>();
        t->AddComponent<MeleeTroop>();
        t->AddComponent<RVOAgentMovement>();
        return t;
    }

    MeleeTroop* Prepare(GameObject* o, TypePlayer side, Vector3 position, Stats stats, Role role,
                        RangeAttack rangeAttack) {
        auto* info = o->GetComponent<CharacterInfo>();
        if (info == nullptr) {
            info = o->AddComponent<TroopInfo>();
            o->AddComponent<CharacterAnimation>();
            o->AddComponent<MeleeTroop>();
            o->AddComponent<RVOAgentMovement>();
        }
        info->Role = role;
        info->RangeAttack = rangeAttack;
        info->SetTypeCharacter(side);
        o->transform().SetPosition(position);
        info->OnStart(stats.id, RowOf(stats));
        auto* unit = o->GetComponent<MeleeTroop>();
        unit->AddToList();
        return unit;
    }

    static CharacterInfo& Info(Character* unit) { return *unit->CharacterInfo(); }

    testing::ScratchDir save;
    std::unique_ptr<SaveStores> stores;
    ScriptableDataLevel levels;
    GameController* controller = nullptr;
    Manager* manager = nullptr;
};

}  // namespace sf::test

#pragma once

#include <cstdint>

#include "platform/engine/ComponentOf.h"
#include "platform/engine/FreshOnCopy.h"
#include "units/CharacterInfo.h"

namespace sf {

class Animator;

// Turns a behaviour state into parameters of the unit's animation controller. The names must
// match the controller assets; "Idle" and "Run" are also state names that movement tests.
class CharacterAnimation : public ComponentOf<CharacterAnimation, Component> {
public:
    static constexpr const char* Idle_KeyAnim = "Idle";
    static constexpr const char* Move_KeyAnim = "Run";
    static constexpr const char* Attack_KeyAnim = "Attack";
    static constexpr const char* Win_KeyAnim = "Win";
    static constexpr const char* Lose_KeyAnim = "Lose";
    static constexpr const char* Skill1_KeyAnim = "Skill1";
    static constexpr const char* Skill2_KeyAnim = "Skill2";
    static constexpr const char* Skill3_KeyAnim = "Skill3";
    static constexpr const char* Skill4_KeyAnim = "Skill4";

    void SetAnimState(sf::StateCharacter state);
    // Straight to the idle state, then the Idle parameters.
    void ResetAnimation();
    void OnStartFight();
    void ResetKey();
    void SetSpeedAnimation(float speed);

    // The controller among the unit's children (inactive ones too); nullptr when there is none,
    // and then every call above does nothing.
    sf::Animator* Animator();

    void RemapReferences(const CloneMap& map) override;

    sf::Animator* animator = nullptr;

private:
    // The controller's parameter indexes of the names above, looked up once per controller: a
    // walking soldier sets its bools every frame.
    struct Keys {
        const sf::Animator* animator = nullptr;
        std::uint64_t stamp = 0;
        int idle = -1, move = -1, attack = -1, win = -1, lose = -1;
        int skills[4] = {-1, -1, -1, -1};
    };
    const Keys& KeysOf(sf::Animator& a);
    void SetBool(sf::Animator& a, int index, const char* name, bool value);
    void SetTrigger(sf::Animator& a, int index, const char* name);

    FreshOnCopy<Keys> keys_;
};

}  // namespace sf

#pragma once

#include <memory>
#include <type_traits>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Component.h"

namespace sf {

// Supplies Clone (copy-construct Derived) and, for behaviours, the callback mask:
//
//     class CharacterInfo : public ComponentOf<CharacterInfo, Component> { ... };  // plain data
//     class Character : public Behaviour { ... };                                   // abstract base
//     class FightCharacter : public ComponentOf<FightCharacter, Character> { ... };
//
// Constructors of Base are inherited. Derived must be copy-constructible; pointers into its own
// hierarchy are fixed afterwards in RemapReferences.
template <class Derived, class Base = Behaviour>
class ComponentOf : public Base {
public:
    using Base::Base;

    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }

protected:
    // &Derived::Update names Behaviour::Update (type void (Behaviour::*)()) unless some class between
    // Behaviour and Derived declares its own. A callback we cannot name (private) counts as overridden.
    unsigned CallbackMask() const override {
        if constexpr (std::is_base_of_v<Behaviour, Base>) {
            using Empty = void (Behaviour::*)();
            unsigned mask = 0;
            if constexpr (requires { &Derived::FixedUpdate; }) {
                if (!std::is_same_v<decltype(&Derived::FixedUpdate), Empty>) mask |= Behaviour::kFixedUpdate;
            } else {
                mask |= Behaviour::kFixedUpdate;
            }
            if constexpr (requires { &Derived::Update; }) {
                if (!std::is_same_v<decltype(&Derived::Update), Empty>) mask |= Behaviour::kUpdate;
            } else {
                mask |= Behaviour::kUpdate;
            }
            if constexpr (requires { &Derived::LateUpdate; }) {
                if (!std::is_same_v<decltype(&Derived::LateUpdate), Empty>) mask |= Behaviour::kLateUpdate;
            } else {
                mask |= Behaviour::kLateUpdate;
            }
            return mask;
        } else {
            return 0;
        }
    }
};

}  // namespace sf

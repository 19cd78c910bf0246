/*
 * Converts the design enums to and from their names through one table per enum. The public
 * overloads just pick the table; NameOf indexes it by the enum's value, and ValueOf searches it
 * and turns the position back into a value. Table order must therefore match the numbering in the
 * header, or both directions silently give wrong results.
 */
#include "state/data/Enums.h"

#include <array>
#include <cstddef>

namespace sf {
namespace {

// Names in value order; every enum here numbers its values 0, 1, 2 ... without gaps.
constexpr std::array<const char*, 4> kColorSoldier{"Green", "Blue", "Violet", "Yellow"};
// A new value needs its name at the same position and a larger size here. A size raised without a
// name leaves a null pointer, which ValueOf must not compare.
constexpr std::array<const char*, 13> kTypePriorityAttack{
    "Nearest", "LeastHealth", "Ranged",        "Melee",          "RangedSpread", "MeleeSpread",  "Spread",
    "Priest",  "Random",      "MeleeInfantry", "RangedInfantry", "MeleeCavalry", "RangedCavalry"};
constexpr std::array<const char*, 4> kRole{"Priest", "Infantry", "Cavalry", "Machine"};
constexpr std::array<const char*, 2> kRangeAttack{"Ranged", "Melee"};
constexpr std::array<const char*, 3> kStateGame{"None", "DisposeTroop", "Fight"};
constexpr std::array<const char*, 3> kTypeLanguage{"English", "Russian", "German"};

template <typename E, std::size_t N>
const char* NameOf(const std::array<const char*, N>& names, E value) {
    // A negative value wraps to a huge index, so one comparison catches both ends and gives "?".
    const auto index = static_cast<std::size_t>(value);
    return index < N ? names[index] : "?";
}

// E appears just in the return type and cannot be deduced, so callers name it. An unknown name,
// "?" included, gives nullopt.
template <typename E, std::size_t N>
std::optional<E> ValueOf(const std::array<const char*, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (name == names[i]) return static_cast<E>(i);
    }
    return std::nullopt;
}

}  // namespace

const char* ToString(ColorSoldier value) {
    return NameOf(kColorSoldier, value);
}
const char* ToString(TypePriorityAttack value) {
    return NameOf(kTypePriorityAttack, value);
}
const char* ToString(Role value) {
    return NameOf(kRole, value);
}
const char* ToString(RangeAttack value) {
    return NameOf(kRangeAttack, value);
}
const char* ToString(StateGame value) {
    return NameOf(kStateGame, value);
}
const char* ToString(TypeLanguage value) {
    return NameOf(kTypeLanguage, value);
}

std::optional<ColorSoldier> ParseColorSoldier(std::string_view name) {
    return ValueOf<ColorSoldier>(kColorSoldier, name);
}
std::optional<TypePriorityAttack> ParseTypePriorityAttack(std::string_view name) {
    return ValueOf<TypePriorityAttack>(kTypePriorityAttack, name);
}
std::optional<Role> ParseRole(std::string_view name) {
    return ValueOf<Role>(kRole, name);
}
std::optional<RangeAttack> ParseRangeAttack(std::string_view name) {
    return ValueOf<RangeAttack>(kRangeAttack, name);
}
std::optional<StateGame> ParseStateGame(std::string_view name) {
    return ValueOf<StateGame>(kStateGame, name);
}
std::optional<TypeLanguage> ParseTypeLanguage(std::string_view name) {
    return ValueOf<TypeLanguage>(kTypeLanguage, name);
}

}  // namespace sf

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace sf {

// Rarity of a soldier kind; also the first sort key of cards and the index of the rarity frame.
enum class ColorSoldier : int32_t { Green = 0, Blue = 1, Violet = 2, Yellow = 3 };

// One targeting preference: which enemy units a soldier picks its target from.
enum class TypePriorityAttack : int32_t {
    Nearest = 0,
    LeastHealth = 1,
    Ranged = 2,
    Melee = 3,
    RangedSpread = 4,
    MeleeSpread = 5,
    Spread = 6,
    Priest = 7,
    Random = 8,
    MeleeInfantry = 9,
    RangedInfantry = 10,
    MeleeCavalry = 11,
    RangedCavalry = 12,
};

// Set on each soldier template; together with RangeAttack decides the roster lists.
enum class Role : int32_t { Priest = 0, Infantry = 1, Cavalry = 2, Machine = 3 };

enum class RangeAttack : int32_t { Ranged = 0, Melee = 1 };

// Phase of the game screen.
enum class StateGame : int32_t { None = 0, DisposeTroop = 1, Fight = 2 };

// The saved language setting uses the same numbers.
enum class TypeLanguage : int32_t { English = 0, Russian = 1, German = 2 };

// Names as written in the data files; parsing is exact (case-sensitive).
const char* ToString(ColorSoldier value);
const char* ToString(TypePriorityAttack value);
const char* ToString(Role value);
const char* ToString(RangeAttack value);
const char* ToString(StateGame value);
const char* ToString(TypeLanguage value);

std::optional<ColorSoldier> ParseColorSoldier(std::string_view name);
std::optional<TypePriorityAttack> ParseTypePriorityAttack(std::string_view name);
std::optional<Role> ParseRole(std::string_view name);
std::optional<RangeAttack> ParseRangeAttack(std::string_view name);
std::optional<StateGame> ParseStateGame(std::string_view name);
std::optional<TypeLanguage> ParseTypeLanguage(std::string_view name);

}  // namespace sf

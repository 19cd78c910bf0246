#pragma once

#include <cstdint>

#include "platform/audio/synth/Recipe.h"

namespace sf::synth {

// Bumped whenever the synthesiser's output for a given recipe changes (a new filter, a fixed
// envelope...), so samples kept from an older build are not played again.
constexpr std::uint32_t kSynthesiserVersion = 1;

// A 64-bit hash of everything in the recipe that shapes its samples, and of kSynthesiserVersion.
// Every field of the recipe types takes part: one added to Recipe.h must be added here too.
std::uint64_t RecipeHash(const ClipRecipe& recipe);

}  // namespace sf::synth

#pragma once

#include <optional>
#include <string_view>

namespace sf::synth {

// "A4" is 440 Hz; "C#5", "Eb3" and octaves 0 … 9 on the equal-tempered scale. Nothing for other text.
std::optional<double> NoteFrequency(std::string_view name);

}  // namespace sf::synth

#pragma once

namespace sf {

// The kind of value saved under a key. The numbers are written to the save file: never renumber.
enum class PrefType { Int = 0, Float = 1, String = 2, IntArray = 3, StringArray = 4 };

}  // namespace sf

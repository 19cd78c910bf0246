#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sf {

// Keys handed to the game by name ("Escape" is the back key: it closes the top panel). A key
// pressed between two frames is down during the next frame only, as Input's touches are. The
// window keeps its own meaning for its keys (Escape quits there); scripts and tests press keys
// here, and screens ask GetKeyDown in their Update.
class KeyInput {
public:
    // The names the game knows; Press takes no other.
    static const std::vector<std::string>& KnownKeys();
    static bool IsKnown(std::string_view name);

    // Down in the next frame of the live engine. An unknown name is ignored with a log line.
    static void Press(std::string_view name);
    // Pressed for this frame.
    static bool GetKeyDown(std::string_view name);
};

}  // namespace sf

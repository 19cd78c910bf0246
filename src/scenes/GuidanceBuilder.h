#pragma once

namespace sf {

class Manager;
struct InterfaceBuild;

// Builds the guidance and settings screens into the shell's placeholder panels: the tutorials with
// the pointing hand, the unlock screen, settings, the shop and the rating screen; points the shell's
// hooks and the battle's start and end at them.
class GuidanceBuilder {
public:
    // After the shell, its panels, the army screens and the battle's hooks are built.
    static void Build(InterfaceBuild& build, Manager& manager);
};

}  // namespace sf

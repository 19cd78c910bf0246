#pragma once

namespace sf {

struct InterfaceBuild;

// Builds the troop guide into the shell's placeholder panel: the two lists of soldier kinds, the
// kind widget template and the detail card; points the shell's troop-guide hook at it.
class TroopGuideBuilder {
public:
    // After the shell, its placeholder panels and the card pictures are in place.
    static void Build(InterfaceBuild& build);
};

}  // namespace sf

#pragma once

namespace sf {

struct InterfaceBuild;

// The drag of squads and cards: the controller, the merge marker, the floating information card
// and its layer over the interface, and the barrack's hold hook.
class DragBuilder {
public:
    // After the army screens are built.
    static void Build(InterfaceBuild& build);
};

}  // namespace sf

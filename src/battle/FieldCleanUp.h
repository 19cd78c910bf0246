#pragma once

namespace sf {

class Manager;

// Clears the field after a battle or a return to the arrangement: coins, soldiers, shots, the
// tower's defenders and the watch towers go back to the pool, the rosters empty.
class FieldCleanUp {
public:
    explicit FieldCleanUp(Manager& manager) : m_(manager) {}

    void RecycleCharacter();

private:
    Manager& m_;
};

}  // namespace sf

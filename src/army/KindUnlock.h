#pragma once

namespace sf {

class GameController;

// A soldier kind unlocking when the campaign reaches its level: the notice screen shows it, and the
// simulated player takes the same step without a screen.
class KindUnlock {
public:
    // The kind whose unlock level is `levelPlay` (the first such kind) when its notice has not been
    // shown yet; -1 otherwise.
    static int DueAt(const GameController& controller, int levelPlay);
    // The kind joins the rollable kinds (once), the next level-1 roll gives it, and its notice counts
    // as shown; the roll and the flag are saved together.
    static void Unlock(GameController& controller, int kind);
};

}  // namespace sf

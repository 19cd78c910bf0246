/*
 * Finds the soldier kind due at a campaign level and records its unlocking. DueAt only reads the
 * shown flags; Unlock sets the flag, after which DueAt no longer reports that kind.
 */
#include "army/KindUnlock.h"

#include <algorithm>
#include <vector>

#include "platform/storage/SaveBatch.h"
#include "platform/storage/SaveStores.h"
#include "state/GameController.h"
#include "state/GameplayVariables.h"

namespace sf {

namespace {

// Hands back the controller's own list, so the caller's push changes it directly; a value outside
// the four colours gives null.
std::vector<int>* RollableOf(CardsCanRoll& cards, ColorSoldier colour) {
    switch (colour) {
        case ColorSoldier::Green: return &cards.green;
        case ColorSoldier::Blue: return &cards.blue;
        case ColorSoldier::Violet: return &cards.violet;
        case ColorSoldier::Yellow: return &cards.yellow;
    }
    return nullptr;
}

}  // namespace

int KindUnlock::DueAt(const GameController& controller, int levelPlay) {
    if (!controller.scriptableInfoGeneralSoldier) return -1;
    const auto& kinds = controller.scriptableInfoGeneralSoldier->dataCharacters;
    for (size_t kind = 0; kind < kinds.size(); ++kind) {
        if (kinds[kind].LevelUnlock != levelPlay) continue;
        // The flag list may be shorter than the kind list; a kind beyond its end counts as not
        // shown.
        const bool shown =
            kind < controller.activeUnlockSoldier.size() && controller.activeUnlockSoldier[kind] != 0;
        // The first kind with this level settles the answer, even when its notice was already
        // shown.
        return shown ? -1 : static_cast<int>(kind);
    }
    return -1;
}

void KindUnlock::Unlock(GameController& controller, int idSoldier) {
    if (!controller.scriptableInfoGeneralSoldier || idSoldier < 0 ||
        idSoldier >= static_cast<int>(controller.scriptableInfoGeneralSoldier->dataCharacters.size()))
        return;
    const auto kind = static_cast<size_t>(idSoldier);
    {
        SaveBatch batch(controller.stores);
        controller.SetSoldierRollNext(idSoldier);
        // New entries are 0, so kinds in between stay unshown: with 3 flags and kind 5, the list
        // grows to 6 and only the last is set.
        if (controller.activeUnlockSoldier.size() <= kind) controller.activeUnlockSoldier.resize(kind + 1, 0);
        controller.activeUnlockSoldier[kind] = 1;
        if (controller.stores)
            controller.stores->arrays().SetIntArray(GameplayVariables::activeUnlockSoldier,
                                                   controller.activeUnlockSoldier);
    }
    // Shown again (a replayed level, a restart on it), the kind is still listed once.
    const DataCharacter& info = controller.GetInfoSoldier(idSoldier);
    if (std::vector<int>* rollable = RollableOf(controller.cardsCanRoll, info.ColorSoldier)) {
        if (std::find(rollable->begin(), rollable->end(), idSoldier) == rollable->end())
            rollable->push_back(idSoldier);
    }
}

}  // namespace sf

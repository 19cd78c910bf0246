/*
 * Answers questions about the running battle by forwarding them to the callbacks of the link in
 * `current`. When there is no link, or it lacks the callback asked for, the caller gets a fixed
 * neutral answer: null, false, zero, an empty list or a range of 1.
 */
#include "units/BattleLink.h"

namespace sf {

BattleLink* BattleLink::current = nullptr;

Legion* BattleLink::LegionOf(TypePlayer side) {
    return current != nullptr && current->legionOf ? current->legionOf(side) : nullptr;
}

sf::Tower* BattleLink::Tower() {
    return current != nullptr && current->tower ? current->tower() : nullptr;
}

const std::vector<sf::WatchTower*>& BattleLink::WatchTowers() {
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::vector<sf::WatchTower*> none;
    return current != nullptr && current->watchTowers ? current->watchTowers() : none;
}

bool BattleLink::IsFighting() {
    return current != nullptr && current->isFighting && current->isFighting();
}

float BattleLink::TimedBonus(TypePlayer side) {
    return current != nullptr && current->timedBonus ? current->timedBonus(side) : 0.f;
}

float BattleLink::UnitRange() {
    return current != nullptr && current->unitRange ? current->unitRange() : 1.f;
}

Transform* BattleLink::FxParent() {
    return current != nullptr && current->fxParent ? current->fxParent() : nullptr;
}

GameObject* BattleLink::CoinPrefab() {
    return current != nullptr && current->coinPrefab ? current->coinPrefab() : nullptr;
}

}  // namespace sf

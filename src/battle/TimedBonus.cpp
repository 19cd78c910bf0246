/*
 * Works out which army is stronger, how large its damage bonus may grow, and the steps by which it
 * grows. CalculateBonus fixes the holder and the ceiling in the manager's fields, BonusRepeat
 * raises the current value, and BonusOf reads it for a blow, so CalculateBonus has to come first.
 */
#include "battle/TimedBonus.h"

#include <algorithm>
#include <limits>

#include "battle/Legion.h"
#include "battle/Manager.h"
#include "state/GameController.h"
#include "units/Character.h"

namespace sf {

float TimedBonus::Power(const Legion& legion) {
    float power = 0;
    for (Character* unit : legion.troop) {
        const sf::CharacterInfo* info = unit->CharacterInfo();
        power += (info->MaxHp() + info->Attack()) * 0.5f;
    }
    return power;
}

float TimedBonus::BonusCeiling(const sf::BonusDamage& table, float gap) {
    const size_t rows = std::min(table.diff.size(), table.damageBonus.size());
    if (rows == 0) return 0;
    // A gap equal to a row's diff moves on to the next row: with diffs 0.2 and 0.5, a gap of 0.2
    // takes the second bonus.
    for (size_t i = 0; i < rows; ++i) {
        if (table.diff[i] > gap) return table.damageBonus[i];
    }
    return table.damageBonus[rows - 1];
}

void TimedBonus::CalculateBonus() {
    m_.power1 = Power(m_.legion1);
    m_.power2 = Power(m_.legion2);
    // Equal armies give -1, the enemy's side, with a gap of 0. Powers of 300 and 200 give 1 and a
    // gap of 0.5.
    m_.sign = m_.power1 > m_.power2 ? 1 : -1;
    const float larger = m_.sign > 0 ? m_.power1 : m_.power2;
    const float smaller = m_.sign > 0 ? m_.power2 : m_.power1;
    // An empty side has no ratio; it counts as the widest gap (or none when both are empty).
    const float gap =
        smaller > 0 ? larger / smaller - 1 : (larger > 0 ? std::numeric_limits<float>::infinity() : 0.f);
    const float b = BonusCeiling(m_.Controller().bonusDamageUser, gap);
    m_.maxBonusDamageUser = m_.sign > 0 ? b : 0;
    m_.maxBonusDamageEnemy = m_.sign > 0 ? 0 : b;
    m_.BonusDamage();
}

void TimedBonus::BonusRepeat() {
    const float span = m_.timeEnd - m_.timeStart;
    // With a start of 10, an end of 30 and a spacing of 2, each step adds a tenth of the ceiling.
    // A span of zero or less adds nothing and avoids the division.
    if (span <= 0) return;
    m_.bonusDamageUser =
        std::min(m_.maxBonusDamageUser, m_.bonusDamageUser + m_.timeSpace * m_.maxBonusDamageUser / span);
    m_.bonusDamageEnemy =
        std::min(m_.maxBonusDamageEnemy, m_.bonusDamageEnemy + m_.timeSpace * m_.maxBonusDamageEnemy / span);
}

float TimedBonus::BonusOf(bool isPlayer1) const {
    if (isPlayer1 && m_.sign > 0) return m_.bonusDamageUser;
    if (!isPlayer1 && m_.sign < 0) return m_.bonusDamageEnemy;
    return 0;
}

}  // namespace sf

#pragma once

namespace sf {

class Legion;
class Manager;
struct BonusDamage;

// The stronger side's damage bonus: its ceiling from the strength gap at the start, then equal
// steps every timeSpace seconds from timeStart until it reaches the ceiling at timeEnd.
class TimedBonus {
public:
    explicit TimedBonus(Manager& manager) : m_(manager) {}

    static float Power(const Legion& legion);
    static float BonusCeiling(const sf::BonusDamage& table, float gap);
    void CalculateBonus();
    void BonusRepeat();
    // What a blow of `isPlayer1`'s side gains now: its bonus while it holds the bonus, else 0.
    float BonusOf(bool isPlayer1) const;

private:
    Manager& m_;
};

}  // namespace sf

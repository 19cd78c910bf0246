#pragma once

#include <memory>

#include "platform/core/Random.h"
#include "state/data/ScriptableDataLevel.h"

namespace sf {

class GameController;
struct CardsCanRoll;
struct ProbabilityRollCard;

// Buying cards with gold. While the price list lasts a single roll costs its next price and gives a
// level-1 card drawn with offer 0's chances; after that the carousel's offer i gives a card of level
// i + 1 at the offer's price. A roll pays, makes the card, saves it and places it in one call; the
// reveal only shows the result.
class CardRoll {
public:
    enum class Status { Rolled, NotEnoughGold, NoSuchOffer };

    struct Result {
        Status status = Status::NoSuchOffer;
        int price = 0;                         // paid, or asked for when the gold fell short
        std::shared_ptr<DisposeSolider> card;  // the new card, saved
        int cell = -1;                         // where it was placed; -1: it waits in the barrack
        int nextPrice = 0;                     // rolling again costs this (the reveal's label)
    };

    // The roll button is there from level 2 on: level 1 is fought with the first-play army.
    static bool OfferedOnLevel(int level) { return level >= 2; }
    // True while the price list lasts: the roll button buys a single roll, else it opens the carousel.
    static bool IsPricedRoll(const GameController& controller);
    // The roll button's price: the next list price, or offer 0's once the list is used up.
    static int SingleRollPrice(const GameController& controller);
    static int OfferCount(const GameController& controller);
    // Offer i's price, 0 for no such offer.
    static int OfferPrice(const GameController& controller, int offer);
    static int OfferLevel(int offer) { return offer + 1; }
    // Rolling again from the reveal: a single roll's price, or the shown offer's in the carousel.
    static int PriceOfNextRoll(const GameController& controller, bool carousel, int offer);

    // The roll button and the reveal's open-again of a single roll. Once the list is used up it costs
    // offer 0's price and still gives a level-1 card with offer 0's chances.
    static Result RollACard(GameController& controller, RandomSource& random = Random::Source());
    // Buying carousel offer i (also its open-again).
    static Result RollOffer(GameController& controller, int offer, RandomSource& random = Random::Source());

    // A kind drawn with the given chances: the rarity by a number 0 ... 99, then a kind of that rarity,
    // falling back to the next lower rarity that has unlocked kinds; kind 0 when none has.
    static int CalculateCardRoll(const CardsCanRoll& cards, const ProbabilityRollCard& chances,
                                 RandomSource& random = Random::Source());
};

}  // namespace sf

/*
 * Sells cards for gold, either as a single roll or as a carousel offer. Both public entries settle
 * price, level and offer and then go through the same Roll, which checks the gold, picks a kind,
 * creates and places the card, and charges for it. The count of rolls so far is the index into the
 * price list, so raising it is what moves the price on. A pending kind stored in the controller
 * can take the place of the random draw.
 */
#include "army/CardRoll.h"

#include <algorithm>
#include <array>
#include <vector>

#include "army/ArmyRules.h"
#include "army/BarrackCards.h"
#include "platform/storage/SaveBatch.h"
#include "state/GameController.h"
#include "state/data/CardsCanRoll.h"

namespace sf {

namespace {

const std::vector<int>& Prices(const GameController& controller) {
    return controller.scriptableDataGoldRoll->gold.gold;
}

const std::vector<ProbabilityRollCard>& Offers(const GameController& controller) {
    return controller.scriptableDataProbabilityRollCard->probabilityRollCards;
}

bool KnownKind(const GameController& controller, int kind) {
    return kind >= 0 &&
           static_cast<size_t>(kind) < controller.scriptableInfoGeneralSoldier->dataCharacters.size();
}

CardRoll::Result Roll(GameController& controller, int price, int level, int offer, bool carousel,
                      RandomSource& random) {
    CardRoll::Result result;
    result.price = price;
    // This exit comes before anything is changed. The price is already in the result, so the
    // caller can show what was asked for.
    if (controller.Gold() < price) {
        result.status = CardRoll::Status::NotEnoughGold;
        return result;
    }
    int kind = -1;
    const int pending = controller.SoldierRollNext();
    // Only level-1 rolls use the pending kind, offer 0 of the carousel included; higher offers
    // leave it for a later roll.
    const bool takesPending = level == 1 && pending != -1;
    // A pending kind from a damaged save would not stand on the field; draw instead.
    if (takesPending && KnownKind(controller, pending)) {
        kind = pending;
    } else {
        kind = CardRoll::CalculateCardRoll(controller.cardsCanRoll,
                                           Offers(controller)[static_cast<size_t>(offer)], random);
    }
    // An offer of level 6 for a kind with 4 rows gives level 4. LastLevel is 0 for a kind without
    // an upgrade entry, and the outer max then still gives level 1.
    level = std::max(1, std::min(level, ArmyRules::LastLevel(controller, kind)));

    // Paying, counting the roll and adding the card commit together: an interruption keeps all or none.
    SaveBatch batch(controller.stores);
    result.card = std::make_shared<DisposeSolider>(controller.GenerateNewIdSoliderOnBag(), kind, level);
    controller.AddUserDisposeSolider(result.card);
    // The card has to be in the list first, as AutoDisposeSolider refuses cards it does not find
    // there. With no free cell the position stays -1, and the result reports that as its cell.
    BarrackCards::AutoDisposeSolider(controller, *result.card);
    result.cell = result.card->position;
    // Cleared even when the pending kind was unknown and a draw replaced it, so the bad value is
    // not met again on the next roll.
    if (takesPending) controller.SetSoldierRollNext(-1);
    controller.SetGold(controller.Gold() - price);
    controller.SetAmountRollCard(controller.AmountRollCard() + 1);
    result.status = CardRoll::Status::Rolled;
    // Read after the count has gone up. With a price list of {100, 200} and a count of 0, this
    // roll costs 100 and reports 200; the roll after it reports offer 0's price.
    result.nextPrice = CardRoll::PriceOfNextRoll(controller, carousel, offer);
    return result;
}

}  // namespace

bool CardRoll::IsPricedRoll(const GameController& controller) {
    return controller.AmountRollCard() >= 0 &&
           static_cast<size_t>(controller.AmountRollCard()) < Prices(controller).size();
}

int CardRoll::SingleRollPrice(const GameController& controller) {
    if (IsPricedRoll(controller)) return Prices(controller)[static_cast<size_t>(controller.AmountRollCard())];
    return OfferPrice(controller, 0);
}

int CardRoll::OfferCount(const GameController& controller) {
    return static_cast<int>(Offers(controller).size());
}

int CardRoll::OfferPrice(const GameController& controller, int offer) {
    if (offer < 0 || offer >= OfferCount(controller)) return 0;
    return Offers(controller)[static_cast<size_t>(offer)].gold;
}

int CardRoll::PriceOfNextRoll(const GameController& controller, bool carousel, int offer) {
    return carousel ? OfferPrice(controller, offer) : SingleRollPrice(controller);
}

CardRoll::Result CardRoll::RollACard(GameController& controller, RandomSource& random) {
    // The draw needs offer 0's chances, so with an empty offer table the default result goes back,
    // with status NoSuchOffer.
    if (OfferCount(controller) == 0) return {};
    return Roll(controller, SingleRollPrice(controller), 1, 0, false, random);
}

CardRoll::Result CardRoll::RollOffer(GameController& controller, int offer, RandomSource& random) {
    if (offer < 0 || offer >= OfferCount(controller)) return {};
    return Roll(controller, OfferPrice(controller, offer), OfferLevel(offer), offer, true, random);
}

int CardRoll::CalculateCardRoll(const CardsCanRoll& cards, const ProbabilityRollCard& chances,
                                RandomSource& random) {
    // r falls in [sum before, sum after) of exactly one rarity, so each rarity comes up with its own
    // chance; numbers past the total are common.
    const int r = random.Range(0, 100);
    const std::array<float, 4> chance = {chances.common, chances.rare, chances.epic, chances.legend};
    int rarity = 0;
    float sum = 0;
    // With chances 60, 25, 10 and 5 the running sums are 60, 85, 95 and 100: r = 59 is common, 60
    // is rare, 85 is epic and 95 is legend. If the chances add up to only 90, r = 95 passes no sum
    // and rarity stays 0.
    for (int i = 0; i < 4; ++i) {
        sum += chance[static_cast<size_t>(i)];
        if (sum > static_cast<float>(r)) {
            rarity = i;
            break;
        }
    }
    // From the drawn rarity down to common, the first colour that has kinds.
    const std::array<const std::vector<int>*, 4> byColour = {&cards.green, &cards.blue, &cards.violet,
                                                             &cards.yellow};
    // Empty lists are passed over before drawing, since there would be no valid index to draw. An
    // epic draw with no violet kinds tries blue, then green.
    for (int colour = rarity; colour >= 0; --colour) {
        const std::vector<int>& kinds = *byColour[static_cast<size_t>(colour)];
        if (!kinds.empty())
            return kinds[static_cast<size_t>(random.Range(0, static_cast<int>(kinds.size())))];
    }
    return 0;
}

}  // namespace sf

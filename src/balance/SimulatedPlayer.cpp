/*
 * Acts for a player between battles, changing the cards, gold and level held by the
 * GameController. The caller runs BeforeBattle, reads ArmyOnGrid for the fight and hands the
 * result to TakeOutcome, whose gold pays for the next round. Within a round a due kind is unlocked
 * first, then the cards are tidied, then rolls are bought one by one, with merging and arranging
 * after each where the policy does so.
 */
#include "balance/SimulatedPlayer.h"

#include <algorithm>

#include "army/ArmyRules.h"
#include "army/BarrackCards.h"
#include "army/BattlePay.h"
#include "army/CardRoll.h"
#include "army/DropRules.h"
#include "army/GroundController.h"
#include "army/KindUnlock.h"
#include "balance/BalanceBattle.h"
#include "state/GameController.h"

namespace sf {

namespace {

// A guard against a table that would let a player roll for ever (a price of 0 is refused anyway).
constexpr int kMaxRollsBetweenBattles = 400;
// Starts at the middle of seven columns and alternates outwards, so the strongest cards of a row
// stand in its centre.
constexpr int kColumnsCentreOut[] = {3, 2, 4, 1, 5, 0, 6};

// Multiplies a squad's total health by one unit's damage per second. Amount 10, hp 100, armor 0,
// attack 20 and speedAttack 2 give 10 * 100 * 1 * 10 = 10000; armor below 1 counts as 1, so it
// cannot wipe out the product.
double RawPower(const DataCharacterUpgrade& row) {
    const double perSecond = row.speedAttack > 0 ? row.attack / row.speedAttack : row.attack;
    return row.amount * row.hp * std::max(1.f, row.armor) * perSecond;
}

const std::vector<int>& WinGold(const GameController& controller) {
    // Static because a reference to it is returned.
    static const std::vector<int> kNone;
    return controller.scriptableGoldWinLevel ? controller.scriptableGoldWinLevel->gold.gold : kNone;
}

}  // namespace

SimulatedPlayer::SimulatedPlayer(GameController& controller, PlayerPolicy policy, std::uint64_t seed)
    : controller_(controller), policy_(policy), random_(seed) {}

void SimulatedPlayer::BeforeBattle() {
    UnlockKinds();
    Roll();
}

int SimulatedPlayer::TakeOutcome(const BattleResult& outcome) {
    int paid = 0;
    if (outcome.Won()) {
        // The level moves first, so the win is paid by the new level; a loss leaves the level
        // alone and pays from its base, given the enemies at the start and those left.
        controller_.SetLevelPlay(outcome.levelAfter);
        paid = BattlePay::GoldForWin(WinGold(controller_), controller_.LevelPlay(), random_);
    } else {
        const int base = BattlePay::GoldForWin(WinGold(controller_), controller_.LevelPlay(), random_);
        paid = BattlePay::RewardForLoss(outcome.enemyStart, outcome.enemyLeft, base);
    }
    controller_.SetGold(controller_.Gold() + paid);
    return paid;
}

void SimulatedPlayer::UnlockKinds() {
    const int kind = KindUnlock::DueAt(controller_, controller_.LevelPlay());
    // A negative kind means that none is due.
    if (kind >= 0) KindUnlock::Unlock(controller_, kind);
}

int SimulatedPlayer::Roll() {
    // Fixed once, before buying. With 1000 gold the sensible player keeps 200 throughout; taken
    // anew before each roll, the reserve would shrink with the gold.
    const int reserve = policy_.Reserve(controller_.Gold());
    int bought = 0;
    // Tidy first: a level that opened more cells, or merges left from the last time.
    if (policy_.Merges()) MergeAll();
    if (policy_.Arranges()) Arrange(); else TapBarrackCards();
    if (!CardRoll::OfferedOnLevel(controller_.LevelPlay())) return 0;
    while (bought < kMaxRollsBetweenBattles && RollOnce(reserve)) {
        ++bought;
        if (policy_.Merges()) MergeAll();
        if (policy_.Arranges()) Arrange();
    }
    return bought;
}

// Buys at most one roll. False, when no price fits or the roll is refused, ends the loop in Roll.
bool SimulatedPlayer::RollOnce(int reserve) {
    const int gold = controller_.Gold();
    if (!policy_.BuysOffers() || CardRoll::IsPricedRoll(controller_)) {
        if (!policy_.MayPay(gold, CardRoll::SingleRollPrice(controller_), reserve)) return false;
        return CardRoll::RollACard(controller_, random_).status == CardRoll::Status::Rolled;
    }
    // The dearest offer that fits: fewer, higher cards for the same gold, and better colours.
    for (int offer = CardRoll::OfferCount(controller_) - 1; offer >= 0; --offer) {
        if (policy_.MayPay(gold, CardRoll::OfferPrice(controller_, offer), reserve))
            return CardRoll::RollOffer(controller_, offer, random_).status == CardRoll::Status::Rolled;
    }
    return false;
}

// Repeats until a pass finds no pair to drop. After each drop the search starts afresh, because
// the list of cards and their positions may have changed.
int SimulatedPlayer::MergeAll() {
    int merges = 0;
    bool merged = true;
    while (merged) {
        merged = false;
        merges += static_cast<int>(BarrackCards::OnMergeSoldier(controller_).made.size());
        // A card (on the grid or not) dropped on an identical squad, as a drag would.
        const auto cards = controller_.dataUserDisposeTroop.disposeSoliders;
        for (size_t a = 0; a < cards.size() && !merged; ++a) {
            for (size_t b = 0; b < cards.size() && !merged; ++b) {
                if (a == b || cards[b]->position < 0) continue;
                const DropTarget onto = DropTarget::OnCell(cards[b]->position);
                // Asks first, so that a drop which would do something other than merge is not
                // made.
                if (DropRules::Preview(controller_, *cards[a], onto) != DropOutcome::Merge) continue;
                DropRules::Drop(controller_, cards[a], onto);
                merged = true;
                ++merges;
            }
        }
    }
    return merges;
}

// Puts the strongest card on the first cell, the next on the second and so on. The sort is stable,
// so equally strong cards keep their order.
void SimulatedPlayer::Arrange() {
    std::vector<std::shared_ptr<DisposeSolider>> cards = controller_.dataUserDisposeTroop.disposeSoliders;
    std::stable_sort(cards.begin(), cards.end(), [&](const auto& a, const auto& b) {
        return CardStrength(controller_, *a) > CardStrength(controller_, *b);
    });
    std::vector<int> cells = FrontFirstCells(controller_);
    // The sensible player is held to 3 * 7 = 21 cells, the first of the front-first order.
    if (cells.size() > static_cast<size_t>(policy_.GridCells())) cells.resize(static_cast<size_t>(policy_.GridCells()));
    // Card k goes to cell k; each drop leaves the cells already done alone.
    for (size_t k = 0; k < cards.size() && k < cells.size(); ++k) {
        if (cards[k]->position == cells[k]) continue;
        DropRules::Drop(controller_, cards[k], DropTarget::OnCell(cells[k]));
    }
    for (size_t k = cells.size(); k < cards.size(); ++k) {
        // The position is read only now, as the drops above may have moved this card too.
        if (cards[k]->position >= 0) DropRules::Drop(controller_, cards[k], DropTarget::ToBarrack());
    }
}

void SimulatedPlayer::TapBarrackCards() {
    for (const auto& card : BarrackCards::Cards(controller_)) {
        // Stops at the first card that finds no place.
        if (!BarrackCards::AutoDisposeSolider(controller_, *card)) break;
    }
}

// Lists the cards in the order they are owned, not by cell; a negative position means the card is
// in the barrack.
std::string SimulatedPlayer::ArmyOnGrid() const {
    std::string army;
    for (const auto& card : controller_.dataUserDisposeTroop.disposeSoliders) {
        if (card->position < 0) continue;
        if (!army.empty()) army += ",";
        army += GameController::ConvertDataDisposeSoliderToString(*card);
    }
    return army;
}

double SimulatedPlayer::Strength() const {
    double sum = 0;
    for (const auto& card : controller_.dataUserDisposeTroop.disposeSoliders) {
        if (card->position >= 0) sum += CardStrength(controller_, *card);
    }
    return sum;
}

int SimulatedPlayer::CardCount() const {
    return static_cast<int>(controller_.dataUserDisposeTroop.disposeSoliders.size());
}

// Measures a card in units of kind 0 at level 1: raw power 30000 against a unit of 10000 gives 3.
// A level outside the kind's table counts as 0 and is caught before the lookup. With a unit of 0
// the raw power is returned undivided.
double SimulatedPlayer::CardStrength(const GameController& controller, const DisposeSolider& card) {
    if (card.levelSolider < 1 || card.levelSolider > ArmyRules::LastLevel(controller, card.idSolider)) return 0;
    const double unit = RawPower(controller.GetDataSoldierUpgrade(0, 1));
    const double power = RawPower(controller.GetDataSoldierUpgrade(card.idSolider, card.levelSolider));
    return unit > 0 ? power / unit : power;
}

// Goes row by row from row 0, each from the centre out: with seven columns 3, 2, 4, 1, 5, 0, 6,
// then 10, 9, 11. Cells not usable yet are left out.
std::vector<int> SimulatedPlayer::FrontFirstCells(const GameController& controller) {
    std::vector<int> cells;
    for (int row = 0; row < GroundController::kCells / GroundController::kColumns; ++row) {
        for (int column : kColumnsCentreOut) {
            const int cell = row * GroundController::kColumns + column;
            if (ArmyRules::IsUsableCell(controller, cell)) cells.push_back(cell);
        }
    }
    return cells;
}

}  // namespace sf

/*
 * Works on the one card list that grid and barrack share, where position -1 marks a card as being
 * in the barrack. Grouping looks at the whole list and yields bag ids; merging turns those ids
 * back into cards and keeps only the ones in the barrack. Placing and recalling just change
 * positions. The changing calls save only if something changed, and merge and recall do so inside
 * a SaveBatch.
 */
#include "army/BarrackCards.h"

#include <algorithm>
#include <set>

#include "army/ArmyRules.h"
#include "army/GroundController.h"
#include "platform/storage/SaveBatch.h"
#include "state/GameController.h"

namespace sf {

namespace {

std::shared_ptr<DisposeSolider> ByBagId(const GameController& controller, int bagId) {
    for (const auto& card : controller.dataUserDisposeTroop.disposeSoliders) {
        if (card->idDisposeSolider == bagId) return card;
    }
    return nullptr;
}

}  // namespace

std::vector<std::shared_ptr<DisposeSolider>> BarrackCards::Cards(const GameController& controller) {
    std::vector<std::shared_ptr<DisposeSolider>> cards;
    for (const auto& card : controller.dataUserDisposeTroop.disposeSoliders) {
        if (card->position == -1) cards.push_back(card);
    }
    return cards;
}

std::vector<SameCard> BarrackCards::CalculateSameCard(const GameController& controller) {
    const auto& cards = controller.dataUserDisposeTroop.disposeSoliders;
    std::vector<SameCard> groups;
    std::set<int> grouped;
    for (size_t a = 0; a < cards.size(); ++a) {
        // Cards already taken into an earlier group are skipped, so three alike cards a, b, c give
        // the group {a, b, c} and not {b, c} as well.
        if (grouped.contains(cards[a]->idDisposeSolider)) continue;
        SameCard group{{cards[a]->idDisposeSolider}};
        for (size_t b = a + 1; b < cards.size(); ++b) {
            if (!ArmyRules::IsIdentical(*cards[a], *cards[b])) continue;
            group.idBag.push_back(cards[b]->idDisposeSolider);
            grouped.insert(cards[b]->idDisposeSolider);
        }
        if (group.idBag.size() < 2) continue;
        grouped.insert(cards[a]->idDisposeSolider);
        groups.push_back(std::move(group));
    }
    return groups;
}

bool BarrackCards::HasTwin(const GameController& controller, const DisposeSolider& card) {
    for (const auto& other : controller.dataUserDisposeTroop.disposeSoliders) {
        // Two barrack cards are held to the kind's last level. If either stands on the grid the
        // merge would be a drop on a squad, so the field's bound applies, which can be lower.
        const bool bothInBarrack = card.position == -1 && other->position == -1;
        if (bothInBarrack ? ArmyRules::CanMergeInBarrack(controller, card, *other)
                          : ArmyRules::CanMerge(controller, card, *other))
            return true;
    }
    return false;
}

int BarrackCards::FirstFreeCell(const GameController& controller) {
    for (int cell = 0; cell < GroundController::kCells; ++cell) {
        if (ArmyRules::IsUsableCell(controller, cell) && !ArmyRules::CardOnCell(controller, cell))
            return cell;
    }
    return -1;
}

bool BarrackCards::AutoDisposeSolider(GameController& controller, DisposeSolider& card) {
    // A card object outside the list is refused, because moving it would leave the arrangement
    // itself unchanged.
    if (card.position != -1 || !ArmyRules::Owned(controller, &card)) return false;
    const int cell = FirstFreeCell(controller);
    if (cell == -1) return false;
    card.position = cell;
    controller.SaveDataUserTroop();
    return true;
}

BarrackCards::MergeResult BarrackCards::OnMergeSoldier(GameController& controller) {
    MergeResult result;
    // Every new card and every consumed one commit together, so a kill neither loses nor doubles cards.
    SaveBatch batch(controller.stores);
    // The groups are worked out once, before the first card is added. A level-3 card made here is
    // therefore not paired with level-3 cards already waiting.
    for (const SameCard& group : CalculateSameCard(controller)) {
        std::vector<std::shared_ptr<DisposeSolider>> inBarrack;
        for (int bagId : group.idBag) {
            std::shared_ptr<DisposeSolider> card = ByBagId(controller, bagId);
            // Groups also contain cards on the grid; those drop out here and keep their squads.
            if (card && card->position == -1) inBarrack.push_back(card);
        }
        if (inBarrack.size() < 2) continue;
        // A card past the kind's last level has no stats to stand on the field with.
        if (!ArmyRules::CanMergeInBarrack(controller, *inBarrack[0], *inBarrack[1])) continue;
        // This reference stays valid through the erasing below, because inBarrack holds its own
        // shared_ptr to the card.
        const DisposeSolider& first = *inBarrack[0];
        // The new cards are made while the old ones are still listed, so the fresh ids are drawn
        // with the consumed ids still in view.
        for (size_t i = 0; i < inBarrack.size() / 2; ++i) {
            auto made = std::make_shared<DisposeSolider>(controller.GenerateNewIdSoliderOnBag(),
                                                         first.idSolider, first.levelSolider + 1);
            controller.AddUserDisposeSolider(made);
            result.made.push_back(made);
        }
        // Five cards give 5 / 2 = 2 new ones and from = 5 % 2 = 1, so indexes 1 to 4 are consumed
        // and index 0 stays. With four cards from is 0 and the whole group is used up.
        const size_t from = inBarrack.size() % 2;
        for (size_t i = from; i < inBarrack.size(); ++i) {
            result.consumed.push_back(inBarrack[i]->idDisposeSolider);
            std::erase(controller.dataUserDisposeTroop.disposeSoliders, inBarrack[i]);
        }
    }
    // Cards are erased after their group's last add, so this save is needed to record their
    // removal.
    if (!result.consumed.empty()) controller.SaveDataUserTroop();
    return result;
}

std::vector<std::shared_ptr<DisposeSolider>> BarrackCards::OnRecallSoldier(GameController& controller) {
    SaveBatch batch(controller.stores);
    std::vector<std::shared_ptr<DisposeSolider>> recalled;
    bool first = true;
    for (const auto& card : controller.dataUserDisposeTroop.disposeSoliders) {
        if (card->position == -1) continue;
        if (first) {
            first = false;  // the squad of the highest card stays on the field
            continue;
        }
        // Only the position changes, so the list keeps its size and order while the loop runs over
        // it.
        card->position = -1;
        recalled.push_back(card);
    }
    if (!recalled.empty()) controller.SaveDataUserTroop();
    return recalled;
}

}  // namespace sf

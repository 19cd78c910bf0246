/*
 * Runs the roll panel, which shows either a rolled card or a carousel of offers. A roll is worked
 * out by CardRoll, and a successful result goes through AfterRoll, which updates the gold display
 * and the roll button and then calls ShowReveal. eTypeRoll and idRollCards remember what was asked
 * for last, so that open-again can repeat it. Positions of cells filled meanwhile gather in
 * posSpawnEffectDispose until Close plays a burst at each one and empties the list.
 */
#include "ui/RollCardUI.h"

#include <charconv>
#include <string>

#include "platform/engine/CloneMap.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "presentation/LanguageManager.h"
#include "presentation/SoundAndAudioManager.h"
#include "state/GameController.h"
#include "state/data/ScriptableDataProbabilityRollCard.h"
#include "ui/Barrack.h"
#include "ui/CardSoldierUI.h"
#include "ui/EconomyUI.h"
#include "ui/ScrollCenterOnChild.h"
#include "ui/UIManager.h"

namespace sf {

RollCardUI* RollCardUI::instance = nullptr;

namespace {

// True once `instance` came from UIManager's rollPanel instead of from Awake; OnDestroy resets the
// two together.
bool foundOnPanel = false;

void Show(GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

// 70 -> "70", 2.5 -> "2.5".
std::string Shortest(float value) {
    // Without a precision, to_chars writes the shortest text that reads back as the same float,
    // and 32 bytes are enough for that. std::to_string would give "70.000000".
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

// "Rare" with 2.5 becomes "Rare  2.5%".
void SetChance(Text* label, const std::string& rarity, float chance) {
    if (label) label->text = rarity + "  " + Shortest(chance) + "%";
}

}  // namespace

RollCardUI* RollCardUI::Instance() {
    // The panel's component wins over whichever one woke first. Until it is found each call looks
    // again; afterwards the cached pointer is returned.
    if (!foundOnPanel && UIManager::instance && UIManager::instance->rollPanel) {
        if (RollCardUI* onPanel = UIManager::instance->rollPanel->GetComponent<RollCardUI>()) {
            instance = onPanel;
            foundOnPanel = true;
        }
    }
    return instance;
}

void RollCardUI::Awake() {
    // A stand-by for callers that come before the panel can be looked up; Instance() may replace
    // it later.
    if (!instance) instance = this;
}

void RollCardUI::OnDestroy() {
    // Another RollCardUI going away must not clear the pointer to the current one.
    if (instance != this) return;
    instance = nullptr;
    foundOnPanel = false;
}

// Swaps the pointers to scene objects for those the clone map gives. A new pointer field needs its
// own entry here, or a clone would keep pointing at its source's object.
void RollCardUI::RemapReferences(const CloneMap& map) {
    qualityImg = map.Map(qualityImg);
    soldierImg = map.Map(soldierImg);
    starSmaller5 = map.Map(starSmaller5);
    for (GameObject*& star : starSmaller5s) star = map.Map(star);
    starBigger5 = map.Map(starBigger5);
    for (GameObject*& star : starBigger5s) star = map.Map(star);
    nameSoldierTxt = map.Map(nameSoldierTxt);
    revealCard = map.Map(revealCard);
    animRollCard = map.Map(animRollCard);
    priceAnimRollCardTxt = map.Map(priceAnimRollCardTxt);
    rollCards = map.Map(rollCards);
    carousel = map.Map(carousel);
    // The list holds the addresses of the members, so writing through them changes the fields
    // themselves.
    for (Text** text : {&priceRollCardsTxt, &commonRollCardsTxt, &rareRollCardsTxt, &epicRollCardsTxt,
                        &legendRollCardsTxt})
        *text = map.Map(*text);
    for (Text*& text : offerLevelTxts) text = map.Map(text);
}

// Needs the panel itself to be on as well, because rollCards keeps its own active flag while its
// parent is hidden. ShowReveal turns rollCards off, so this is false under a fresh reveal.
bool RollCardUI::CarouselShown() const {
    return gameObject().activeSelf() && rollCards && rollCards->activeSelf();
}

// ---------------------------------------------------------------------------------------------------
// Rolling

void RollCardUI::OnPaidRoll() {
    GameController* controller = GameController::instance;
    if (!controller) return;
    // The shell has taken the price already; the rules take it again together with the card, so it
    // goes back first (same call: nothing can come between).
    const int price = CardRoll::SingleRollPrice(*controller);
    controller->SetGold(controller->Gold() + price);
    eTypeRoll = sf::eTypeRoll::RollACard;
    const CardRoll::Result result = CardRoll::RollACard(*controller);
    // No card came of it, so the refund above is left in place and the gold display is given the
    // price as a gain.
    if (result.status != CardRoll::Status::Rolled) {
        if (EconomyUI* economy = EconomyUI::Instance()) economy->ShowAddedGold(price, false);
        if (UIManager::instance) UIManager::instance->SetGoldRollCard();
        return;
    }
    // Passing true keeps AfterRoll from showing the price leaving a second time.
    AfterRoll(result, true);
}

void RollCardUI::Roll(bool isStart) {
    GameController* controller = GameController::instance;
    if (!controller) return;
    CardRoll::Result result;
    // The kind of roll is stored before the outcome is known, so after a refusal open-again still
    // repeats this same choice.
    if (isStart) {
        eTypeRoll = sf::eTypeRoll::RollACard;
        result = CardRoll::RollACard(*controller);
    } else {
        eTypeRoll = sf::eTypeRoll::RollManyCards;
        result = CardRoll::RollOffer(*controller, idRollCards);
    }
    if (result.status == CardRoll::Status::NotEnoughGold) {
        UIManager::Notice(kNotEnoughGold);
        return;
    }
    // A status other than Rolled or NotEnoughGold ends here with the screen unchanged.
    if (result.status == CardRoll::Status::Rolled) AfterRoll(result, false);
}

void RollCardUI::BuyOffer(int offer) {
    // Stored first because Roll(false) takes its offer from this field, as does a later
    // open-again.
    idRollCards = offer;
    Roll(false);
}

void RollCardUI::AfterRoll(const CardRoll::Result& result, bool goldShown) {
    if (!goldShown) {
        if (EconomyUI* economy = EconomyUI::Instance()) economy->ShowAddedGold(-result.price, false);
    }
    if (SoundAndAudioManager* sound = SoundAndAudioManager::instance) sound->PlayAudioEffect(sound->rollCard);
    // A negative cell means there is no field position to mark. Otherwise the positions are kept
    // for Close, and rolling again before closing adds to the same list.
    if (result.cell >= 0) {
        for (int cell : Barrack::FollowOnField()) posSpawnEffectDispose.push_back(Barrack::CellPosition(cell));
    }
    if (UIManager::instance) UIManager::instance->SetGoldRollCard();
    ShowReveal(result);
}

void RollCardUI::ShowReveal(const CardRoll::Result& result) {
    gameObject().SetActive(true);
    Show(rollCards, false);
    Show(animRollCard, true);
    // Without a card in the result the earlier picture, stars and name stay, while the price and
    // the pop below still run.
    if (result.card) {
        const int kind = result.card->idSolider;
        CardSoldierUI::ShowKind(kind, qualityImg, soldierImg);
        CardSoldierUI::ShowLevelStars(result.card->levelSolider, starSmaller5, starSmaller5s, starBigger5,
                                      starBigger5s);
        const GameController* controller = GameController::instance;
        // One comparison covers both ends of the range: a kind of -1 turns into a huge size_t and
        // fails it.
        if (nameSoldierTxt && controller && controller->scriptableInfoGeneralSoldier &&
            static_cast<size_t>(kind) < controller->scriptableInfoGeneralSoldier->dataCharacters.size())
            nameSoldierTxt->text = controller->scriptableInfoGeneralSoldier->dataCharacters[static_cast<size_t>(kind)].name;
    }
    if (UIManager::instance) UIManager::instance->SetPriceTxt(priceAnimRollCardTxt, result.nextPrice);
    if (revealCard) {
        TweenManager::Instance().KillTweensOf(revealCard->transform());
        // Every reveal starts at a fifth of full size; OutBack overshoots a little before settling
        // at 1.
        revealCard->transform().localScale = Vector3(0.2f, 0.2f, 1);
        UiTweens::DOScale(*revealCard, 1.f, kRevealSeconds).SetEase(Ease::OutBack);
    }
}

// ---------------------------------------------------------------------------------------------------
// The carousel

void RollCardUI::OnStartRollCards() {
    // From here open-again means an offer roll, beginning with offer 0.
    eTypeRoll = sf::eTypeRoll::RollManyCards;
    idRollCards = 0;
    gameObject().SetActive(true);
    Show(rollCards, true);
    Show(animRollCard, false);
    const std::string word = LanguageManager::instance ? LanguageManager::instance->level : std::string();
    for (size_t i = 0; i < offerLevelTxts.size(); ++i) {
        if (offerLevelTxts[i]) offerLevelTxts[i]->text = word + " " + std::to_string(CardRoll::OfferLevel(static_cast<int>(i)));
    }
    // The carousel moves to offer 0 and calls SetProbabilityRollCard(0) itself; without one, the
    // labels are filled directly.
    if (carousel) {
        carousel->OnStart();
    } else {
        SetProbabilityRollCard(0);
    }
}

void RollCardUI::SetProbabilityRollCard(int id) {
    const GameController* controller = GameController::instance;
    if (!controller || !controller->scriptableDataProbabilityRollCard) return;
    const auto& offers = controller->scriptableDataProbabilityRollCard->probabilityRollCards;
    // An offer outside the table changes nothing, so idRollCards and the labels keep describing
    // the same offer.
    if (id < 0 || static_cast<size_t>(id) >= offers.size()) return;
    idRollCards = id;
    const ProbabilityRollCard& offer = offers[static_cast<size_t>(id)];
    probabilityRollCard = {offer.common, offer.rare, offer.epic, offer.legend};
    const LanguageManager* texts = LanguageManager::instance;
    SetChance(commonRollCardsTxt, texts ? texts->common : "", offer.common);
    SetChance(rareRollCardsTxt, texts ? texts->rare : "", offer.rare);
    SetChance(epicRollCardsTxt, texts ? texts->epic : "", offer.epic);
    SetChance(legendRollCardsTxt, texts ? texts->legend : "", offer.legend);
    if (UIManager::instance) UIManager::instance->SetPriceTxt(priceRollCardsTxt, offer.gold);
}

// ---------------------------------------------------------------------------------------------------
// Buttons

void RollCardUI::PressedOpenAgain() {
    // A single roll is repeated as a single roll; otherwise the offer in idRollCards is bought
    // again.
    Roll(eTypeRoll == sf::eTypeRoll::RollACard);
}

void RollCardUI::PressedOkBtn() {
    // With the carousel on, OK takes away just the reveal and leaves the offers open.
    if (CarouselShown()) {
        Show(animRollCard, false);
        return;
    }
    Close();
}

void RollCardUI::PressedBackBtn() {
    Close();
}

// The panel goes off before the bursts play. Clearing the list afterwards keeps the next closing
// from repeating them.
void RollCardUI::Close() {
    gameObject().SetActive(false);
    for (const Vector3& at : posSpawnEffectDispose) Barrack::BurstAt(at);
    posSpawnEffectDispose.clear();
    if (UIManager::instance) UIManager::instance->SetGoldRollCard();
}

}  // namespace sf

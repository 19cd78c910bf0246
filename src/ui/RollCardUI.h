#pragma once

#include <array>
#include <vector>

#include "army/CardRoll.h"
#include "platform/engine/ComponentOf.h"
#include "platform/math/Vector3.h"

namespace sf {

class GameObject;
class Image;
class RectTransform;
class ScrollCenterOnChild;
class Text;

enum class eTypeRoll { RollACard = 0, RollManyCards = 1 };

// The roll panel: the reveal of a rolled card with open-again and OK, and the carousel of roll
// offers with their chances and prices. CardRoll pays, makes, saves and places the card in one
// step; the reveal only shows it, so closing the panel at any moment loses nothing.
class RollCardUI : public ComponentOf<RollCardUI> {
public:
    static constexpr float kRevealSeconds = 0.35f;
    static constexpr const char* kNotEnoughGold = "Not Enough Gold";

    static RollCardUI* instance;
    static RollCardUI* Instance();

    sf::eTypeRoll eTypeRoll = sf::eTypeRoll::RollACard;
    std::vector<Vector3> posSpawnEffectDispose;  // cells filled while the panel was open
    // The reveal.
    Image* qualityImg = nullptr;
    Image* soldierImg = nullptr;
    GameObject* starSmaller5 = nullptr;
    std::vector<GameObject*> starSmaller5s;
    GameObject* starBigger5 = nullptr;
    std::vector<GameObject*> starBigger5s;
    Text* nameSoldierTxt = nullptr;
    RectTransform* revealCard = nullptr;  // the card that pops in
    GameObject* animRollCard = nullptr;
    Text* priceAnimRollCardTxt = nullptr;
    // The carousel.
    int idRollCards = 0;
    GameObject* rollCards = nullptr;
    ScrollCenterOnChild* carousel = nullptr;
    Text* priceRollCardsTxt = nullptr;
    Text* commonRollCardsTxt = nullptr;
    Text* rareRollCardsTxt = nullptr;
    Text* epicRollCardsTxt = nullptr;
    Text* legendRollCardsTxt = nullptr;
    std::vector<Text*> offerLevelTxts;  // "Level N" on each offer
    std::array<float, 4> probabilityRollCard{};

    // The shell's roll button once it has taken a priced roll's gold: the card for it.
    void OnPaidRoll();
    // The roll button once the priced rolls are used up.
    void OnStartRollCards();
    // A single roll (isStart) or the current carousel offer: paid, made and shown, or the notice.
    void Roll(bool isStart);
    void SetProbabilityRollCard(int id);
    void BuyOffer(int offer);
    void PressedOpenAgain();
    void PressedOkBtn();
    void PressedBackBtn();
    bool CarouselShown() const;

    void RemapReferences(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // What follows a paid roll: the field, the gold shown, the roll button, the reveal.
    void AfterRoll(const CardRoll::Result& result, bool goldShown);
    void ShowReveal(const CardRoll::Result& result);
    void Close();
};

}  // namespace sf

#pragma once

#include <string>
#include <vector>

#include "platform/engine/ComponentOf.h"
#include "platform/math/Vector3.h"
#include "platform/ui/PointerHandlers.h"

namespace sf {

class CardSoldierInfo;
class GameObject;
class Image;
class Text;
class Transform;

// The troop guide: every soldier kind, those the player can already roll and those still to be
// found behind their lock; a tap on a kind opens its detail card, which steps through the kind's
// levels and their stats.
class TroopInfoUI : public ComponentOf<TroopInfoUI>, public IPointerDownHandler {
public:
    static constexpr float kTapPixels = 10;  // at the reference canvas; scaled with it
    static constexpr float kPressedScale = 0.9f;
    static constexpr float kPopSeconds = 0.2f;

    static TroopInfoUI* instance;
    // The behaviour on the shell's troop-guide panel, looked up once.
    static TroopInfoUI* Instance();

    CardSoldierInfo* curCardSoldier = nullptr;  // pressed by the current touch
    Transform* curTf = nullptr;
    Vector3 curPoint;
    std::vector<CardSoldierInfo*> cardSoldierInfos;  // element i for kind i, made at the first opening
    Transform* contentTroops = nullptr;
    Transform* contentTroopToBeFound = nullptr;
    GameObject* prefabCardSoldier = nullptr;
    GameObject* infoSoldier = nullptr;  // the detail card; child 1 is its body
    Text* nameTxt = nullptr;
    Text* hpTxt = nullptr;
    Text* atkDamageTxt = nullptr;
    Text* atkSpeedTxt = nullptr;
    Text* armorTxt = nullptr;
    Text* amountTxt = nullptr;
    Text* infoUnlockTxt = nullptr;
    Image* qualityImg = nullptr;
    Image* soldierImg = nullptr;
    std::vector<GameObject*> starSmaller5s;
    GameObject* starLevelSmaller5 = nullptr;
    GameObject* starLevelBigger5 = nullptr;
    std::vector<GameObject*> starBigger5s;
    int level = 1;
    int id = 0;

    bool IsOpen() const;
    void OnStart();
    void PressedBackBtn();
    void ShowInfoSoldier(int idSoldier);
    void SetDataCardSoldier(int id, int level);
    void PressedNextBtn();
    void PressedPrevBtn();
    void PressedBackInfoSoldier();

    // A stat value in its shortest decimal form (120, 1.5).
    static std::string ShortNumber(float value);

    void OnPointerDown(PointerEventData& eventData) override;
    void RemapReferences(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void ClearPress(bool restoreScale);
    float TapPixels() const;
};

}  // namespace sf

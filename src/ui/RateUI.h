#pragma once

#include <array>

#include "platform/engine/ComponentOf.h"
#include "platform/ui/PointerHandlers.h"

namespace sf {

class CloneMap;
class GameObject;
class Transform;

// The rating screen: five stars lit up to the one touched, OK sends, close dismisses.
class RateUI : public ComponentOf<RateUI>, public IPointerDownHandler {
public:
    static RateUI* instance;
    // The behaviour on UIManager's ratePanel.
    static RateUI* Instance();

    static constexpr const char* kStarTag = "StarRate";

    std::array<GameObject*, 5> stars{};  // the lit stars
    Transform* curTf = nullptr;          // the star last touched
    int index = 0;                       // its sibling index, 0 ... 4

    // The rating request: the platform's review flow, and this screen.
    void OnStart();
    void OnPointerDown(PointerEventData& eventData) override;
    void PressedOkBtn();
    void PressedCloseBtn();

    void RemapReferences(const CloneMap& map) override;

protected:
    void OnDestroy() override;

private:
    void LightStars();
};

}  // namespace sf

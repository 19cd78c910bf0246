#pragma once

#include <functional>
#include <string>

#include "platform/engine/ComponentOf.h"
#include "services/AdvertNetwork.h"

namespace sf {

class GameObject;
class Scene;
class Text;

// The test network's adverts on screen, over everything else: a full-screen interstitial with a
// close button, and a rewarded advert that counts down and then pays and closes by itself, or is
// skipped without reward. Runs on the main thread; the network hears how it ended through the
// callback given to Open.
class TestAdvertUI : public ComponentOf<TestAdvertUI> {
public:
    using Finished = std::function<void(AdvertKind kind, bool watched)>;

    // Over the game's screens and the view's labels.
    static constexpr int kSortingOrder = 1000;

    // Builds the advert canvas (hidden panels) as a root of `scene`.
    static TestAdvertUI* Build(Scene& scene, float rewardedSeconds);

    GameObject* interstitialPanel = nullptr;
    GameObject* rewardedPanel = nullptr;
    Text* countdownTxt = nullptr;
    float rewardedSeconds = 5;  // real seconds a rewarded advert must be watched

    void Open(AdvertKind kind, Finished onFinished);
    bool IsShowing() const { return static_cast<bool>(finished); }
    // The interstitial's close button.
    void PressedCloseBtn();
    // The rewarded advert's skip button: closes it without reward.
    void PressedSkipBtn();

protected:
    void Update() override;

private:
    void Finish(bool watched);
    void ShowCountdown();

    AdvertKind showing = AdvertKind::Interstitial;
    Finished finished;
    float remaining = 0;
};

}  // namespace sf

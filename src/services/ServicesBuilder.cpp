/*
 * Turns the settings and the command line's choices into components and then lets them wake. The
 * advert controller, community and review objects hang under one inactive holder, so switching it
 * on at the end starts them together with their fields filled. The gateway follows in a holder of
 * its own, because its provider wraps the advert controller made before it.
 */
#include "services/ServicesBuilder.h"

#include <memory>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/net/Reachability.h"
#include "services/AdmobController.h"
#include "services/AdvertProvider.h"
#include "services/AnalyticsLog.h"
#include "services/BridgeController.h"
#include "services/CommunityController.h"
#include "services/RateController.h"
#include "services/ServiceController.h"
#include "services/TestAdvertNetwork.h"
#include "services/TestAdvertUI.h"

namespace sf {

namespace {

// A command-line choice beats the settings: with provider "none" and `--ads empty` the test
// network is still built, and it answers its loads with no fill.
std::shared_ptr<AdvertNetwork> MakeNetwork(Scene& scene, const ServicesSetup& setup) {
    const Settings& settings = setup.settings;
    std::string provider = settings.GetString("ads.provider", "test");
    TestAdvertFill fill;
    if (setup.options.ads) {
        std::string why;
        // A value that does not parse is logged and leaves `fill` at its default, which fills
        // loads; the test network is used all the same.
        if (std::optional<TestAdvertFill> asked = TestAdvertFill::Parse(*setup.options.ads, why)) fill = *asked;
        else Log::Error("--ads: " + why);
        provider = "test";
    }
    if (provider == "none") return std::make_shared<NoAdvertNetwork>();
    // An unknown provider name ends with no adverts rather than with the test ones.
    if (provider != "test") {
        Log::Error("settings.json: ads: provider: \"" + provider + "\" is not test or none; no adverts");
        return std::make_shared<NoAdvertNetwork>();
    }
    // The canvas is built only on this path, so the no-advert choices add nothing to the scene.
    TestAdvertUI* ui = TestAdvertUI::Build(scene, settings.GetFloat("ads.rewardedSeconds", 5));
    return std::make_shared<TestAdvertNetwork>(fill, ui);
}

// An id that comes back empty from the settings is replaced by `fallback`.
std::string UnitId(const Settings& settings, const char* key, const char* fallback) {
    const std::string id = settings.GetString(key);
    return id.empty() ? fallback : id;
}

}  // namespace

void BuildServices(Scene& scene, const ServicesSetup& setup) {
    const Settings& settings = setup.settings;
    // Either side can take the network away: it counts as reachable only with the setting on and
    // `--offline` absent.
    Reachability::SetReachable(settings.GetBool("network.reachable", true) && !setup.options.offline);

    // Set up while inactive, so each wakes complete.
    GameObject* holder = scene.CreateGameObject("ServiceController");
    holder->SetActive(false);
    auto* admob = scene.CreateGameObject("AdmobController", &holder->transform())->AddComponent<AdmobController>();
    admob->bannerId = settings.GetString("ads.bannerId");
    admob->interstitialId = UnitId(settings, "ads.interstitialId", "test-interstitial");
    admob->rewardedVideoId = UnitId(settings, "ads.rewardedId", "test-rewarded");
    admob->isLoadToFaild = settings.GetBool("ads.retryFailedLoads", true);
    admob->prefs = setup.prefs;
    admob->network = MakeNetwork(scene, setup);

    auto* community =
        scene.CreateGameObject("CommunityController", &holder->transform())->AddComponent<CommunityController>();
    community->url = settings.GetString("community.storePage");
    community->developerPage = settings.GetString("community.developerPage");
    community->socialPage1 = settings.GetString("community.socialPage1");
    community->socialPage2 = settings.GetString("community.socialPage2");
    community->website = settings.GetString("community.website");
    scene.CreateGameObject("RateController", &holder->transform())->AddComponent<RateController>();

    auto* services = holder->AddComponent<ServiceController>();
    services->remoteConfigUrl = settings.GetString("remoteConfig.url");
    services->fetchTimeoutSeconds = settings.GetFloat("remoteConfig.timeoutSeconds", 3);
    // A plain pointer: the caller keeps ownership, so the texts must outlive their use by the
    // controller.
    services->textResources = setup.texts;
    services->analytics = std::make_shared<AnalyticsLog>(setup.saveDir / AnalyticsLog::kFileName);
    holder->SetActive(true);

    GameObject* gatewayHolder = scene.CreateGameObject("BridgeController");
    gatewayHolder->SetActive(false);
    auto* gateway = gatewayHolder->AddComponent<BridgeController>();
    gateway->SetProvider(std::make_shared<AdmobAdvertProvider>(*admob));
    gatewayHolder->SetActive(true);
}

}  // namespace sf

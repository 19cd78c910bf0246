#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/Settings.h"
#include "platform/core/TextResources.h"
#include "platform/engine/Engine.h"
#include "platform/net/Reachability.h"
#include "platform/net/UrlOpener.h"
#include "platform/storage/SaveStores.h"
#include "services/AdmobController.h"
#include "services/BridgeController.h"
#include "services/ServiceController.h"
#include "services/ServicesBuilder.h"
#include "services/TestAdvertNetwork.h"
#include "services/TestAdvertUI.h"
#include "state/GameController.h"
#include "support/ScratchDir.h"
#include "ui/UiFixture.h"

namespace sf::test {

// The services as the game builds them (the test network, the built-in configuration of the
// assets), over a scratch save and a game controller at a chosen campaign level. Build() starts
// them; until then the settings and the save may be changed. Addresses are recorded, not opened.
class ServicesTest : public UiTest {
protected:
    ServicesTest() : previousOpener_(UrlOpener::Install(&opener)) {
        controller.stores = &stores;
        GameController::instance = &controller;
    }
    ~ServicesTest() override {
        GameController::instance = nullptr;
        UrlOpener::Install(previousOpener_);
        Reachability::SetReachable(true);
    }

    void Build(std::string ads = "fill") {
        Settings settings(settingsJson);
        ServiceOptions options;
        if (!ads.empty()) options.ads = ads;
        options.offline = offline;
        BuildServices(engine.persistentScene(), ServicesSetup{settings, options, dir.path(), &texts, &stores.prefs()});
        services = ServiceController::instance;
        admob = services->Admob();
        gateway = BridgeController::instance;
        network = std::dynamic_pointer_cast<TestAdvertNetwork>(admob->network);
        if (GameObject* canvas = engine.persistentScene().Find("AdvertCanvas")) ui = canvas->GetComponent<TestAdvertUI>();
        Seconds(2 * kFrame);  // the controller starts and hears how its first loads went
    }

    // Game seconds in frames of `frame` seconds. The controller settles the test network every frame,
    // so what the worker reports is seen in the frame after it was asked for.
    void Seconds(double seconds, float frame = kFrame) {
        const int frames = static_cast<int>(seconds / frame + 0.5);
        for (int i = 0; i < frames; ++i) engine.Step(frame);
    }
    // Real waiting, stepping frames, until `done` holds or `limit` real seconds passed.
    template <class F>
    bool RealWaitUntil(F done, double limit = 10) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Frames(1);
        }
        return true;
    }
    bool Logged(std::string_view part) const {
        for (const std::string& line : log.lines) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
    void SaveGateValues(float interval, int firstTime) {
        stores.prefs().SetFloat(AdmobController::kTimeShowAdDefaultKey, interval);
        stores.prefs().SetInt(AdmobController::kOpenAdsOnAwakeKey, firstTime);
    }
    float SavedInterval() { return stores.prefs().GetFloat(AdmobController::kTimeShowAdDefaultKey, -1); }
    int SavedFirstTime() { return stores.prefs().GetInt(AdmobController::kOpenAdsOnAwakeKey, -1); }

    Json settingsJson = {{"ads", {{"provider", "test"}, {"rewardedSeconds", 2}}},
                         {"remoteConfig", {{"url", ""}, {"timeoutSeconds", 0.5}}},
                         {"network", {{"reachable", true}}}};
    bool offline = false;

    testing::LogCapture log;
    testing::ScratchDir dir;
    SaveStores stores{dir.path(), "test key material"};
    TextResources texts{std::string(SQUADFORGE_ASSET_DIR) + "/text"};
    GameController controller;
    RecordingUrlOpener opener;

    ServiceController* services = nullptr;
    AdmobController* admob = nullptr;
    BridgeController* gateway = nullptr;
    std::shared_ptr<TestAdvertNetwork> network;
    TestAdvertUI* ui = nullptr;

private:
    UrlOpener* previousOpener_;
};

}  // namespace sf::test

#pragma once

#include <memory>
#include <string>

#include "platform/engine/ComponentOf.h"
#include "platform/engine/FreshOnCopy.h"
#include "services/FileData.h"

namespace sf {

class AdmobController;
class AnalyticsLog;
class CommunityController;
class FetchTask;
class TextResources;
struct FetchResult;

// Starts the game's services: the analytics app-open event, the advertising configuration (the
// built-in one at once, then the one fetched from `remoteConfigUrl`, which overrides it) and its
// hand-over to the advert controller. The fetch runs on a worker thread; everything it brings is
// applied here, on the main thread. Kept across scene loads; a later copy removes itself.
class ServiceController : public ComponentOf<ServiceController> {
public:
    static ServiceController* instance;

    FileData s3Data;                 // the last configuration read
    bool ischeckS3 = false;          // a configuration was applied
    std::string remoteConfigString = "mobile_ads_android";
    bool isloadDataComplete = false;  // a fetched configuration waits to be applied
    int levelAllowADS = 0;            // no interstitial up to this campaign level

    // Set by the scene before the object wakes.
    std::string remoteConfigUrl;      // http, https or file; empty: no remote configuration
    float fetchTimeoutSeconds = 3;
    std::string builtInName = "jsonData";
    const TextResources* textResources = nullptr;
    std::shared_ptr<AnalyticsLog> analytics;

    AdmobController* Admob() const;
    CommunityController* Communnity() const;

    void FetchDataAsync();
    // Applies a configuration: the advert controller's interval and flag (saved), and the level gate.
    void SetUpAds(const FileData& model);
    // Reads the built-in configuration and applies it at once; false (logged) when it cannot be read.
    bool LoadJsonLocal(const std::string& fileName);
    // A fetch is under way.
    bool IsFetching() const { return static_cast<bool>(fetch.value); }

    ServiceController();
    ServiceController(const ServiceController&);
    ~ServiceController() override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ApplyBuiltInAtStart();
    void FetchComplete(const FetchResult& result);
    void GetData(const std::string& document);

    FreshOnCopy<std::unique_ptr<FetchTask>> fetch;
};

}  // namespace sf

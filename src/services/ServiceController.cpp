/*
 * Supplies the advert gate and interval in two stages. Awake applies the built-in configuration at
 * once, then starts a fetch, which Update polls each frame. A readable result is stored and
 * flagged, and the following Update applies it through SetUpAds; a failed fetch leaves the current
 * values, while an unreadable document reloads the built-in ones. The level gate stays here, and
 * the interval and flag go to the advert controller, which saves them.
 */
#include "services/ServiceController.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/TextResources.h"
#include "platform/engine/Engine.h"
#include "platform/net/FetchTask.h"
#include "platform/net/HttpFetch.h"
#include "platform/net/Reachability.h"
#include "services/AdmobController.h"
#include "services/AnalyticsLog.h"
#include "services/CommunityController.h"

namespace sf {

ServiceController* ServiceController::instance = nullptr;

ServiceController::ServiceController() = default;
ServiceController::ServiceController(const ServiceController&) = default;
ServiceController::~ServiceController() = default;

AdmobController* ServiceController::Admob() const {
    return gameObject().GetComponentInChildren<AdmobController>(true);
}

CommunityController* ServiceController::Communnity() const {
    return gameObject().GetComponentInChildren<CommunityController>(true);
}

void ServiceController::Awake() {
    // A copy leaves before the app-open event and the fetch, so neither is repeated when a scene
    // brings another one.
    if (instance != nullptr && instance != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    Engine::Current().DontDestroyOnLoad(gameObject());
    // The local services have no dependencies to fix: they are always available.
    if (analytics) analytics->LogEvent(AnalyticsLog::kAppOpen);
    // Before the fetch, so the built-in gate is in place while the download runs and also if it is
    // refused.
    ApplyBuiltInAtStart();
    FetchDataAsync();
}

void ServiceController::Start() {
    Engine::Current().targetFrameRate = 60;
}

void ServiceController::OnDestroy() {
    if (instance == this) instance = nullptr;
    // Drops a fetch still in progress, so its result is not applied.
    fetch.value.reset();
}

// Without it an offline player would have no level gate at all and see interstitials from level 1.
// The gate always comes from the built-in configuration; the interval and flag only while none
// are saved, because saved ones came from an earlier fetch and are newer.
void ServiceController::ApplyBuiltInAtStart() {
    const std::optional<std::string> text = textResources ? textResources->Load(builtInName) : std::nullopt;
    std::string error;
    std::optional<FileData> model = text ? FileData::Read(*text, error) : std::nullopt;
    if (!model) {
        Log::Error("Built-in advertising configuration \"" + builtInName + "\" unusable: " + error);
        return;
    }
    s3Data = *model;
    ischeckS3 = true;
    levelAllowADS = model->LevelAllowADS;
    if (AdmobController* admob = Admob()) {
        if (admob->HasSavedAdsData()) {
            // Saved values stay, but the interval counts from now, as it does after SetAdsData.
            admob->lastTimeShowAds = Time::time();
        } else {
            admob->SetAdsData(static_cast<float>(model->timeIntersitialDefault), model->firstTime);
        }
    }
}

void ServiceController::FetchDataAsync() {
    Log::Info("Fetching data...");
    FetchResult refused;
    if (remoteConfigUrl.empty()) {
        refused.error = "no remote configuration address";
    } else if (!Reachability::IsReachable()) {
        refused.error = "no network";
    } else if (!HttpFetch::IsFetchable(remoteConfigUrl)) {
        refused.error = "only http, https and file addresses are fetched";
    } else {
        // The other branches fall through to FetchComplete with a reason; this one returns, and
        // Update delivers the result later.
        fetch.value = std::make_unique<FetchTask>(remoteConfigUrl, fetchTimeoutSeconds);
        return;
    }
    FetchComplete(refused);
}

void ServiceController::Update() {
    // Tested before the poll, so a result that arrives in one Update is applied in the next. The
    // flag is cleared first so that one fetch is applied once.
    if (isloadDataComplete) {
        isloadDataComplete = false;
        Log::Info("thanh cong roi");
        SetUpAds(s3Data);
    }
    if (!fetch.value) return;
    if (std::optional<FetchResult> result = fetch.value->Poll()) {
        // The result is already held separately, so the task can go before it is handled; no later
        // frame polls it again.
        fetch.value.reset();
        FetchComplete(*result);
    }
}

void ServiceController::FetchComplete(const FetchResult& result) {
    if (result.outcome != FetchResult::Outcome::Success) {
        Log::Info("Fetch encountered an error.");
        Log::Info("Fetch failed for unknown reason");
        Log::Info("Remote configuration: " + result.error);
        return;
    }
    Log::Info("Fetch completed successfully!");
    GetData(result.body);
}

// The fetched document holds the configuration as a string (or an object) under
// `remoteConfigString`. A value that cannot be read brings the built-in configuration back.
void ServiceController::GetData(const std::string& document) {
    std::string error;
    std::optional<FileData> model = FileData::ReadFetched(document, remoteConfigString, error);
    if (!model) {
        Log::Info("Remote configuration: " + error);
        // Applied within this call, without the flag.
        LoadJsonLocal(builtInName);
        return;
    }
    s3Data = *model;
    isloadDataComplete = true;
}

bool ServiceController::LoadJsonLocal(const std::string& fileName) {
    const std::optional<std::string> text = textResources ? textResources->Load(fileName) : std::nullopt;
    // Kept when there is no text to read; a failed Read puts its own reason here.
    std::string error = "not found";
    std::optional<FileData> model = text ? FileData::Read(*text, error) : std::nullopt;
    if (!model) {
        Log::Error("Built-in advertising configuration \"" + fileName + "\" unusable: " + error);
        return false;
    }
    s3Data = *model;
    SetUpAds(s3Data);
    return true;
}

void ServiceController::SetUpAds(const FileData& model) {
    ischeckS3 = true;
    // Overwrites saved values, unlike ApplyBuiltInAtStart. With an interval of 30 and a level gate
    // of 2, 30.0 goes to the controller and 2 stays here.
    if (AdmobController* admob = Admob())
        admob->SetAdsData(static_cast<float>(model.timeIntersitialDefault), model.firstTime);
    levelAllowADS = model.LevelAllowADS;
}

}  // namespace sf

/*
 * Passes configured page addresses to the system's URL opener after two checks, logging why when
 * nothing opens, and hands rating requests to the rate controller.
 */
#include "services/CommunityController.h"

#include "platform/core/Log.h"
#include "platform/net/HttpFetch.h"
#include "platform/net/UrlOpener.h"
#include "services/RateController.h"

namespace sf {

bool CommunityController::OpenPage(std::string_view address) {
    if (address.empty()) {
        Log::Info("Community: no address set; nothing opened");
        return false;
    }
    // Checked before the opener sees the text, so an address of another scheme stops here.
    if (!HttpFetch::IsWebAddress(address)) {
        Log::Info("Community: not opening \"" + std::string(address) + "\": only http and https addresses");
        return false;
    }
    std::string error;
    if (!UrlOpener::Current().Open(address, error)) {
        Log::Warning("Community: cannot open " + std::string(address) + ": " + error);
        return false;
    }
    return true;
}

void CommunityController::RateGame() {
    // Without a rate controller awake the request does nothing.
    if (RateController::instance) RateController::instance->OpenRateGameAPI();
}

// The result is dropped; OpenPage has already logged a failure.
void CommunityController::OpenStoreGame() { OpenPage(url); }
void CommunityController::OpenFacebook() { OpenPage(socialPage1); }
void CommunityController::OpenInstagram() { OpenPage(socialPage2); }
void CommunityController::OpenMoreGames() { OpenPage(developerPage); }
void CommunityController::VisitGame() { OpenPage(website); }

}  // namespace sf

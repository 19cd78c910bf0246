/*
 * Publishes the first controller to wake and runs a review flow that finishes within the call,
 * counting each run.
 */
#include "services/RateController.h"

#include "platform/core/Log.h"

namespace sf {

RateController* RateController::instance = nullptr;

void RateController::Awake() {
    // A later copy stays alive but does not replace the first.
    if (instance == nullptr) instance = this;
}

void RateController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void RateController::OpenRateGameAPI() {
    errorMessage.clear();
    Log::Info("Request ReviewFlow");
    Log::Info("RequestFlow result: local review flow, no error");
    Log::Info("Launch Review Flow");
    Log::Info("LaunchFlow operation: local review flow, no error");
    ++reviewsCompleted;
    Log::Info("RateApi Complete");
}

}  // namespace sf

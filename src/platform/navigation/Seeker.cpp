/*
 * Hands each request to the current PathService and keeps the service and ticket, so that the
 * request can be withdrawn later. With no service it holds the request itself, and Update answers
 * it with an error.
 */
#include "platform/navigation/Seeker.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/engine/Time.h"
#include "platform/navigation/PathService.h"

namespace sf {

void Seeker::StartPath(Vector3 start, Vector3 end, std::function<void(Path&)> onComplete) {
    CancelCurrentPathRequest();
    if (!isActiveAndEnabled()) {
        // It could never be answered: deactivation drops requests.
        Log::Warning("Seeker: StartPath on an inactive seeker is ignored");
        return;
    }
    State& st = state_.value;
    if (PathService* service = PathService::instance) {
        st.ticket = service->RequestPath(this, start, end, std::move(onComplete));
        st.service = service;
        return;
    }
    // Without a service nobody would answer; fail on a later frame like any search.
    st.orphan = true;
    st.orphanFrame = Time::frameCount();
    st.orphanStart = start;
    st.orphanEnd = end;
    st.orphanCallback = std::move(onComplete);
}

void Seeker::CancelCurrentPathRequest() {
    State& st = state_.value;
    if (st.ticket != 0 && st.service) st.service->CancelPath(st.ticket);
    // Also clears a request held without a service, so its callback is dropped.
    st = {};
}

void Seeker::Update() {
    State& st = state_.value;
    // A request made in frame 10 is left alone during frame 10 and fails in frame 11 at the
    // earliest.
    if (!st.orphan || st.orphanFrame >= Time::frameCount()) return;
    std::function<void(Path&)> callback = std::move(st.orphanCallback);
    Path& path = Path::Acquire();
    path.error = true;
    path.errorLog = "no path service in the scene";
    path.startPoint = st.orphanStart;
    path.endPoint = st.orphanEnd;
    // Cleared before the call, because the callback may start a new path, which a later reset
    // would wipe.
    st = {};
    if (callback) callback(path);
    Path::RecycleIfUnclaimed(path);
}

void Seeker::OnDisable() {
    CancelCurrentPathRequest();
}

}  // namespace sf

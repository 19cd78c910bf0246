/*
 * Runs one blocking fetch on a worker thread and passes the result to Poll through a mutex-guarded
 * State. The worker locks only after the fetch, so Poll never waits for the network.
 */
#include "platform/net/FetchTask.h"

#include <mutex>
#include <thread>

namespace sf {

struct FetchTask::State {
    std::mutex mutex;
    std::optional<FetchResult> result;
    bool taken = false;
    std::thread worker;
};

FetchTask::FetchTask(std::string url, double timeoutSeconds) : state_(std::make_shared<State>()) {
    state_->worker = std::thread([state = state_, url = std::move(url), timeoutSeconds] {
        FetchResult result = HttpFetch::Get(url, timeoutSeconds);
        std::lock_guard lock(state->mutex);
        state->result = std::move(result);
    });
}

FetchTask::~FetchTask() {
    if (state_->worker.joinable()) state_->worker.join();
}

std::optional<FetchResult> FetchTask::Poll() {
    std::lock_guard lock(state_->mutex);
    if (!state_->result || state_->taken) return std::nullopt;
    // Moving from the optional leaves it engaged, so this flag is what makes later polls return
    // nothing.
    state_->taken = true;
    return std::move(state_->result);
}

}  // namespace sf

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/net/HttpFetch.h"

namespace sf {

// One fetch run on a worker thread; the main thread polls for its result. Destroying the task
// waits for the worker (bounded by the fetch's timeout).
class FetchTask {
public:
    FetchTask(std::string url, double timeoutSeconds);
    ~FetchTask();
    FetchTask(const FetchTask&) = delete;
    FetchTask& operator=(const FetchTask&) = delete;

    // The result once the worker is done (taken once), else nothing.
    std::optional<FetchResult> Poll();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace sf

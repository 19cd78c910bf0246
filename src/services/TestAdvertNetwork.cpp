/*
 * Simulates an advert network with one worker thread and a task queue. Loads and ended shows are
 * posted as tasks; the worker takes them in order and reports through the shared `AdvertEvents`,
 * so results arrive off the calling thread. Initialize has to come before the first Load, since
 * the worker reads the events pointer without a lock. A filled load marks its kind as ready and
 * Show uses that mark up, so another Load is needed before the next Show.
 */
#include "services/TestAdvertNetwork.h"

#include <array>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "services/TestAdvertUI.h"

namespace sf {

std::optional<TestAdvertFill> TestAdvertFill::Parse(std::string_view text, std::string& why) {
    if (text == "fill") return TestAdvertFill{Mode::Fill, 0};
    if (text == "empty") return TestAdvertFill{Mode::Empty, 0};
    constexpr std::string_view kFail = "fail:";
    if (text.substr(0, kFail.size()) == kFail) {
        const std::string_view number = text.substr(kFail.size());
        int failures = -1;
        // The number must take up the whole rest of the text: "fail:3" passes and "fail:3x" does
        // not. "fail:-1" parses but falls to the sign check, and a number too large for int comes
        // back as an error.
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), failures);
        if (!number.empty() && error == std::errc() && end == number.data() + number.size() && failures >= 0)
            return TestAdvertFill{Mode::FailFirst, failures};
    }
    why = "\"" + std::string(text) + "\" is not fill, empty or fail:N (N a whole number from 0)";
    return std::nullopt;
}

namespace {
size_t Index(AdvertKind kind) { return kind == AdvertKind::Interstitial ? 0 : 1; }
}  // namespace

// What the worker shares with the network and with the closing callbacks of shown adverts, which
// may outlive the network object.
struct TestAdvertNetwork::Core {
    explicit Core(TestAdvertFill f) : fill(f) {
        // Both kinds get the full count: with "fail:2" the first two interstitial loads fail, and
        // so do the first two rewarded ones.
        failuresLeft.fill(f.mode == TestAdvertFill::Mode::FailFirst ? f.failures : 0);
    }

    void Post(std::function<void()> task) {
        {
            std::lock_guard lock(mutex);
            tasks.push_back(std::move(task));
        }
        wake.notify_one();
    }

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stop || !tasks.empty(); });
            if (tasks.empty()) return;  // stopping, nothing left
            std::function<void()> task = std::move(tasks.front());
            tasks.pop_front();
            // Counted under the lock, so WaitIdle does not take an emptied queue for finished work
            // while the last task still runs.
            ++running;
            // The task runs unlocked, because an event handler may call Load, which locks the same
            // mutex through Post.
            lock.unlock();
            task();
            lock.lock();
            --running;
            if (tasks.empty() && running == 0) idle.notify_all();
        }
    }

    // On the worker: decides the fill and reports it.
    void FinishLoad(AdvertKind kind) {
        const size_t i = Index(kind);
        bool filled = fill.mode != TestAdvertFill::Mode::Empty;
        if (failuresLeft[i] > 0) {
            --failuresLeft[i];
            filled = false;
        }
        if (!events) return;
        if (filled) {
            // Marked before the report, so a handler that asks IsLoaded at once finds the advert
            // ready.
            loaded[i] = true;
            events->OnAdvertLoaded(kind);
        } else {
            events->OnAdvertFailedToLoad(kind, "No fill");
        }
    }

    // On the worker: the shown advert ended.
    void FinishShow(AdvertKind kind, bool watched) {
        if (!events) return;
        // Only a rewarded advert watched to its end pays; a skipped one is just closed.
        const bool reward = kind == AdvertKind::Rewarded && watched;
        if (reward && !rewardAfterClose) events->OnUserEarnedReward();
        events->OnAdvertClosed(kind);
        if (reward && rewardAfterClose) events->OnUserEarnedReward();
    }

    const TestAdvertFill fill;
    std::array<int, 2> failuresLeft{};  // worker only
    std::array<std::atomic<bool>, 2> loaded{};
    std::array<std::atomic<int>, 2> loadsAsked{};
    std::atomic<bool> rewardAfterClose{false};
    std::shared_ptr<AdvertEvents> events;  // set before the first task

    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<std::function<void()>> tasks;
    int running = 0;
    bool stop = false;
    std::thread worker;
};

TestAdvertNetwork::TestAdvertNetwork(TestAdvertFill fill, TestAdvertUI* ui)
    : core_(std::make_shared<Core>(fill)), ui_(ui) {
    core_->worker = std::thread([core = core_.get()] { core->Run(); });
}

// The worker leaves only when the queue is empty, so tasks already posted still run, and report,
// before the join returns.
TestAdvertNetwork::~TestAdvertNetwork() {
    {
        std::lock_guard lock(core_->mutex);
        core_->stop = true;
    }
    core_->wake.notify_all();
    core_->worker.join();
    // A callback of an advert still on screen must not reach the events any more.
    core_->events = nullptr;
}

void TestAdvertNetwork::Initialize(std::shared_ptr<AdvertEvents> events) {
    core_->events = std::move(events);
}

void TestAdvertNetwork::Load(AdvertKind kind) {
    const size_t i = Index(kind);
    // Asking again drops an advert that was ready: Show refuses until the worker has answered the
    // new load.
    core_->loaded[i] = false;
    ++core_->loadsAsked[i];
    core_->Post([core = core_.get(), kind] { core->FinishLoad(kind); });
}

bool TestAdvertNetwork::IsLoaded(AdvertKind kind) const {
    return core_->loaded[Index(kind)];
}

bool TestAdvertNetwork::Show(AdvertKind kind) {
    if (!ui_ || !IsLoaded(kind)) return false;
    core_->loaded[Index(kind)] = false;
    // Held weakly, so an advert that ends after the network is gone finds no Core and reports
    // nothing.
    std::weak_ptr<Core> weak = core_;
    ui_->Open(kind, [weak](AdvertKind shown, bool watched) {
        if (std::shared_ptr<Core> core = weak.lock()) {
            core->Post([core = core.get(), shown, watched] { core->FinishShow(shown, watched); });
        }
    });
    return true;
}

void TestAdvertNetwork::WaitIdle() {
    std::unique_lock lock(core_->mutex);
    core_->idle.wait(lock, [&] { return core_->tasks.empty() && core_->running == 0; });
}

void TestAdvertNetwork::SetRewardAfterClose(bool late) {
    core_->rewardAfterClose = late;
}

int TestAdvertNetwork::LoadsAsked(AdvertKind kind) const {
    return core_->loadsAsked[Index(kind)];
}

}  // namespace sf

#pragma once

#include <memory>
#include <string>

namespace sf {

enum class AdvertKind { Interstitial, Rewarded };

// What an advert network reports. Calls may come from any thread: the advert controller only
// queues them and acts on them in its per-frame step on the main thread.
class AdvertEvents {
public:
    virtual ~AdvertEvents() = default;
    virtual void OnAdvertLoaded(AdvertKind kind) = 0;
    virtual void OnAdvertFailedToLoad(AdvertKind kind, const std::string& message) = 0;
    // The player watched a rewarded advert to the end.
    virtual void OnUserEarnedReward() = 0;
    virtual void OnAdvertClosed(AdvertKind kind) = 0;
};

// The advert network the controller loads and shows through: one advert of each kind at a time.
// Load and Show are called on the main thread; the outcome comes through the events.
class AdvertNetwork {
public:
    virtual ~AdvertNetwork() = default;
    virtual std::string Name() const = 0;
    // Called once before anything else; the network keeps `events` for its reports.
    virtual void Initialize(std::shared_ptr<AdvertEvents> events) = 0;
    // Replaces any advert of that kind with a new one and starts loading it.
    virtual void Load(AdvertKind kind) = 0;
    virtual bool IsLoaded(AdvertKind kind) const = 0;
    // Shows the loaded advert of that kind; false when none is loaded.
    virtual bool Show(AdvertKind kind) = 0;
    // Called by the main thread before it takes the reports of a frame: a local network waits here
    // until everything asked of it has been reported, so a run plays the same way however fast its
    // frames go. A remote one returns at once.
    virtual void Settle() {}
};

// No advert network: every load fails at once and nothing is ever shown.
class NoAdvertNetwork : public AdvertNetwork {
public:
    std::string Name() const override { return "none"; }
    void Initialize(std::shared_ptr<AdvertEvents> events) override { events_ = std::move(events); }
    void Load(AdvertKind kind) override {
        if (events_) events_->OnAdvertFailedToLoad(kind, "No fill");
    }
    bool IsLoaded(AdvertKind) const override { return false; }
    bool Show(AdvertKind) override { return false; }

private:
    std::shared_ptr<AdvertEvents> events_;
};

}  // namespace sf

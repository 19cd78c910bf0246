#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "services/AdvertNetwork.h"

namespace sf {

class TestAdvertUI;

// How the test network fills its adverts (`--ads fill|empty|fail:N`).
struct TestAdvertFill {
    enum class Mode { Fill, Empty, FailFirst };
    Mode mode = Mode::Fill;
    int failures = 0;  // FailFirst: the first N loads of each kind fail

    // "fill", "empty" or "fail:N" (N a whole number from 0); nothing and the reason otherwise.
    static std::optional<TestAdvertFill> Parse(std::string_view text, std::string& why);
};

// A local advert network that behaves as a real one does: adverts load and report on a worker thread
// of its own, and a shown advert is a full-screen test advert in the game's own canvas
// (TestAdvertUI). Closing it, watching a rewarded one to the end or skipping it is reported from the
// worker thread too, so the controller's hand-over to the main thread is exercised for real.
class TestAdvertNetwork : public AdvertNetwork {
public:
    TestAdvertNetwork(TestAdvertFill fill, TestAdvertUI* ui);
    ~TestAdvertNetwork() override;
    TestAdvertNetwork(const TestAdvertNetwork&) = delete;
    TestAdvertNetwork& operator=(const TestAdvertNetwork&) = delete;

    std::string Name() const override { return "test"; }
    void Initialize(std::shared_ptr<AdvertEvents> events) override;
    void Load(AdvertKind kind) override;
    bool IsLoaded(AdvertKind kind) const override;
    bool Show(AdvertKind kind) override;
    void Settle() override { WaitIdle(); }

    // Blocks until the worker has delivered everything asked of it so far.
    void WaitIdle();
    // Report a watched reward after the close instead of before it, as some networks do.
    void SetRewardAfterClose(bool late);
    // Loads asked for so far, per kind.
    int LoadsAsked(AdvertKind kind) const;

private:
    struct Core;
    std::shared_ptr<Core> core_;
    TestAdvertUI* ui_;
};

}  // namespace sf

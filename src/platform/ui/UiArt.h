#pragma once

#include <atomic>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Sprite.h"

namespace sf {

// The interface's pictures: every SVG in a folder (assets/ui), each a sprite named after its file
// stem ("coin", "btn_green"), rasterised on worker threads at the canvas scale so it stays crisp at
// any window size. One view-box unit is one canvas unit: a 128 x 128 icon is 128 units whatever the
// scale. The borders of 9-slice sprites come from ui.json beside the SVGs, in view-box units.
//
// The sprites handed out stay the same objects for the library's life: a rescale swaps their
// pictures in place, so screens keep what they fetched. Everything but the workers runs on the
// thread that builds the interface.
class UiArt {
public:
    static constexpr const char* kBordersFile = "ui.json";

    UiArt() = default;
    ~UiArt();  // waits for the workers
    UiArt(const UiArt&) = delete;
    UiArt& operator=(const UiArt&) = delete;

    // The game's library (empty until started).
    static UiArt& Shared();

    // Lists the SVGs of `folder`, reads its ui.json and starts rasterising them at `scale` (the
    // canvas scaler's factor); returns without waiting for the pictures. False with problems of the
    // form "FILE: RECORD: FIELD: problem" when the folder or ui.json is unusable.
    bool Start(const std::filesystem::path& folder, float scale, std::vector<std::string>& errors);
    // Rasterises everything again for a new scale (after a resize). Until a new picture is ready its
    // sprite keeps the old one. Does nothing when the scale is the current one.
    void Rescale(float scale);
    // Swaps in the pictures finished since the last call, without waiting. Call once a frame.
    void Update();
    // Waits for every picture of the current scale and swaps them in; the problems met so far (a
    // missing or broken SVG, a border wider than its picture), each also logged once.
    std::vector<std::string> Wait();

    // The sprite of that name, waiting for its picture when it is not ready yet. An unknown name
    // gives a plain white sprite and logs once per name.
    std::shared_ptr<const Sprite> Get(std::string_view name) const;
    bool Has(std::string_view name) const;
    std::vector<std::string> names() const;
    float scale() const { return scale_; }
    // Wall-clock milliseconds from the start of the latest batch to its last picture; 0 while it runs.
    double lastBatchMilliseconds() const { return batchMilliseconds_->load(); }

private:
    struct Raster;
    struct Job;
    struct Entry {
        std::filesystem::path file;
        SpriteBorder border;  // view-box units
        float oversample = 1;
        std::shared_ptr<Sprite> sprite;
        std::shared_future<std::shared_ptr<Raster>> pending;
    };
    using Entries = std::map<std::string, Entry, std::less<>>;

    bool ReadBorders(const std::filesystem::path& file, std::vector<std::string>& errors);
    void Launch();
    void Apply(Entry& entry) const;
    static std::shared_ptr<Raster> Rasterize(const Job& job);

    mutable std::mutex mutex_;
    mutable Entries entries_;
    mutable std::vector<std::string> problems_;
    mutable std::set<std::string, std::less<>> unknownLogged_;
    std::vector<std::future<void>> workers_;
    std::shared_ptr<std::atomic<int>> generation_ = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<double>> batchMilliseconds_ = std::make_shared<std::atomic<double>>(0);
    float scale_ = 0;
};

}  // namespace sf

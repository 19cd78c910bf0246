/*
 * Loads a folder of SVG drawings as sprites and rasterises them in the background. Start lists the
 * files and reads their settings, then Launch gives each entry a future and lets a few workers
 * draw the batch. The results reach the sprites only through Apply, which Update, Get and Wait
 * call on their own thread. mutex_ guards the entries, and the workers never take it: they share
 * the job list, the counters and the generation number through shared pointers. A raised
 * generation number tells them that their batch is out of date.
 */
#include "platform/ui/UiArt.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/render/Bitmap.h"
#include "platform/render/SvgRasterizer.h"

namespace sf {

// What a worker hands back. A non-empty error means that the picture failed; a null pointer in
// place of a Raster means that the job was skipped.
struct UiArt::Raster {
    Bitmap bitmap;
    SpriteBorder border;  // pixels
    float pixelsPerUnit = 100;
    std::string error;
};

// A copy of what the worker needs from an Entry, so that it never reads entries_ while the
// interface thread changes it.
struct UiArt::Job {
    std::filesystem::path file;
    SpriteBorder border;
    float oversample = 1;
    float scale = 1;
    std::promise<std::shared_ptr<Raster>> promise;
};

namespace {

constexpr int kMaxWorkers = 4;
constexpr float kMaxOversample = 4;

// One bitmap shared by the fallback and by each sprite whose first picture has not arrived.
std::shared_ptr<const Bitmap> WhiteBitmap() {
    static const auto white = std::make_shared<const Bitmap>(4, 4, Color::white());
    return white;
}

std::shared_ptr<const Sprite> Fallback() {
    static const std::shared_ptr<const Sprite> sprite = Sprite::Create(WhiteBitmap());
    return sprite;
}

bool NonNegativeNumber(const Json& value) {
    return value.is_number() && value.get<double>() >= 0;
}

// A border is one number for every side or an object with the four sides.
bool ParseBorder(const Json& value, SpriteBorder& border) {
    if (NonNegativeNumber(value)) {
        float all = value.get<float>();
        border = {all, all, all, all};
        return true;
    }
    // Exactly four members, with all four names found below, leaves no room for a misspelt or
    // extra side.
    if (!value.is_object() || value.size() != 4) return false;
    float* sides[] = {&border.left, &border.bottom, &border.right, &border.top};
    const char* names[] = {"left", "bottom", "right", "top"};
    for (int i = 0; i < 4; ++i) {
        auto it = value.find(names[i]);
        if (it == value.end() || !NonNegativeNumber(*it)) return false;
        *sides[i] = it->get<float>();
    }
    return true;
}

}  // namespace

UiArt::~UiArt() {
    // Raised before waiting, so that only the drawings already in progress have to finish.
    generation_->fetch_add(1);  // the workers skip what is left
    for (auto& worker : workers_) worker.wait();
}

UiArt& UiArt::Shared() {
    static UiArt art;
    return art;
}

bool UiArt::Start(const std::filesystem::path& folder, float scale, std::vector<std::string>& errors) {
    std::lock_guard lock(mutex_);
    const std::size_t before = errors.size();
    // Written as !(scale > 0) so that NaN is caught too. The check does not return at once, so
    // problems in the folder and ui.json are reported in the same call.
    if (!(scale > 0) || !std::isfinite(scale)) errors.push_back(folder.string() + ": scale must be positive");
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        errors.push_back(folder.string() + ": no such folder");
        return false;
    }
    Entries found;
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
        if (item.path().extension() != ".svg") continue;
        Entry entry;
        entry.file = item.path();
        entry.sprite = Sprite::Create(WhiteBitmap());
        found.emplace(item.path().stem().string(), std::move(entry));
    }
    if (ec) errors.push_back(folder.string() + ": cannot list the folder: " + ec.message());
    // Has to precede ReadBorders, which looks the names up in entries_. If ui.json then proves
    // unusable, the sprites stay listed and white, as nothing is launched.
    entries_ = std::move(found);
    const std::filesystem::path borders = folder / kBordersFile;
    if (std::filesystem::exists(borders, ec)) ReadBorders(borders, errors);
    if (errors.size() != before) return false;
    scale_ = scale;
    Launch();
    return true;
}

// Expects the caller to hold mutex_. A bad record or field is noted and skipped, so one run
// reports all of them.
bool UiArt::ReadBorders(const std::filesystem::path& file, std::vector<std::string>& errors) {
    std::string why;
    std::optional<Json> root = ReadJsonFile(file, &why);
    const std::string name = file.string();
    if (!root) {
        // The file name is put in front only when the reader's message does not contain it
        // already.
        errors.push_back(why.find(name) == std::string::npos ? name + ": " + why : why);
        return false;
    }
    if (!root->is_object()) {
        errors.push_back(name + ": must be an object of sprite name to its settings");
        return false;
    }
    const std::size_t before = errors.size();
    for (const auto& [key, record] : root->items()) {
        auto entry = entries_.find(key);
        if (entry == entries_.end()) {
            errors.push_back(name + ": " + key + ": name: no " + key + ".svg beside it");
            continue;
        }
        if (!record.is_object()) {
            errors.push_back(name + ": " + key + ": must be an object");
            continue;
        }
        for (const auto& [field, value] : record.items()) {
            if (field == "border") {
                if (!ParseBorder(value, entry->second.border))
                    errors.push_back(name + ": " + key +
                                     ": border: must be a number or an object of left, bottom, right and "
                                     "top, none negative");
            } else if (field == "oversample") {
                // The message spells out the upper limit, so it has to change together with
                // kMaxOversample.
                if (!value.is_number() || value.get<double>() < 1 || value.get<double>() > kMaxOversample)
                    errors.push_back(name + ": " + key + ": oversample: must be a number from 1 to 4");
                else
                    entry->second.oversample = value.get<float>();
            } else {
                errors.push_back(name + ": " + key + ": " + field + ": unknown field");
            }
        }
    }
    return errors.size() == before;
}

void UiArt::Rescale(float scale) {
    std::lock_guard lock(mutex_);
    if (!(scale > 0) || !std::isfinite(scale) || std::fabs(scale - scale_) < 1e-4f) return;
    scale_ = scale;
    Launch();
}

void UiArt::Launch() {
    // From here on the workers of older batches find a different number and answer their remaining
    // jobs with null. Expects the caller to hold mutex_.
    const int generation = generation_->fetch_add(1) + 1;
    // Only finished workers are dropped: destroying the future of a running std::async task would
    // block until it ends.
    std::erase_if(workers_, [](std::future<void>& w) {
        return w.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    auto jobs = std::make_shared<std::vector<Job>>();
    for (auto& [name, entry] : entries_) {
        Job job{entry.file, entry.border, entry.oversample, scale_, {}};
        // Replacing the future discards an older result that was not applied yet, so a late
        // picture of the old scale cannot reach the sprite.
        entry.pending = job.promise.get_future().share();
        jobs->push_back(std::move(job));
    }
    batchMilliseconds_->store(0);
    if (jobs->empty()) return;
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    auto done = std::make_shared<std::atomic<std::size_t>>(0);
    const auto started = std::chrono::steady_clock::now();
    // hardware_concurrency may return 0, which the clamp turns into 1. With 16 threads and 3
    // pictures, the clamp gives 4 and the loop starts 3 workers.
    const int count = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxWorkers);
    for (int i = 0; i < std::min<int>(count, static_cast<int>(jobs->size())); ++i) {
        workers_.push_back(std::async(std::launch::async, [jobs, next, done, generation, started,
                                                           current = generation_, ms = batchMilliseconds_] {
            // fetch_add hands each index to exactly one worker, so the jobs need no lock.
            for (std::size_t k; (k = next->fetch_add(1)) < jobs->size();) {
                Job& job = (*jobs)[k];
                // A newer scale or the library's end made this batch moot.
                job.promise.set_value(current->load() == generation ? Rasterize(job) : nullptr);
                // True only for the worker that completes the count, whichever job that was, and
                // only while the batch is still current.
                if (done->fetch_add(1) + 1 == jobs->size() && current->load() == generation) {
                    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
                    ms->store(took.count());
                }
            }
        }));
    }
}

// Runs on a worker, so a problem goes into the result instead of the log; Apply reports it later.
std::shared_ptr<UiArt::Raster> UiArt::Rasterize(const Job& job) {
    auto raster = std::make_shared<Raster>();
    const std::string name = job.file.string();
    std::optional<std::string> text = ReadTextFile(job.file);
    Vector2 size;
    if (!text) {
        raster->error = name + ": cannot read the file";
        return raster;
    }
    if (!SvgRasterizer::ReadSize(*text, size)) {
        raster->error = name + ": not an SVG drawing (no width and height or view box on <svg>)";
        return raster;
    }
    const SpriteBorder& b = job.border;
    if (b.left + b.right > size.x || b.bottom + b.top > size.y) {
        raster->error = name + ": border: wider or taller than the drawing";
        return raster;
    }
    // A drawing 128 units wide at scale 1.5 and oversample 2 is asked for at 384 pixels.
    const float pixelsPerViewUnit = job.scale * job.oversample;
    const int w = std::max(1, static_cast<int>(std::lround(size.x * pixelsPerViewUnit)));
    const int h = std::max(1, static_cast<int>(std::lround(size.y * pixelsPerViewUnit)));
    if (!SvgRasterizer::RasterizeText(*text, w, h, raster->bitmap, raster->error, name)) return raster;
    // The rasteriser keeps the aspect and rounds up, so measure what came back.
    const float actual = static_cast<float>(raster->bitmap.width) / size.x;
    auto px = [actual](float units) { return std::round(units * actual); };
    raster->border = {px(b.left), px(b.bottom), px(b.right), px(b.top)};
    // Grows with the picture, so the size in units stays the same: 384 pixels at 300 per unit
    // equal 128 at 100.
    raster->pixelsPerUnit = 100 * actual;
    return raster;
}

// Expects the caller to hold mutex_. Blocks until the result is there, so Update checks first,
// while Get and Wait rely on the blocking. Clearing pending makes each result apply once.
void UiArt::Apply(Entry& entry) const {
    if (!entry.pending.valid()) return;
    std::shared_ptr<Raster> raster = entry.pending.get();
    entry.pending = {};
    if (!raster) return;
    if (!raster->error.empty()) {
        // A broken drawing fails again after each rescale; the search keeps it to one log line and
        // one entry.
        if (std::find(problems_.begin(), problems_.end(), raster->error) == problems_.end()) {
            Log::Error(raster->error);
            problems_.push_back(raster->error);
        }
        return;  // the sprite keeps the picture it had (white at first)
    }
    Sprite& s = *entry.sprite;
    // The size has to be read before the bitmap is moved out on the next line.
    s.rect = {0, 0, static_cast<float>(raster->bitmap.width), static_cast<float>(raster->bitmap.height)};
    s.texture = std::make_shared<const Bitmap>(std::move(raster->bitmap));
    s.border = raster->border;
    s.pixelsPerUnit = raster->pixelsPerUnit;
}

void UiArt::Update() {
    std::lock_guard lock(mutex_);
    for (auto& [name, entry] : entries_) {
        if (entry.pending.valid() &&
            entry.pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            Apply(entry);
    }
}

// Holding mutex_ while waiting cannot deadlock, because the workers do not lock it.
std::vector<std::string> UiArt::Wait() {
    std::lock_guard lock(mutex_);
    for (auto& [name, entry] : entries_) Apply(entry);
    // The last worker stores the batch's time just after its last picture: wait for that too.
    for (std::future<void>& worker : workers_) worker.wait();
    return problems_;
}

// Waits for this one picture only, so it can stall the caller early in a batch. All unknown names
// share the same fallback sprite.
std::shared_ptr<const Sprite> UiArt::Get(std::string_view name) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        if (unknownLogged_.insert(std::string(name)).second)
            Log::Warning("interface sprite \"" + std::string(name) + "\" not found in assets/ui; drawn plain white");
        return Fallback();
    }
    Apply(it->second);
    return it->second.sprite;
}

bool UiArt::Has(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return entries_.find(name) != entries_.end();
}

// Sorted by name, as the map keeps them.
std::vector<std::string> UiArt::names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [name, entry] : entries_) out.push_back(name);
    return out;
}

}  // namespace sf

/*
 * Turns clip recipes into finished samples. Render takes the music or the effect path, and Master
 * then brings the mix to the recipe's peak through a soft clip. RenderAll spreads Render over
 * worker threads and tries the cache first when there is one. Each worker writes only the result
 * slot of its own recipe, so the one value they update together is the atomic cache counter.
 */
#include "platform/audio/synth/Synthesiser.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>

#include "platform/audio/ClipCache.h"
#include "platform/audio/synth/RecipeHash.h"
#include "platform/audio/synth/Parallel.h"
#include "platform/audio/synth/Sequencer.h"
#include "platform/audio/synth/Space.h"
#include "platform/audio/synth/Voice.h"

namespace sf::synth {

namespace {

// Soft clip drive: rounds off the loudest peaks a little, like a mix bus would.
constexpr double kDrive = 1.3;
// A one-off sound ends on a short fade, so a tail cut at the clip's end does not click.
constexpr double kEndFade = 0.012;

// Mixes every layer into one mono buffer. A layer without notes still plays once, since repeats is
// at least 1.
std::vector<float> RenderEffect(const EffectRecipe& effect, size_t frames) {
    std::vector<float> out(frames);
    for (size_t l = 0; l < effect.layers.size(); ++l) {
        const LayerRecipe& layer = effect.layers[l];
        const size_t repeats = std::max<size_t>(layer.notes.size(), 1);
        for (size_t r = 0; r < repeats; ++r) {
            // A pitch of 0 means no note is given: RenderLayer then uses the layer's own pitch, or
            // 440 Hz if it has none.
            const double pitch = r < layer.notes.size() && layer.notes[r] ? *layer.notes[r] : 0.0;
            // Runs from 0 at the first repeat to 1 at the last. RenderLayer has already applied
            // layer.gain, so the gain here is relative to it: from 0.8 to 0.2 over three repeats
            // gives 1, 0.625 and 0.25.
            const double share = repeats > 1 ? static_cast<double>(r) / static_cast<double>(repeats - 1) : 0;
            const double gain =
                layer.gainTo && layer.gain > 0 ? 1 + (*layer.gainTo / layer.gain - 1) * share : 1;
            // Depends only on the layer and repeat positions, so rendering again gives the same
            // seeds.
            const auto seed = static_cast<std::uint32_t>(l * 7919 + r * 31 + 17);
            const double start = layer.at + static_cast<double>(r) * layer.step;
            AddInto(out, 1, 0, RenderLayer(layer, pitch, layer.duration, kSampleRate, seed),
                    std::llround(start * kSampleRate), static_cast<float>(gain), false);
        }
    }
    ApplySpace(effect.space, out, 1, kSampleRate, false);
    return out;
}

// tanh by a Pade approximant: smooth and rising over the range the soft clip uses (|x| <= kDrive).
double SoftClip(double x) {
    const double x2 = x * x;
    return x * (27 + x2) / (27 + 9 * x2);
}

void Master(std::vector<float>& samples, int channels, double peak, bool loop) {
    float raw = 0;
    for (float s : samples) raw = std::max(raw, std::abs(s));
    // A silent buffer would divide by zero below, and an infinite peak cannot be scaled, so both
    // end as zeros.
    if (raw <= 0 || !std::isfinite(raw)) {
        std::fill(samples.begin(), samples.end(), 0.f);
        return;
    }
    // Dividing by the clip's value at full drive puts the loudest sample on `peak`. A sample at
    // half that level ends near 0.65 of `peak`, so quieter parts gain relative to the loudest.
    const double scale = peak / SoftClip(kDrive);
    for (float& s : samples) s = static_cast<float>(scale * SoftClip(kDrive * s / raw));
    // A loop's end runs on into its start, so a fade would leave a gap there.
    if (loop) return;
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    const size_t fade = std::min(frames, static_cast<size_t>(kEndFade * kSampleRate));
    for (size_t i = 0; i < fade; ++i) {
        // i counts back from the last frame, which is silenced completely; the level rises towards
        // the clip's body over up to 529 frames.
        const float level = static_cast<float>(i) / static_cast<float>(fade);
        for (int c = 0; c < channels; ++c)
            samples[(frames - 1 - i) * channels + static_cast<size_t>(c)] *= level;
    }
}

}  // namespace

AudioSamples Render(const ClipRecipe& recipe) {
    AudioSamples samples;
    samples.frequency = kSampleRate;
    // A negative length gives an empty clip.
    const auto frames = static_cast<size_t>(std::llround(std::max(recipe.length, 0.0) * kSampleRate));
    const double peak = std::clamp(recipe.peak, 0.0, 1.0);
    if (const auto* music = std::get_if<MusicRecipe>(&recipe.sound)) {
        samples.channels = 2;
        samples.data = RenderMusic(*music, frames, kSampleRate);
        Master(samples.data, 2, peak, music->loop);
    } else {
        samples.channels = 1;
        samples.data = RenderEffect(std::get<EffectRecipe>(recipe.sound), frames);
        Master(samples.data, 1, peak, false);
    }
    return samples;
}

std::vector<std::shared_ptr<const AudioSamples>> RenderAll(const std::vector<const ClipRecipe*>& recipes,
                                                           unsigned threads, ClipCache* cache,
                                                           RenderAllReport* report, const StopFlag* stop,
                                                           bool cacheOnly) {
    std::vector<std::shared_ptr<const AudioSamples>> results(recipes.size());
    std::vector<size_t> order(recipes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Longest first, so the long loops do not start last and hold everything up.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return recipes[a]->length > recipes[b]->length; });
    std::atomic<int> fromCache{0};
    ParallelFor(
        order.size(),
        [&](size_t i) {
            // Checked only before a clip begins; one already under way is finished and stored.
            if (stop && stop->load()) return;
            const ClipRecipe& recipe = *recipes[order[i]];
            const std::uint64_t key = cache ? RecipeHash(recipe) : 0;
            if (cache) {
                if (std::shared_ptr<const AudioSamples> kept = cache->Load(key)) {
                    results[order[i]] = std::move(kept);
                    ++fromCache;
                    return;
                }
                // Reached only with a cache, so without one `cacheOnly` has no effect and the
                // clips are rendered.
                if (cacheOnly) return;
            }
            auto samples = std::make_shared<const AudioSamples>(Render(recipe));
            if (cache) cache->Store(key, *samples);
            results[order[i]] = std::move(samples);
        },
        threads);
    if (report) report->fromCache = fromCache;
    return results;
}

}  // namespace sf::synth

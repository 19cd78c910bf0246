/*
 * Checks that rendered clips survive a trip through an on-disk cache unchanged, and that whatever
 * is wrong with the cache costs only a new rendering. Recipes are parsed from JSON, hashed to a
 * key and given to RenderAll, which asks the cache first, renders what is missing and stores the
 * result for the next run. The report's fromCache count tells the two routes apart, since the
 * samples alone must be identical. Each test works in its own scratch folder.
 */
#include "platform/audio/ClipCache.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/synth/RecipeHash.h"
#include "platform/audio/synth/RecipeReader.h"
#include "platform/audio/synth/Synthesiser.h"
#include "support/ScratchDir.h"

namespace sf {
namespace {

// The text must be valid JSON, because the parse result is dereferenced unchecked. A recipe the
// reader refuses fails the test with its field and problem, and an empty recipe is returned so
// that the caller can go on.
synth::ClipRecipe Read(const char* text) {
    synth::RecipeReader reader(Json::object());
    std::optional<synth::ClipRecipe> recipe = reader.Read(*ParseJson(text));
    EXPECT_TRUE(recipe.has_value()) << reader.field() << ": " << reader.problem();
    return recipe.value_or(synth::ClipRecipe{});
}

const char* kBlip = R"({"length": 0.2, "layers": [{"wave": "square", "pitch": 880, "duration": 0.1}]})";
// At 240 beats a minute a beat lasts 0.25 s, so the one bar of four beats fills the length of 1 s
// exactly, as a loop must.
const char* kLoop = R"({"length": 1, "tempo": 240, "tracks": {"pad": {"step": 1, "layers": [{"wave": "saw"}]}},
    "sections": {"A": {"bars": 1, "pad": "C4 E4 G4 C5"}}, "order": "A"})";

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class ClipCacheTest : public ::testing::Test {
protected:
    // Results come back in the order of the recipes: index 0 is the blip, index 1 the loop. The
    // number found in the cache goes out through fromCache.
    std::vector<std::shared_ptr<const AudioSamples>> RenderBoth(ClipCache& cache, int& fromCache) {
        synth::RenderAllReport report;
        auto samples = synth::RenderAll({&blip, &loop}, 2, &cache, &report);
        fromCache = report.fromCache;
        return samples;
    }

    testing::ScratchDir scratch;
    synth::ClipRecipe blip = Read(kBlip);
    synth::ClipRecipe loop = Read(kLoop);
};

TEST_F(ClipCacheTest, ASecondRunReadsBackExactlyTheSamplesTheFirstRendered) {
    ClipCache cache(scratch.path() / "cache");
    // Reading only what is kept: nothing yet, and nothing is rendered.
    const auto none = synth::RenderAll({&blip, &loop}, 2, &cache, nullptr, nullptr, true);
    EXPECT_FALSE(none[0] || none[1]);
    int fromCache = -1;
    const auto first = RenderBoth(cache, fromCache);
    EXPECT_EQ(fromCache, 0);
    const auto second = RenderBoth(cache, fromCache);
    EXPECT_EQ(fromCache, 2);
    ASSERT_EQ(second.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(first[i] && second[i]);
        EXPECT_EQ(second[i]->channels, first[i]->channels);
        EXPECT_EQ(second[i]->frequency, first[i]->frequency);
        EXPECT_EQ(second[i]->data, first[i]->data);  // bit for bit
    }
    // Music renders in stereo and the effect in mono, so the channel count has to be stored with
    // the samples.
    EXPECT_EQ(first[1]->channels, 2);
    const auto kept = synth::RenderAll({&blip, &loop}, 2, &cache, nullptr, nullptr, true);
    ASSERT_TRUE(kept[0] && kept[1]);
    EXPECT_EQ(kept[1]->data, first[1]->data);
}

TEST_F(ClipCacheTest, ADamagedOrStaleEntryIsAMissAndIsRebuilt) {
    const std::uint64_t key = synth::RecipeHash(blip);
    const AudioSamples rendered = synth::Render(blip);
    struct Case {
        const char* name;
        // Takes the entry's bytes by value, so a case may edit its copy in place and return it.
        std::function<std::string(std::string)> damage;
    };
    // Size alone cannot expose every case: the changed sample, the raised byte at offset 8 and the
    // overwritten first byte all leave the file as long as before, so Load has to look at the
    // contents too.
    const Case cases[] = {
        {"empty", [](std::string) { return std::string(); }},
        {"cut in the header", [](std::string b) { return b.substr(0, 20); }},
        {"cut in the samples", [](std::string b) { return b.substr(0, b.size() - 7); }},
        {"a sample changed", [](std::string b) { b[b.size() - 40] ^= 0x5a; return b; }},
        {"bytes added", [](std::string b) { return b + "xyz!"; }},
        {"older synthesiser", [](std::string b) { b[8] = static_cast<char>(b[8] + 1); return b; }},
        {"not ours", [](std::string b) { b[0] = 'X'; return b; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps an entry rebuilt by one case from being found by the next.
        ClipCache cache(scratch.path() / c.name);
        ASSERT_TRUE(cache.Store(key, rendered));
        const std::filesystem::path file = cache.FileFor(key);
        // Store has just written a good entry under this key; the damaged bytes replace it at the
        // same path, so Load finds a file but must refuse it.
        WriteBytes(file, c.damage(ReadBytes(file)));
        EXPECT_EQ(cache.Load(key), nullptr);

        synth::RenderAllReport report;
        auto samples = synth::RenderAll({&blip}, 1, &cache, &report);
        // Zero shows that the blip was rendered again. The Load below then succeeds because
        // RenderAll wrote a good entry over the damaged one.
        EXPECT_EQ(report.fromCache, 0);
        ASSERT_TRUE(samples[0]);
        EXPECT_EQ(samples[0]->data, rendered.data);
        std::shared_ptr<const AudioSamples> again = cache.Load(key);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->data, rendered.data);
    }
}

TEST_F(ClipCacheTest, AnUnwritableFolderStillGivesTheSoundsAndSaysSoOnce) {
    // A regular file where a parent folder is needed makes creating the cache folder fail,
    // whatever permissions the test runs with.
    WriteBytes(scratch.path() / "file", "not a folder");
    ClipCache cache(scratch.path() / "file" / "cache");
    testing::LogCapture log;
    int fromCache = -1;
    const auto samples = RenderBoth(cache, fromCache);
    RenderBoth(cache, fromCache);
    ASSERT_TRUE(samples[0] && samples[1]);
    EXPECT_EQ(samples[0]->data, synth::Render(blip).data);
    // Two runs of two clips give four chances to complain, yet one line is logged.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("sound cache"), std::string::npos) << log.lines[0];
}

TEST_F(ClipCacheTest, TheKeyFollowsTheRecipeAndTheFolderTheEnvironment) {
    synth::ClipRecipe louder = blip;
    louder.peak = 0.5;
    synth::ClipRecipe higher = blip;
    // The blip has layers and no tracks, so its sound holds an EffectRecipe; std::get would throw
    // for the other kind. Only the pitch differs, 440 instead of 880, and that must change the
    // key.
    std::get<synth::EffectRecipe>(higher.sound).layers[0].pitch = 440;
    EXPECT_EQ(synth::RecipeHash(blip), synth::RecipeHash(Read(kBlip)));
    EXPECT_NE(synth::RecipeHash(blip), synth::RecipeHash(louder));
    EXPECT_NE(synth::RecipeHash(blip), synth::RecipeHash(higher));
    EXPECT_NE(synth::RecipeHash(blip), synth::RecipeHash(loop));

    const char* cache = getenv("XDG_CACHE_HOME");
    // Copied into a string because setenv may invalidate the pointer getenv returned. Afterwards
    // that pointer is only tested for null.
    const std::string saved = cache ? cache : "";
    setenv("XDG_CACHE_HOME", "/tmp/elsewhere", 1);
    EXPECT_EQ(ClipCache::DefaultFolder(), std::filesystem::path("/tmp/elsewhere/squadforge"));
    // A relative path is ignored, and the folder under HOME is used instead.
    setenv("XDG_CACHE_HOME", "relative", 1);
    if (const char* home = getenv("HOME")) {
        EXPECT_EQ(ClipCache::DefaultFolder(), std::filesystem::path(home) / ".cache" / "squadforge");
    }
    // An unset variable is removed again rather than set to an empty string. The checks above are
    // EXPECTs, which do not leave the test, so the restore runs even when one fails.
    if (cache)
        setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace sf

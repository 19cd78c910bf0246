/*
 * Times single reads and writes of the preference stores with Google Benchmark. Each benchmark
 * builds its BenchSave before the loop and drops it after, so making the folder, opening the
 * stores and deleting the files stay outside the timed part. The read benchmarks set their key
 * once first, so they time the lookup of a key that has a value.
 */
#include "platform/storage/SaveStores.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// A save folder of its own for each benchmark, removed afterwards.
class BenchSave {
public:
    BenchSave() {
        std::string pattern = (std::filesystem::temp_directory_path() / "squadforge-bench-XXXXXX").string();
        // mkdtemp replaces the X's in the buffer it is given, so after the call pattern holds the
        // real folder name.
        dir_ = mkdtemp(pattern.data()) ? pattern : std::string();
        stores_.emplace(dir_, "benchmark passphrase");
    }
    ~BenchSave() {
        // Members are destroyed only after this body, so the stores are dropped by hand before
        // their folder goes.
        stores_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    sf::SaveStores& stores() { return *stores_; }

private:
    std::filesystem::path dir_;
    std::optional<sf::SaveStores> stores_;
};

void BM_PlayerPrefsSetInt(benchmark::State& state) {
    BenchSave save;
    int value = 0;
    for (auto _ : state) save.stores().prefs().SetInt("LevelPlay", ++value);
}
BENCHMARK(BM_PlayerPrefsSetInt);

void BM_PlayerPrefsGetInt(benchmark::State& state) {
    BenchSave save;
    save.stores().prefs().SetInt("LevelPlay", 7);
    // Keeps the result in use, so the compiler cannot drop the read.
    for (auto _ : state) benchmark::DoNotOptimize(save.stores().prefs().GetInt("LevelPlay"));
}
BENCHMARK(BM_PlayerPrefsGetInt);

void BM_ProtectedPrefsSetInt(benchmark::State& state) {
    BenchSave save;
    int value = 0;
    for (auto _ : state) save.stores().protectedPrefs().SetInt("Gold", ++value);
}
BENCHMARK(BM_ProtectedPrefsSetInt);

void BM_ProtectedPrefsGetInt(benchmark::State& state) {
    BenchSave save;
    save.stores().protectedPrefs().SetInt("Gold", 2400);
    for (auto _ : state) benchmark::DoNotOptimize(save.stores().protectedPrefs().GetInt("Gold"));
}
BENCHMARK(BM_ProtectedPrefsGetInt);

void BM_ArrayPrefsSetStringArray(benchmark::State& state) {
    BenchSave save;
    // About the size of a full arrangement.
    std::vector<std::string> cards;
    // Entry 7 reads "7_3_2_7_0".
    for (int i = 0; i < 40; ++i) cards.push_back(std::to_string(i) + "_3_2_" + std::to_string(i) + "_0");
    for (auto _ : state) save.stores().arrays().SetStringArray("DisposeSolider", cards);
}
BENCHMARK(BM_ArrayPrefsSetStringArray);

}  // namespace

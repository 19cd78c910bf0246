#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace sf {

// `squadforge balance`: plays the campaign with simulated players, every level over several seeds
// on worker processes, and writes balance.csv and balance.png. `--worker` is the worker's side: one
// headless battle on its own save, printed as one JSON line.
class BalanceCommand {
public:
    struct Options {
        std::filesystem::path assetRoot;
        std::string levels = "1-120";
        int seeds = 20;
        std::optional<std::string> player;  // none: all three
        std::filesystem::path out = "balance";
        int jobs = 0;                       // 0: one per core
        std::uint64_t seed = 1;
        float maxSeconds = 300;
        // The worker's battle.
        bool worker = false;
        std::filesystem::path saveDir;
        int level = 1;
        std::string army;
    };

    static void Register(CLI::App& app, Options& options);
    // Exit status 0 when the files were written, 1 when the content, a save or a worker failed.
    static int Run(const Options& options, std::ostream& out, std::ostream& err);

    // "A-B" or "A": the levels, 1 <= A <= B; false on anything else.
    static bool ParseLevels(const std::string& text, int& first, int& last);

private:
    static int RunWorker(const Options& options, std::ostream& out, std::ostream& err);
};

}  // namespace sf

/*
 * Runs campaign battles in one of two roles, chosen by the worker flag. The main role turns the
 * options into a BalanceRun::Options, lets BalanceRun::Play fill the rows, and makes a table, a
 * summary and a plot from them. The worker role loads one game at one level, fights one battle and
 * prints its result. Register comes first: its checks are what let Run use the level range and the
 * player name without testing them again.
 */
#include "app/BalanceCommand.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <chrono>
#include <fstream>
#include <thread>

#include "app/OptionChecks.h"
#include "app/SimCommand.h"
#include "balance/BalanceBattle.h"
#include "balance/BalancePlot.h"
#include "balance/BalanceRun.h"
#include "platform/system/ChildProcess.h"
#include "scenes/BattleSim.h"
#include "scenes/GameRuntime.h"

namespace sf {

namespace {

// At most nine digits keep the value within an int, so "999999999" passes and ten digits are
// refused unparsed. "0", "-5" and "12a" are refused as well, though value may have been written by
// then.
bool ParseNumber(std::string_view text, int& value) {
    if (text.empty() || text.size() > 9) return false;
    const auto [rest, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    return problem == std::errc() && rest == text.data() + text.size() && value >= 1;
}

bool WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << text;
    return static_cast<bool>(stream);
}

}  // namespace

// "3-10" gives 3 and 10, and "7" gives 7 for both. The split is at the first dash, so "1-2-3"
// leaves "2-3" as the second half and is refused, as is "-5" with its empty first half. On false,
// first and last may already have changed.
bool BalanceCommand::ParseLevels(const std::string& text, int& first, int& last) {
    const size_t dash = text.find('-');
    if (dash == std::string::npos) {
        if (!ParseNumber(text, first)) return false;
        last = first;
        return true;
    }
    const std::string_view view(text);
    return ParseNumber(view.substr(0, dash), first) && ParseNumber(view.substr(dash + 1), last) && first <= last;
}

void BalanceCommand::Register(CLI::App& app, Options& options) {
    app.add_option("--levels", options.levels, "Campaign levels to list, A-B (the ones before are played too)")
        ->check(CLI::Validator(
            [](std::string& text) {
                // These are thrown away: the check only needs the verdict, and Run parses the text
                // again for the numbers.
                int first = 0, last = 0;
                return ParseLevels(text, first, last)
                           ? std::string()
                           : "\"" + text + "\" is not allowed: give levels A-B with 1 <= A <= B, or one level";
            },
            "A-B", "levels"));
    app.add_option("--seeds", options.seeds, "Battles per level, each on its own seed")
        ->check(OptionChecks::WholeNumber(1, 1000));
    app.add_option("--player", options.player, "Only this player (default: all three)")
        ->check(OptionChecks::OneOf({"sensible", "careful", "lazy"}));
    app.add_option("--out", options.out, "Folder for balance.csv, balance.png and the summary");
    app.add_option("--jobs", options.jobs, "Battles at once (default: one per core)")
        ->check(OptionChecks::WholeNumber(1, 256));
    app.add_option("--seed", options.seed, "Seed of the run; the same seed gives the same files")
        ->check(OptionChecks::Seed());
    app.add_option("--max-seconds", options.maxSeconds, "Game seconds before a battle counts as a stall")
        ->check(OptionChecks::Number(0, false));
    app.add_option("--data-dir", options.assetRoot, "Assets folder holding data/, text/ and settings.json");
    // The worker's side, started by the run itself.
    app.add_flag("--worker", options.worker)->group("");
    // An empty group name keeps an option out of the help while it still parses.
    app.add_option("--save-dir", options.saveDir)->group("");
    app.add_option("--level", options.level)->group("")->check(OptionChecks::PositiveWholeNumber());
    app.add_option("--army", options.army)->group("");
}

int BalanceCommand::Run(const Options& options, std::ostream& out, std::ostream& err) {
    if (options.worker) return RunWorker(options, out, err);
    BalanceRun::Options run;
    // The result is not looked at, because the option check has put the same text through the same
    // parse.
    ParseLevels(options.levels, run.firstLevel, run.lastLevel);
    run.binary = ChildProcess::SelfPath();
    // Made absolute, so the paths mean the same folders whatever the working directory of the
    // process that opens them.
    run.assetRoot = std::filesystem::absolute(options.assetRoot);
    run.workDir = std::filesystem::absolute(options.out) / "work";
    run.seeds = options.seeds;
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown; one job is used then.
    run.jobs = options.jobs > 0 ? options.jobs : static_cast<int>(cores > 0 ? cores : 1);
    run.seed = options.seed;
    run.maxSeconds = options.maxSeconds;
    for (const char* name : {"sensible", "careful", "lazy"}) {
        // Without a player all three are added in this order; with "careful" just that one is. The
        // dereference relies on PlayerPolicy knowing each name in the list.
        if (!options.player || *options.player == name) run.players.push_back(*PlayerPolicy::Named(name));
    }
    if (run.binary.empty()) {
        err << "balance: cannot find the running squadforge to start workers with\n";
        return 1;
    }
    std::error_code ignored;
    std::filesystem::create_directories(options.out, ignored);

    const auto started = std::chrono::steady_clock::now();
    out << "balance: levels " << run.firstLevel << "-" << run.lastLevel << ", " << run.seeds << " seeds, "
        << run.jobs << " jobs" << std::endl;
    std::vector<BalanceRow> rows;
    std::string why;
    if (!BalanceRun::Play(run, rows, out, why)) {
        err << "balance: " << why << '\n';
        return 1;
    }
    // Reached only when every battle has been played: after a failed Play the return above leaves
    // the work folder in place.
    std::filesystem::remove_all(run.workDir, ignored);
    const std::string summary = BalanceRun::Summary(rows);
    const auto csv = options.out / "balance.csv";
    const auto png = options.out / "balance.png";
    if (!WriteFile(csv, BalanceRun::Csv(rows)) || !WriteFile(options.out / "summary.txt", summary)) {
        err << "balance: cannot write " << csv.string() << '\n';
        return 1;
    }
    // The table and the summary are already written here, so a failed plot leaves them behind with
    // status 1.
    if (!BalancePlot::Write(rows, png, why)) {
        err << "balance: " << why << '\n';
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The cast cuts the fraction off: 12.9 seconds print as 12.
    out << summary << "balance: wrote " << csv.string() << " and " << png.string() << " in "
        << static_cast<int>(seconds) << " s\n";
    return 0;
}

int BalanceCommand::RunWorker(const Options& options, std::ostream& out, std::ostream& err) {
    std::optional<std::vector<std::shared_ptr<DisposeSolider>>> army;
    std::string why;
    // Parsed before the runtime is created, so a bad army costs no loading and ends with status 2,
    // apart from the 1 of a failed load.
    if (!SimCommand::ParseArmyOption(options.assetRoot, options.army, army, why)) {
        err << "balance: --army: " << why << '\n';
        return 2;
    }
    std::vector<std::string> errors;
    GameRuntime::Options runtimeOptions{options.assetRoot, options.saveDir, options.seed, {}};
    runtimeOptions.services.offline = true;
    std::unique_ptr<GameRuntime> runtime = GameRuntime::Create(runtimeOptions, errors);
    if (!runtime) {
        for (const std::string& line : errors) err << line << '\n';
        return 1;
    }
    if (!BattleSim::LoadGame(*runtime, options.level, army, why)) {
        err << "balance: " << why << '\n';
        return 1;
    }
    // The only thing this function writes to out. Its messages go to err, so whoever reads the
    // output finds no other text from here beside the JSON.
    out << BalanceBattle::Fight(*runtime, options.maxSeconds).ToJson().dump() << '\n';
    return 0;
}

}  // namespace sf

/*
 * Plays whole campaigns with simulated players and turns them into rows, a CSV text and a table
 * per band of levels. The players go one after another and share a BattlePool. At each level the
 * campaign thread shops, takes the grid as a string and fights seed index 0 itself, because that
 * outcome decides the gold and the next level. For a listed level the same army also goes to the
 * pool under the other seed indexes. Workers store their results under the campaign's mutex and
 * count `missing` down; the campaign thread sums up and prints a level once that count is 0.
 */
#include "balance/BalanceRun.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <iomanip>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "balance/BalanceBattle.h"
#include "balance/PlayerGame.h"
#include "balance/SimulatedPlayer.h"
#include "platform/system/ChildProcess.h"
#include "state/GameController.h"

namespace sf {

namespace {

// Battles run by worker threads, each waiting on its own child process.
class BattlePool {
public:
    // The threads start in the body, when all members, also `closing_` declared after them,
    // already hold their initial values.
    explicit BattlePool(int threads) {
        for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
    }
    // Lets the workers finish what is still queued, then joins them. `closing_` is set under the
    // mutex so that a worker between its check and its sleep cannot miss the wake-up.
    ~BattlePool() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    void Submit(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

private:
    void Work() {
        while (true) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return closing_ || !jobs_.empty(); });
                // No job after the wait means the pool is closing; while jobs remain, a closing
                // pool still runs them.
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Runs with the mutex released, so other workers can take jobs during a long battle.
            job();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool closing_ = false;
};

// A level's battles as they come in from the workers.
struct LevelBattles {
    BalanceRow row;
    // One slot per seed index; a slot stays empty until its battle is in, and for good when that
    // battle failed.
    std::vector<std::optional<BattleResult>> results;
    // Counts the pool's battles only, not index 0, which the campaign thread fights: 20 seeds
    // start it at 19.
    int missing = 0;
    std::string error;
};

// One player's way through the levels. Queued battles hold `this` and a reference to their
// LevelBattles, so both must outlive them.
class Campaign {
public:
    Campaign(const BalanceRun::Options& options, BattlePool& pool, std::ostream& progress)
        : options_(options), pool_(pool), progress_(progress) {}

    bool Play(const PlayerPolicy& policy, std::vector<BalanceRow>& rows, std::string& error);

private:
    bool PlayLevels(const PlayerPolicy& policy, std::string& error);
    void WaitForAll();
    std::optional<BattleResult> Fight(int level, std::uint64_t seed, const std::string& army, std::string& error);
    void FightLater(LevelBattles& battles, int level, int index, const std::string& army);
    void ReportFinished(bool all);

    const BalanceRun::Options& options_;
    BattlePool& pool_;
    std::ostream& progress_;
    // Numbers the scratch saves and logs. It is atomic because Fight runs on the pool's threads
    // and on the campaign thread at once, and two battles must not share a folder.
    std::atomic<int> scratch_{0};
    // Guards `levels_` and, once battles are queued, the results, count and error that the workers
    // write.
    std::mutex mutex_;
    std::condition_variable done_;
    // Ordered by level, which gives the order of printing and of the rows. The pointers keep each
    // LevelBattles at one address while workers refer to it.
    std::map<int, std::unique_ptr<LevelBattles>> levels_;
    // Holds the highest level printed, not a count: with firstLevel 11 it goes from 0 straight to
    // 11.
    int reported_ = 0;  // levels printed so far
};

// Runs one battle in a child process and reads the result from its output. Called from several
// threads at once, it changes no shared member but `scratch_`; the reason for a failure goes to
// the caller's own `error`.
std::optional<BattleResult> Campaign::Fight(int level, std::uint64_t seed, const std::string& army,
                                            std::string& error) {
    const std::filesystem::path save = options_.workDir / ("battle-" + std::to_string(scratch_++));
    const std::filesystem::path log = save.string() + ".log";
    std::ostringstream maxSeconds;
    maxSeconds << options_.maxSeconds;
    const ChildProcess::Result run = ChildProcess::Run(
        options_.binary,
        {"balance", "--worker", "--save-dir", save.string(), "--data-dir", options_.assetRoot.string(),
         "--level", std::to_string(level), "--seed", std::to_string(seed), "--army", army,
         "--max-seconds", maxSeconds.str()},
        log);
    std::error_code ignored;
    // The scratch save goes after a failed battle too, while the log is removed further down only
    // on success, since the error text points to it.
    std::filesystem::remove_all(save, ignored);
    std::optional<BattleResult> result;
    if (run.started && run.status == 0) result = BattleResult::FromJson(run.out);
    if (!result) {
        error = "level " + std::to_string(level) + " seed " + std::to_string(seed) + ": the worker " +
                (run.started ? "ended with status " + std::to_string(run.status) + " (see " + log.string() + ")"
                             : "did not start: " + run.error);
        return std::nullopt;
    }
    std::filesystem::remove(log, ignored);
    return result;
}

// Queues one extra battle. `results` must already be sized and `missing` set, since a worker may
// finish before this returns. The army is copied into the job because the campaign changes its own
// string when it shops again.
void Campaign::FightLater(LevelBattles& battles, int level, int index, const std::string& army) {
    const std::uint64_t seed = BalanceRun::BattleSeed(options_.seed, level, index, 0);
    pool_.Submit([this, &battles, level, index, seed, army] {
        std::string why;
        std::optional<BattleResult> result = Fight(level, seed, army, why);
        {
            std::lock_guard lock(mutex_);
            battles.results[static_cast<size_t>(index)] = result;
            // Keeps the first failure of the level to come in; later ones do not replace it.
            if (!result && battles.error.empty()) battles.error = why;
            // Counts down after a failure as well, or the waits on `missing` would never end.
            --battles.missing;
        }
        done_.notify_all();
    });
}

// Sums up and prints finished levels in ascending order, stopping at the first one with battles
// still out: if level 4 is unfinished, a finished level 5 waits for a later call. With `all` it
// waits for each level instead.
void Campaign::ReportFinished(bool all) {
    std::unique_lock lock(mutex_);
    for (auto& [level, battles] : levels_) {
        // A printed level must not be summed again, because wins and timeouts are added onto the
        // row.
        if (level <= reported_) continue;
        if (all) done_.wait(lock, [&] { return battles->missing == 0; });
        if (battles->missing > 0) return;
        BalanceRow& row = battles->row;
        row.battles = 0;
        double seconds = 0;
        for (const auto& result : battles->results) {
            // A failed battle counts neither as fought nor as lost; Play reports its error
            // afterwards.
            if (!result) continue;
            ++row.battles;
            row.wins += result->Won();
            row.timeouts += result->result == "timeout";
            seconds += result->seconds;
        }
        row.meanSeconds = row.battles > 0 ? seconds / row.battles : 0;
        progress_ << row.player << " level " << std::setw(3) << level << " " << std::left << std::setw(11)
                  << row.kind << std::right << " won " << std::setw(2) << row.wins << "/" << row.battles
                  << (row.timeouts ? "  stalls " + std::to_string(row.timeouts) : "") << "  strength "
                  << std::fixed << std::setprecision(1) << row.strength << std::defaultfloat << ", "
                  << row.cards << " cards, gold " << row.goldBefore << " -> " << row.goldAfter
                  << (row.tries != 1 ? ", tries " + std::to_string(row.tries) : "") << std::endl;
        reported_ = level;
    }
}

// Appends the rows in level order, up to the first level with a failed worker. Rows appended
// before that level stay in `rows` although the result is false.
bool Campaign::Play(const PlayerPolicy& policy, std::vector<BalanceRow>& rows, std::string& error) {
    const bool played = PlayLevels(policy, error);
    // Levels are printed as their last battles come in; and the pool's battles refer to this
    // campaign, so all of them end before it does.
    if (played) ReportFinished(true);
    WaitForAll();
    if (!played) return false;
    for (auto& [level, battles] : levels_) {
        if (!battles->error.empty()) {
            error = battles->error;
            return false;
        }
        rows.push_back(battles->row);
    }
    return true;
}

void Campaign::WaitForAll() {
    std::unique_lock lock(mutex_);
    for (auto& [level, battles] : levels_) done_.wait(lock, [&] { return battles->missing == 0; });
}

// Plays from level 1 even when listing starts later, since the gold and cards at a level come from
// the levels before it. False means a failure; a player who gets stuck is a valid result and
// returns true.
bool Campaign::PlayLevels(const PlayerPolicy& policy, std::string& error) {
    std::unique_ptr<PlayerGame> game =
        PlayerGame::Open(options_.assetRoot, options_.workDir / ("save-" + policy.Name()), error);
    if (!game) return false;
    GameController& controller = game->controller();
    SimulatedPlayer player(controller, policy, options_.seed);
    for (int level = 1; level <= options_.lastLevel; ++level) {
        const bool listed = level >= options_.firstLevel;
        auto battles = std::make_unique<LevelBattles>();
        BalanceRow& row = battles->row;
        row.player = policy.Name();
        row.level = level;
        // Read before the shopping, while army, strength, cards and remaining gold are read after
        // it.
        row.goldBefore = controller.Gold();
        player.BeforeBattle();
        std::string army = player.ArmyOnGrid();
        row.strength = player.Strength();
        row.cards = player.CardCount();
        row.goldAfter = controller.Gold();
        row.army = army;
        // Commas separate the cards for the worker but would split the CSV column, so only the
        // row's copy gets spaces.
        std::replace(row.army.begin(), row.army.end(), ',', ' ');
        if (listed) {
            battles->results.resize(static_cast<size_t>(options_.seeds));
            battles->missing = options_.seeds - 1;
            for (int i = 1; i < options_.seeds; ++i) FightLater(*battles, level, i, army);
        }
        // Taken before the move below, which leaves `battles` null; the object itself stays where
        // it is, so the queued references hold.
        LevelBattles& pending = *battles;
        {
            std::lock_guard lock(mutex_);
            // The level is entered before the campaign's own battle, so that WaitForAll also finds
            // its queued battles when that battle fails.
            if (listed) levels_[level] = std::move(battles);
        }
        // The campaign's own battle runs here, beside the pool's.
        std::optional<BattleResult> outcome =
            Fight(level, BalanceRun::BattleSeed(options_.seed, level, 0, 0), army, error);
        if (!outcome) return false;
        if (listed) {
            std::lock_guard lock(mutex_);
            pending.row.kind = outcome->kind;
            // The first try alone enters the win rate; the retries below, fought with a changed
            // army, do not.
            pending.results[0] = outcome;
        }
        // The battle above was the first try. After two losses and a win `tries` ends at 3, the
        // battles having used attempts 0, 1 and 2 for their seeds.
        int tries = 1;
        while (!outcome->Won() && tries < options_.maxTries) {
            // The order matters: the loss is paid, the gold is spent, and only then is the new
            // grid read.
            player.TakeOutcome(*outcome);
            player.BeforeBattle();
            army = player.ArmyOnGrid();
            outcome = Fight(level, BalanceRun::BattleSeed(options_.seed, level, 0, tries), army, error);
            if (!outcome) return false;
            ++tries;
        }
        const bool won = outcome->Won();
        if (listed) {
            std::lock_guard lock(mutex_);
            pending.row.tries = won ? tries : 0;
        }
        ReportFinished(false);
        if (!won) {
            progress_ << policy.Name() << ": stuck on level " << level << " after " << tries << " battles"
                      << std::endl;
            break;
        }
        // Pays the win and moves the controller on to the level the battle reported, ready for the
        // next round's shopping.
        player.TakeOutcome(*outcome);
    }
    return true;
}

std::string Percent(double rate) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(0) << rate * 100;
    return text.str();
}

}  // namespace

// Depends on its four arguments alone, so equal options repeat the same seeds. The arithmetic is
// unsigned and wraps on overflow by definition.
std::uint64_t BalanceRun::BattleSeed(std::uint64_t runSeed, int level, int index, int attempt) {
    // splitmix64 over the four numbers: neighbouring levels and seeds get unrelated battles.
    std::uint64_t x = runSeed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(level) * 1000003ull +
                      static_cast<std::uint64_t>(index) * 1009ull + static_cast<std::uint64_t>(attempt) * 65537ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    // The mask clears the top bits, so the seed also fits a signed 64-bit number.
    return (x ^ (x >> 31)) & 0x7FFFFFFFFFFFull;
}

// Stops at the first player that fails; rows of the players before it remain in `rows`.
bool BalanceRun::Play(const Options& options, std::vector<BalanceRow>& rows, std::ostream& progress,
                      std::string& error) {
    std::error_code ignored;
    std::filesystem::create_directories(options.workDir, ignored);
    // The campaign's own battle takes one job's place; the pool runs the other seeds.
    BattlePool pool(std::max(1, options.jobs - 1));
    for (const PlayerPolicy& policy : options.players) {
        Campaign campaign(options, pool, progress);
        if (!campaign.Play(policy, rows, error)) return false;
    }
    return true;
}

// Fields are written without quotes, so none may hold a comma. 13 wins of 20 give a winRate of
// 0.650; seconds and strength get two decimals.
std::string BalanceRun::Csv(const std::vector<BalanceRow>& rows) {
    std::ostringstream csv;
    csv << "player,level,kind,winRate,wins,battles,timeouts,meanSeconds,strength,cards,goldBefore,goldAfter,"
           "tries,army\n";
    for (const BalanceRow& r : rows) {
        csv << r.player << ',' << r.level << ',' << r.kind << ',' << std::fixed << std::setprecision(3)
            << r.WinRate() << ',' << r.wins << ',' << r.battles << ',' << r.timeouts << ','
            << std::setprecision(2) << r.meanSeconds << ',' << r.strength << ',' << r.cards << ','
            << r.goldBefore << ',' << r.goldAfter << ',' << r.tries << ',' << r.army << '\n';
    }
    return csv.str();
}

std::string BalanceRun::Summary(const std::vector<BalanceRow>& rows) {
    std::map<std::string, std::map<int, std::vector<double>>> bands;
    // Keeps the players in order of first appearance; the map alone would sort them by name.
    std::vector<std::string> players;
    for (const BalanceRow& r : rows) {
        if (std::find(players.begin(), players.end(), r.player) == players.end()) players.push_back(r.player);
        // Level 10 falls in band 0 and level 11 in band 1, since (10 - 1) / 10 is 0 and (11 - 1) /
        // 10 is 1.
        bands[r.player][(r.level - 1) / 10].push_back(r.WinRate());
    }
    int lastBand = 0;
    for (const auto& [player, byBand] : bands)
        if (!byBand.empty()) lastBand = std::max(lastBand, byBand.rbegin()->first);
    std::ostringstream text;
    text << "win rate per band of ten levels, per cent: min / median / max\n";
    text << std::left << std::setw(10) << "levels";
    for (const std::string& p : players) text << std::setw(16) << p;
    text << '\n';
    for (int band = 0; band <= lastBand; ++band) {
        text << std::setw(10) << (std::to_string(band * 10 + 1) + "-" + std::to_string(band * 10 + 10));
        for (const std::string& p : players) {
            auto found = bands[p].find(band);
            // A player who got stuck earlier has no levels in this band.
            if (found == bands[p].end()) {
                text << std::setw(16) << "-";
                continue;
            }
            std::vector<double> rates = found->second;
            std::sort(rates.begin(), rates.end());
            const size_t n = rates.size();
            // With an even count the two middle rates are averaged: 0.2, 0.4, 0.6 and 0.9 print as
            // "20 / 50 / 90".
            const double median = n % 2 ? rates[n / 2] : (rates[n / 2 - 1] + rates[n / 2]) / 2;
            text << std::setw(16) << (Percent(rates.front()) + " / " + Percent(median) + " / " + Percent(rates.back()));
        }
        text << '\n';
    }
    return text.str();
}

}  // namespace sf

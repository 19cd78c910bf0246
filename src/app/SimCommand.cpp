/*
 * Runs battles from the command line and reports how they end. Run checks the army and the input
 * script, opens a window if asked, creates the runtime and then takes one of three ways: bare
 * frames, a soak of many battles, or a single battle. The soak alternates BattleSim::RunBattle
 * with NextBattle, which clears the field, and compares the FieldCounts after each clean-up with
 * those after the first to find what a battle left behind. The exit status is 0 when done, 1 for a
 * failed start or an unbalanced soak, and 2 for a refused army or script.
 */
#include "app/SimCommand.h"

#include <CLI/CLI.hpp>
#include <bit>
#include <cstdint>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "app/BattleWatch.h"
#include "app/OptionChecks.h"
#include "app/WindowSession.h"
#include "battle/Manager.h"
#include "units/Character.h"
#include "units/CharacterInfo.h"
#include "platform/core/Json.h"
#include "platform/engine/CoroutineScheduler.h"
#include "platform/engine/Engine.h"
#include "platform/engine/InvokeScheduler.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/navigation/CrowdAgent.h"
#include "platform/navigation/Path.h"
#include "platform/navigation/PathService.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsRegistry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TweenManager.h"
#include "platform/input/InputScript.h"
#include "scenes/BattleSim.h"
#include "scenes/GameRuntime.h"
#include "scenes/GameView.h"
#include "services/TestAdvertNetwork.h"
#include "state/GameController.h"
#include "state/data/ContentCheck.h"
#include "units/CameraManager.h"

namespace sf {

namespace {

// FNV-1a over the bits of every living unit's world place, turn and health, side by side in
// roster order: any change to how a battle plays shows in it.
struct StateHash {
    // The start value of 64-bit FNV-1a. Add never resets it, so called after each frame it covers
    // the whole course of a battle and not just its last state.
    std::uint64_t value = 14695981039346656037ull;

    // Works on the bits and not the number, so even 0.0 and -0.0 give different hashes.
    void Mix(float f) {
        const auto bits = std::bit_cast<std::uint32_t>(f);
        // Lowest byte first by shifting, which makes the result independent of the machine's byte
        // order: 1.0f is 0x3f800000 and goes in as 00, 00, 80, 3f.
        for (int shift = 0; shift < 32; shift += 8) {
            value ^= (bits >> shift) & 0xffu;
            value *= 1099511628211ull;
        }
    }
    void Add(const Manager& manager) {
        for (const Legion* legion : {&manager.legion1, &manager.legion2}) {
            // The size marks where a legion's units begin, so the same units divided differently
            // between the two legions give another hash.
            Mix(static_cast<float>(legion->troop.size()));
            for (Character* unit : legion->troop) {
                const Transform& t = unit->transform();
                const Vector3 p = t.position();
                const Quaternion q = t.rotation();
                for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) Mix(f);
                // A unit without info adds nothing for its health; its place and turn are already
                // in.
                if (CharacterInfo* info = unit->CharacterInfo()) Mix(info->CurHp());
            }
        }
    }
};

// Only exactly one is singular: "0 cards", "1 card", "2 cards".
std::string Plural(std::size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

std::string StateLine(const GameController& controller) {
    return "level " + std::to_string(controller.LevelPlay()) + ", " + std::to_string(controller.Gold()) +
           " gold, " + Plural(controller.dataUserDisposeTroop.disposeSoliders.size(), "card") +
           " in the arrangement";
}

// The seconds go in unrounded, while Summary shows them with two decimals.
Json ToJson(const BattleOutcome& o) {
    Json j;
    j["level"] = o.level;
    j["record"] = o.record;
    j["difficulty"] = o.difficulty;
    j["kind"] = o.kind;
    j["result"] = o.result;
    j["battleSeconds"] = o.battleSeconds;
    j["frames"] = o.frames;
    j["player"] = {{"start", o.playerStart}, {"left", o.playerLeft}};
    j["enemy"] = {{"start", o.enemyStart}, {"left", o.enemyLeft}};
    j["levelAfter"] = o.levelAfter;
    return j;
}

std::string Summary(const BattleOutcome& o) {
    // fixed and setprecision stay set on a stream, so the line is built on one of its own and the
    // caller's stream keeps its format.
    std::ostringstream line;
    line << o.result << " on record " << o.record << " (" << o.kind << ", difficulty " << o.difficulty
         << ") after " << std::fixed << std::setprecision(2) << o.battleSeconds << " s, "
         << Plural(static_cast<size_t>(o.frames), "frame") << "; player " << o.playerLeft << "/"
         << o.playerStart << " left, enemy " << o.enemyLeft << "/" << o.enemyStart << " left; level now "
         << o.levelAfter;
    return line.str();
}

// Where an input script leaves things: whether it played to its end and where the camera stands
// (a drag in the battle moves the view), so a script's effect can be checked from outside.
const Transform* ShownCamera() {
    // Null when there is no camera manager or it has no current camera; both reports below then
    // leave the camera out.
    const CameraManager* cameras = CameraManager::instance;
    return cameras ? cameras->curCamera : nullptr;
}

Json InputJson(const InputScript& script) {
    Json j;
    j["done"] = script.done();
    if (const Transform* camera = ShownCamera()) {
        const Vector3 at = camera->position();
        j["camera"] = {at.x, at.y, at.z};
    }
    return j;
}

std::string InputLine(const InputScript& script) {
    std::ostringstream line;
    line << "sim: input script " << (script.done() ? "played to its end" : "cut short");
    if (const Transform* camera = ShownCamera()) {
        const Vector3 at = camera->position();
        line << "; camera at (" << at.x << ", " << at.y << ", " << at.z << ")";
    }
    return line.str();
}

constexpr float kEndScreenSeconds = 2;  // the result stands this long before next is pressed

// In units of 1024 x 1024: 52428800 bytes are 50.0.
double Megabytes(std::size_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

std::string MemoryLine(int battle, std::size_t bytes) {
    std::ostringstream line;
    line << "sim: battle " << battle << ": resident memory " << std::fixed << std::setprecision(1)
         << Megabytes(bytes) << " MB";
    return line.str();
}

}  // namespace

// Reads the process's own status as Linux provides it. Where that file does not exist the loop
// ends at once and the result is 0, so 0 means unknown.
std::size_t ResidentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) != 0) continue;
        // Six characters are the length of the tag, and the stream skips the blanks after it:
        // "VmRSS:   51200 kB" gives 51200, times 1024 is 52428800 bytes.
        std::istringstream fields(line.substr(6));
        std::size_t kilobytes = 0;
        fields >> kilobytes;
        return kilobytes * 1024;
    }
    return 0;
}

// parked and objects are printed by ToString but not compared, so a pool that holds more parked
// objects than before does not count as unbalanced.
bool FieldCounts::Balanced(const FieldCounts& o) const {
    return spawned == o.spawned && tweens == o.tweens && routines == o.routines && delayed == o.delayed &&
           bodies == o.bodies && colliders == o.colliders && agents == o.agents && paths == o.paths;
}

std::string FieldCounts::ToString() const {
    std::ostringstream text;
    text << "spawned " << spawned << ", parked " << parked << ", tweens " << tweens << ", routines " << routines
         << ", delayed calls " << delayed << ", bodies " << bodies << ", colliders " << colliders
         << ", crowd agents " << agents << ", claimed paths " << paths << ", objects " << objects;
    return text.str();
}

// Takes the counts as they stand at the call. To compare two of them, both have to be taken at the
// same point of the cycle, as NextBattle does.
FieldCounts FieldCounts::Now(GameRuntime& runtime) {
    Engine& engine = runtime.engine();
    FieldCounts c;
    c.spawned = engine.pool().spawnedCount();
    c.parked = engine.pool().parkedTotal();
    c.tweens = TweenManager::Instance().activeCount();
    c.routines = engine.coroutines().runningCount();
    c.delayed = engine.invokes().pendingCount();
    // Those of pooled objects: the ground and the level's barriers stay whatever the battle did.
    for (const Rigidbody* body : PhysicsRegistry::bodies())
        c.bodies += engine.pool().IsSpawned(body->gameObject()) ? 1 : 0;
    // The same filter as for the bodies: only colliders of objects the pool has handed out count.
    for (const Collider* collider : PhysicsRegistry::colliders())
        c.colliders += engine.pool().IsSpawned(collider->gameObject()) ? 1 : 0;
    c.agents = CrowdAgent::Active().size();
    c.paths = Path::HeldCount();
    // Objects that outlive a scene change sit in a scene of their own, so both scenes are added.
    c.objects = engine.persistentScene().objectCount() + engine.activeScene().objectCount();
    return c;
}

// Takes the field from a finished battle to the arrangement of the next one. The counts returned
// are those between the two, after the clean-up and before anything new is set up. The runtime
// must have a manager, which is used without a test.
FieldCounts SimCommand::NextBattle(GameRuntime& runtime, int levelBefore) {
    // The end screen's time is played out first, so that what still runs after the result can go
    // on before the units are recycled.
    runtime.StepFrames(static_cast<int>(kEndScreenSeconds / BattleSim::kFrame));
    Manager& manager = *runtime.manager();
    GameController& controller = runtime.gameController();
    // What the end screens' next does to the field.
    manager.RecycleCharacter();
    runtime.StepFrames(1);  // deferred work of the clean-up lands
    // Has to stay before OnPreStart, or what the next battle sets up would be counted as left over
    // from this one.
    const FieldCounts counts = FieldCounts::Now(runtime);
    // Moves on only if the battle did not: after level 7 a controller still at 7 is set to 8, and
    // one already at 8 is left alone. A lost battle therefore does not repeat its level.
    if (controller.LevelPlay() == levelBefore) controller.SetLevelPlay(levelBefore + 1);
    manager.OnPreStart();
    if (CameraManager::instance) CameraManager::instance->stateGame = StateGame::DisposeTroop;
    // Both flags belong to the battle just ended; left set, the next one would begin as already
    // fighting or over.
    manager.isEndGame = false;
    manager.isFighting = false;
    // One frame for the new arrangement to take effect before the caller starts the next battle.
    runtime.StepFrames(1);
    return counts;
}

void SimCommand::RunBattles(GameRuntime& runtime, int battles, float maxSeconds,
                            const std::function<void(int, const BattleOutcome&, const FieldCounts&)>& each) {
    for (int battle = 1; battle <= battles; ++battle) {
        // Read before the battle, which may raise the level itself; NextBattle needs the old
        // number to tell.
        const int level = runtime.gameController().LevelPlay();
        const BattleOutcome outcome = BattleSim::RunBattle(runtime, maxSeconds);
        // Follows the last battle as well, so its clean-up is counted too and the run ends with
        // the level moved on.
        const FieldCounts counts = NextBattle(runtime, level);
        // The callback may be empty; battles are numbered from 1.
        if (each) each(battle, outcome, counts);
    }
}

// CLI11 keeps references to the fields, so the options object has to live until parsing is over.
// An optional whose option is not given stays empty, which Run takes as not asked for.
void SimCommand::Register(CLI::App& app, Options& options) {
    app.add_option("--save-dir", options.saveDir, "Save folder (default: the per-user data folder)");
    app.add_option("--data-dir", options.assetRoot, "Assets folder holding data/, text/ and settings.json");
    app.add_option("--seed", options.seed, "Seed of the random source; the same seed replays the same run")
        ->check(OptionChecks::Seed());
    app.add_option("--frames", options.frames, "Only step this many fixed frames of 1/60 s, no battle")
        ->check(OptionChecks::PositiveWholeNumber());
    app.add_option("--battles", options.battles,
                   "Fight this many battles back to back, next level after each, and report resident memory")
        ->check(OptionChecks::PositiveWholeNumber());
    app.add_option("--level", options.level, "Campaign level to fight (saved before the battle)")
        ->check(OptionChecks::PositiveWholeNumber());
    app.add_option(
        "--army", options.army,
        "Replace the arrangement before the battle: cards bag_kind_level_cell_lock joined by commas");
    app.add_option("--max-seconds", options.maxSeconds, "Game seconds before the battle counts as a timeout")
        ->check(OptionChecks::Number(0, false));
    app.add_option("--threads", options.threads,
                   "Worker threads for the crowd's avoidance (0: one per core); the outcome never depends on it")
        ->check(OptionChecks::WholeNumber(0, 256));
    app.add_flag("--json", options.json, "Print the outcome as one JSON object");
    app.add_flag("--state-hash", options.stateHash,
                 "Also print a hash of every unit's place, turn and health after every frame, to check that a "
                 "change to the code leaves battles as they were");
    app.add_flag(
        "--watch", options.watch,
        "Show the battle in a window at real time (drag and pinch the camera, Space pauses, 2 doubles "
        "the speed)");
    app.add_option("--input", options.input, "Play an input script (JSON list of touches and waits)")
        ->check(OptionChecks::ExistingFile());
    app.add_option("--ads", options.services.ads,
                   "Test adverts that fill (fill), never fill (empty) or fail their first N loads (fail:N)")
        ->check([](const std::string& text) {
            // CLI11 reads an empty string from a check as a pass and anything else as the error to
            // show, so the text is handed back only when Parse fails.
            std::string why;
            return TestAdvertFill::Parse(text, why) ? std::string() : why;
        });
    app.add_flag("--offline", options.services.offline, "Run as if the device had no network");
}

// Fights the battles, writes progress as it goes and ends with a tally. The lambda runs after each
// clean-up and keeps its totals in the locals here.
int SimCommand::Soak(GameRuntime& runtime, int battles, float maxSeconds, std::ostream& out) {
    out << "sim: " << battles << " battles from " << StateLine(runtime.gameController()) << '\n';
    std::optional<FieldCounts> first;
    int wins = 0, losses = 0, timeouts = 0, unbalanced = 0;
    std::size_t atTen = 0;
    RunBattles(runtime, battles, maxSeconds, [&](int battle, const BattleOutcome& outcome, const FieldCounts& counts) {
        (outcome.result == "win" ? wins : outcome.result == "lose" ? losses : timeouts) += 1;
        // The first clean-up is the yardstick, not zero: whatever a cleared field normally keeps
        // is in it, and only a difference from it counts.
        if (!first) {
            first = counts;
            out << "sim: after the first clean-up: " << counts.ToString() << '\n';
        } else if (!counts.Balanced(*first) && unbalanced++ < 5) {
            // Printed for the first five only, but every one is counted: the increment sits behind
            // the Balanced test, so a balanced battle does not reach it.
            out << "sim: battle " << battle << " left " << counts.ToString() << '\n';
        }
        // Growth is measured from here and not from the first battle, so memory that the early
        // battles take up is left out of the difference. endl flushes, so the line appears while
        // the soak still runs.
        if (battle == 10) {
            atTen = ResidentBytes();
            out << MemoryLine(battle, atTen) << std::endl;
        } else if (battle % 100 == 0 && battle != battles) {
            out << MemoryLine(battle, ResidentBytes()) << " (level " << outcome.level << ", " << outcome.result << ")"
                << std::endl;  // a long soak shows how far it is
        }
        if (battle == battles) {
            const std::size_t atEnd = ResidentBytes();
            out << MemoryLine(battle, atEnd);
            // With ten battles or fewer there is no later point to compare with battle 10.
            if (battles > 10) {
                // showpos writes the sign, so going from 80.0 to 82.5 reads "+2.5 MB". It stays
                // set on the caller's stream and has to be switched off again, or the counts that
                // follow would carry a plus too.
                out << std::showpos << std::fixed << std::setprecision(1) << " ("
                    << Megabytes(atEnd) - Megabytes(atTen) << " MB since battle 10)" << std::noshowpos;
            }
            out << '\n' << "sim: after the last clean-up: " << counts.ToString() << '\n';
        }
    });
    out << "sim: " << wins << " won, " << losses << " lost, " << timeouts << " timed out; "
        << (unbalanced == 0 ? "every clean-up left the counts of the first"
                            : std::to_string(unbalanced) + " clean-ups left other counts than the first")
        << "; " << StateLine(runtime.gameController()) << '\n';
    // Only the clean-ups decide the status; lost or timed-out battles do not make a soak fail.
    return unbalanced == 0 ? 0 : 1;
}

// True does not mean that an army was set: it stays empty when the option is missing or the
// content could not be read. False means the text was refused, with the reason in why.
bool SimCommand::ParseArmyOption(const std::filesystem::path& assetRoot,
                                 const std::optional<std::string>& text,
                                 std::optional<std::vector<std::shared_ptr<DisposeSolider>>>& army,
                                 std::string& why) {
    if (!text) return true;
    // Broken content is reported by the start-up that follows, with every problem.
    ContentReport report = ContentCheck::Run(assetRoot);
    if (!report.designData) return true;
    army = BattleSim::ParseArmy(*text, *report.designData, why);
    return army.has_value();
}

int SimCommand::Run(const Options& options, std::ostream& out, std::ostream& err) {
    // A bad army or script is refused before the save is touched.
    std::optional<std::vector<std::shared_ptr<DisposeSolider>>> army;
    std::string why;
    if (!ParseArmyOption(options.assetRoot, options.army, army, why)) {
        err << "sim: --army: " << why << '\n';
        return 2;
    }
    std::optional<std::vector<InputStep>> script;
    if (options.input) {
        // Reading and parsing both put their reason in why, so one message below serves for either
        // failure.
        std::optional<Json> json = ReadJsonFile(*options.input, &why);
        if (json) script = InputScript::Parse(*json, why);
        if (!script) {
            err << "sim: --input " << options.input->string() << ": " << why << '\n';
            return 2;
        }
    }

    // Declared before the runtime, which is given a pointer to the window's renderer: locals are
    // destroyed in reverse order, so the window goes last.
    std::unique_ptr<WindowSession> window;
    if (options.watch) {
        window = WindowSession::Open(why);
        if (!window) {
            err << why << '\n';
            return 1;
        }
    }

    std::vector<std::string> errors;
    GameRuntime::Options runtimeOptions{options.assetRoot, options.saveDir, options.seed, {}};
    runtimeOptions.services = options.services;
    if (window) {
        runtimeOptions.renderer = &window->renderer();
        runtimeOptions.sound = true;
    }
    std::unique_ptr<GameRuntime> runtime = GameRuntime::Create(runtimeOptions, errors);
    // Start-up problems come as a list and each is printed on its own line.
    if (!runtime) {
        for (const std::string& line : errors) err << line << '\n';
        return 1;
    }
    if (!window) runtime->engine().SetSkipPresentation(true);  // nobody sees these frames
    // Made before the game is loaded and before any frame runs here. Run itself only asks it at
    // the end whether it is done.
    std::optional<InputScript> player;
    if (script) player.emplace(std::move(*script));
    std::optional<GameView> view;
    std::optional<BattleWatch> watch;
    if (window) {
        // The view comes before the watch, which is given a reference to it, and is declared
        // before it so that it is also destroyed after it.
        view.emplace(window->renderer());
        watch.emplace(*window, *view, *runtime, err);
    }

    // This way returns before LoadGame, so the level and the number of battles are not used and an
    // army has only been checked.
    if (options.frames) {
        // What the engine stepped, not what was asked: a driver that skips or ends early shows.
        const int before = runtime->engine().clock().frameCount;
        runtime->StepFrames(*options.frames);
        const int stepped = runtime->engine().clock().frameCount - before;
        out << "sim: " << Plural(static_cast<size_t>(stepped), "frame") << " at "
            << StateLine(runtime->gameController()) << '\n';
        if (player) out << InputLine(*player) << '\n';
        return 0;
    }

    if (!BattleSim::LoadGame(*runtime, options.level, army, why)) {
        err << "sim: " << why << '\n';
        return 1;
    }
    // Set once the game is loaded and before the first battle frame, so the whole battle runs with
    // the same number of threads.
    if (PathService::instance) PathService::instance->avoidanceThreads = options.threads;
    // A soak returns here, so the JSON output and the state hash belong to a single battle only.
    if (options.battles) return Soak(*runtime, *options.battles, options.maxSeconds, out);
    // Taken now because the battle may change the level and the gold; it is printed later beside
    // the outcome.
    const std::string before = StateLine(runtime->gameController());
    StateHash hash;
    std::function<void()> afterFrame;
    // Stays an empty function when no hash is asked for. It holds hash by reference, so hash must
    // outlive the battle and has its final value only after RunBattle returns.
    if (options.stateHash) afterFrame = [&] { hash.Add(*runtime->manager()); };
    const BattleOutcome outcome = BattleSim::RunBattle(*runtime, options.maxSeconds, afterFrame);
    if (watch) watch->ShowResult(outcome.result);
    if (options.json) {
        Json j = ToJson(outcome);
        if (player) j["input"] = InputJson(*player);
        out << j.dump() << '\n';
    } else {
        out << "sim: " << before << "; " << Summary(outcome) << '\n';
        if (player) out << InputLine(*player) << '\n';
    }
    // Filled to 16 digits so that hashes line up and compare as text: 0x1a prints as
    // 000000000000001a. With JSON output this is a second line after the object, not a member of
    // it.
    if (options.stateHash) out << "state hash " << std::hex << std::setw(16) << std::setfill('0') << hash.value << std::dec << '\n';
    // A lost or timed-out battle gives 0 as well: the status tells that the battle was run, and
    // the printed result tells how it ended.
    return 0;
}

}  // namespace sf

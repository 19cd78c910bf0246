/*
 * Loads the game without a visible window, brings it to the wanted moment and writes one PNG. Run
 * settles the cheap checks first, then builds the graphics context, the renderer, the runtime and
 * the view in that order, since the later ones draw on the earlier. With a time given it starts
 * the battle and steps frames until the game clock has moved that far; otherwise it steps a fixed
 * number of frames. Play scripts use ParseSize too, so their pictures keep to the same limits.
 */
#include "app/ScreenshotCommand.h"

#include <CLI/CLI.hpp>
#include <charconv>

#include "app/OptionChecks.h"
#include "app/SimCommand.h"
#include "battle/Manager.h"
#include "platform/camera/Screen.h"
#include "platform/engine/Time.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Renderer.h"
#include "scenes/BattleSim.h"
#include "scenes/GameRuntime.h"
#include "scenes/GameView.h"

namespace sf {

namespace {

// These limits serve the parser, the option check and the error text alike; the smaller one is
// also the side of the hidden window.
constexpr int kMinSide = 16;
constexpr int kMaxSide = 8192;
// An hour of battle: the frames stepped to get there must stay countable.
constexpr double kMaxAtSeconds = 3600;
// Frames after the hand-over before the overview is taken: the camera rig settles.
constexpr int kSettleFrames = 30;

// The whole text must be digits of a number in range, so "540 " and "8193" are refused. `value`
// may have been overwritten even when the result is false.
bool ParseSide(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    auto [rest, problem] = std::from_chars(text.data(), end, value);
    return problem == std::errc() && rest == end && value >= kMinSide && value <= kMaxSide;
}

}  // namespace

bool ScreenshotCommand::ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first lower-case x: "540x960" gives 540 and 960, while "540x960x2" leaves
    // "960x2" for the height, which ParseSide refuses. A missing side is empty text and fails as
    // well. On failure the width may already be set.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseSide(std::string_view(text).substr(0, x), width) &&
           ParseSide(std::string_view(text).substr(x + 1), height);
}

// Binds the flags to `options` by reference, so it must outlive the parsing. Only --out is
// required; the optional members stay empty when their flag is absent, which Run reads as no time
// given for --at.
void ScreenshotCommand::Register(CLI::App& app, Options& options) {
    app.add_option("--save-dir", options.saveDir, "Save folder (default: the per-user data folder)");
    app.add_option("--data-dir", options.assetRoot, "Assets folder holding data/, text/ and settings.json");
    app.add_option("--out", options.out, "PNG file to write")->required();
    app.add_option("--seed", options.seed, "Seed of the random source")->check(OptionChecks::Seed());
    app.add_option("--level", options.level, "Campaign level to show (saved first)")
        ->check(OptionChecks::PositiveWholeNumber());
    app.add_option("--army", options.army,
                   "Replace the arrangement: cards bag_kind_level_cell_lock joined by commas");
    app.add_option("--at", options.at,
                   "Game seconds after pressing fight; without it the arrangement overview")
        ->check(OptionChecks::Number(0, true, kMaxAtSeconds));
    app.add_option("--size", options.size, "Image size WxH in pixels (default 540x960)")
        ->check(OptionChecks::ImageSize(kMinSide, kMaxSide));
}

int ScreenshotCommand::Run(const Options& options, std::ostream& out, std::ostream& err) {
    int width = 0;
    int height = 0;
    // The size is kept as text in Options, so this is where it becomes two numbers, and where text
    // set without the command line is checked.
    if (!ParseSize(options.size, width, height)) {
        err << "screenshot: --size \"" << options.size << "\" is not WxH with sides of " << kMinSide << " to "
            << kMaxSide << " pixels\n";
        return 2;
    }
    // Refused before the game loads, which takes a while.
    const std::filesystem::path folder = options.out.has_parent_path() ? options.out.parent_path() : ".";
    // With an error code the lookup does not throw; a path that cannot be examined counts as a
    // missing folder.
    std::error_code ignored;
    if (!std::filesystem::is_directory(folder, ignored)) {
        err << "screenshot: cannot write " << options.out.string() << ": no folder " << folder.string()
            << '\n';
        return 1;
    }
    std::optional<std::vector<std::shared_ptr<DisposeSolider>>> army;
    std::string why;
    if (!SimCommand::ParseArmyOption(options.assetRoot, options.army, army, why)) {
        err << "screenshot: --army: " << why << '\n';
        return 2;
    }

    std::string error;
    // The picture is drawn into the renderer's own target, so the context's window stays tiny.
    std::unique_ptr<GraphicsContext> context =
        GraphicsContext::Create(GraphicsContext::Options::Hidden(kMinSide, kMinSide), error);
    if (!context) {
        err << "screenshot: cannot make an off-screen context: " << error << '\n';
        return 1;
    }
    // The context comes first and is made current before the renderer is built on it. Locals are
    // destroyed in reverse order, so the view and the runtime, which use the renderer, go before
    // it, and the context goes last.
    context->MakeCurrent();
    Renderer renderer(*context);
    // The camera fits its view to the screen when the game scene starts.
    Screen::SetSize(width, height);

    std::vector<std::string> errors;
    GameRuntime::Options runtimeOptions{options.assetRoot, options.saveDir, options.seed, {}};
    runtimeOptions.renderer = &renderer;
    std::unique_ptr<GameRuntime> runtime = GameRuntime::Create(runtimeOptions, errors);
    if (!runtime) {
        for (const std::string& line : errors) err << line << '\n';
        return 1;
    }
    if (!BattleSim::LoadGame(*runtime, options.level, army, why)) {
        err << "screenshot: " << why << '\n';
        return 1;
    }
    GameView view(renderer);
    if (options.at) {
        Manager& manager = *runtime->manager();
        // Taken before OnStart, because --at counts from the press and not from the start of the
        // game clock.
        const double pressed = Time::timeAsDouble();
        manager.OnStart();
        // Bounded by frames too, in case the game holds its time still.
        const int maxFrames = static_cast<int>(*options.at * 60 * 4) + 600;
        // Stops at the first frame that reaches the wanted time, so the picture can be up to one
        // frame late. With --at 0 no frame is stepped and the picture shows the state right after
        // the press.
        for (int i = 0; i < maxFrames && Time::timeAsDouble() - pressed < *options.at; ++i) {
            runtime->StepFrames(1);
        }
    } else {
        runtime->StepFrames(kSettleFrames);
    }

    // Uses the same size as Screen::SetSize above, so the picture has the shape the camera was
    // fitted to.
    const Bitmap frame = view.Capture(width, height);
    if (!frame.SavePng(options.out, error)) {
        err << "screenshot: cannot write " << options.out.string() << ": " << error << '\n';
        return 1;
    }
    // The path is printed only after the file has been written, so output here means there is a
    // picture.
    out << options.out.string() << '\n';
    return 0;
}

}  // namespace sf

#include "app/WindowSession.h"

#include <thread>

#include "battle/Manager.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Screen.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/window/WindowPlacer.h"
#include "presentation/SoundAndAudioManager.h"
#include "scenes/GameView.h"
#include "ui/UIManager.h"

namespace sf {

namespace {

constexpr double kUnseenStep = 1.0 / 60;

std::filesystem::path& RememberedFolder() {
    static std::filesystem::path folder;
    return folder;
}

// As the pause button does it (time held, music held, the pause panel up), so the panel greets the
// player on return; a battle already paused stays as it is.
void PauseTheBattle() {
    UIManager* ui = UIManager::instance;
    const bool fighting = Manager::instance && Manager::instance->isFighting;
    if (!ui || !fighting || !ui->pausePanel || ui->pausePanel->activeSelf()) return;
    ui->OnPausePressed();
}

}  // namespace

void WindowSession::RememberIn(const std::filesystem::path& folder) {
    RememberedFolder() = folder;
}

std::unique_ptr<WindowSession> WindowSession::Open(std::string& message, const std::function<void()>& videoStarted) {
    return Open(GraphicsContext::Options{}, message, videoStarted);
}

std::unique_ptr<WindowSession> WindowSession::Open(const GraphicsContext::Options& options, std::string& message,
                                                   const std::function<void()>& videoStarted) {
    GraphicsContext::Options opening = options;
    std::filesystem::path placementFile;
    std::optional<WindowPlacement> restored;
    const bool onDisplay = options.visible && !options.forceOffscreen;
    std::optional<WindowPlacer::VideoHold> video;
    if (onDisplay) video.emplace();
    const std::vector<WindowRect> displays = onDisplay ? WindowPlacer::Displays() : std::vector<WindowRect>{};
    if (!RememberedFolder().empty() && onDisplay) {
        placementFile = RememberedFolder() / WindowPlacement::kFileName;
        if (std::optional<WindowPlacement> saved = WindowPlacement::Load(placementFile)) {
            restored = WindowPlacement::Restore(*saved, displays, options.minWidth, options.minHeight);
        }
    }
    if ((!restored || restored->rect.width <= 0) && !displays.empty()) {
        // A display shorter than the window (no window manager to keep it on screen) would leave
        // its top and bottom, buttons included, off the screen.
        const WindowRect fitted =
            WindowPlacement::Fit(opening.width, opening.height, displays.front(), options.minWidth, options.minHeight);
        if (fitted.width != opening.width || fitted.height != opening.height) {
            if (!restored) restored.emplace();
            restored->rect = fitted;
            restored->hasPosition = true;
        }
    }
    // Opened at its size at once, so the first frames are laid out for it.
    if (restored && restored->rect.width > 0) {
        opening.width = restored->rect.width;
        opening.height = restored->rect.height;
    }
    // Displays found: the video driver is up (and held) for the window.
    if (videoStarted && !displays.empty()) videoStarted();
    std::string error;
    bool noDisplay = false;
    std::unique_ptr<GraphicsContext> context = GraphicsContext::Create(opening, error, &noDisplay);
    if (!context) {
        message = noDisplay ? kNoDisplayMessage : "squadforge: cannot open the game window: " + error;
        return nullptr;
    }
    std::unique_ptr<WindowSession> session(new WindowSession(std::move(context), std::move(placementFile)));
    if (restored) session->Restore(*restored);
    return session;
}

WindowSession::WindowSession(std::unique_ptr<GraphicsContext> context, std::filesystem::path placementFile)
    : context_(std::move(context)),
      events_(context_.get(), nullptr),
      placementFile_(std::move(placementFile)) {
    context_->MakeCurrent();
    renderer_ = std::make_unique<Renderer>(*context_);
    Screen::SetSize(context_->width(), context_->height());
    Listen();
    NotePlacement();
}

WindowSession::~WindowSession() {
    if (placementFile_.empty()) return;
    NotePlacement();
    if (!windowed_ && !context_->fullscreen()) return;
    WindowPlacement placement;
    if (windowed_) placement.rect = *windowed_;
    placement.fullscreen = context_->fullscreen();
    std::error_code ignored;
    std::filesystem::create_directories(placementFile_.parent_path(), ignored);
    if (!placement.Save(placementFile_))
        Log::Warning("squadforge: cannot keep the window's place in " + placementFile_.string());
}

void WindowSession::Restore(const WindowPlacement& placement) {
    if (placement.rect.width > 0) {
        WindowPlacer::Place(context_->windowId(), placement.rect, placement.hasPosition);
        // Kept as the windowed geometry even if the window is full screen until it closes.
        if (placement.hasPosition) windowed_ = placement.rect;
    }
    if (placement.fullscreen) {
        context_->SetFullscreen(true);
        Screen::SetSize(context_->width(), context_->height());
    }
}

void WindowSession::Attach(GameView& view) {
    view_ = &view;
    input_.emplace();
    events_ = WindowEvents(context_.get(), &*input_);
    Listen();
}

void WindowSession::Listen() {
    events_.onKey = [this](WindowKey key) {
        if (key == WindowKey::F3 && view_) view_->ToggleFrameTime();
        if (onKey) onKey(key);
    };
    events_.onHidden = [this] { Hidden(); };
    events_.onShown = [this] { Shown(); };
}

void WindowSession::Hidden() {
    PauseTheBattle();
    // Outside a battle only the music is held, and it goes on when the window is back.
    SoundAndAudioManager* sound = SoundAndAudioManager::instance;
    musicHeld_ = sound && sound->bgSource && sound->bgSource->isPlaying();
    if (musicHeld_) sound->PauseBGAudioSource();
    if (onHidden) onHidden();
}

void WindowSession::Shown() {
    if (onShown) onShown();
    // Only what the hiding held: music the player turned off stays off.
    if (musicHeld_ && SoundAndAudioManager::instance) SoundAndAudioManager::instance->ResumeBGAudioSource();
    musicHeld_ = false;
}

void WindowSession::NotePlacement() {
    if (placementFile_.empty()) return;
    if (std::optional<WindowRect> now = WindowPlacer::Windowed(context_->windowId())) windowed_ = now;
}

void WindowSession::Paint(Color color) {
    renderer_->Clear(color, context_->width(), context_->height());
    context_->SwapBuffers();
}

bool WindowSession::RunUnseen(Engine& engine, const std::function<bool()>& done,
                              std::chrono::milliseconds budget) {
    const auto until = std::chrono::steady_clock::now() + budget;
    bool reached = done();
    while (!reached && !quitRequested() && std::chrono::steady_clock::now() < until) {
        events_.Pump();
        engine.Step(static_cast<float>(kUnseenStep));
        reached = done();
        // Waiting on a worker (the path graph's scan) need not spin a core.
        if (!reached) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    pacer_.Restart();
    nextStep_ = kUnseenStep;
    return reached;
}

void WindowSession::Frame(Engine& engine) {
    events_.Pump();
    engine.Step(static_cast<float>(nextStep_));
    // Nothing to see while minimised, and some drivers block a swap of a window that is not shown.
    if (!events_.hidden()) {
        if (view_) {
            view_->Draw(context_->width(), context_->height());
            ++framesDrawn_;
        }
        context_->SwapBuffers();
        NotePlacement();
    }
    // Without swaps to wait on, a hidden window would spin the loop as fast as it can.
    nextStep_ = pacer_.EndFrame(events_.hidden() ? kHiddenFrameRate : engine.targetFrameRate);
}

}  // namespace sf

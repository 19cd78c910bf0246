#include "app/WindowSession.h"

#include "platform/camera/Screen.h"
#include "platform/engine/Engine.h"
#include "scenes/GameView.h"

namespace sf {

std::unique_ptr<WindowSession> WindowSession::Open(std::string& message) {
    return Open(GraphicsContext::Options{}, message);
}

std::unique_ptr<WindowSession> WindowSession::Open(const GraphicsContext::Options& options,
                                                   std::string& message) {
    std::string error;
    bool noDisplay = false;
    std::unique_ptr<GraphicsContext> context = GraphicsContext::Create(options, error, &noDisplay);
    if (!context) {
        message = noDisplay ? kNoDisplayMessage : "squadforge: cannot open the game window: " + error;
        return nullptr;
    }
    return std::unique_ptr<WindowSession>(new WindowSession(std::move(context)));
}

WindowSession::WindowSession(std::unique_ptr<GraphicsContext> context)
    : context_(std::move(context)), events_(context_.get(), nullptr) {
    context_->MakeCurrent();
    renderer_ = std::make_unique<Renderer>(*context_);
    Screen::SetSize(context_->width(), context_->height());
}

WindowSession::~WindowSession() = default;

void WindowSession::Attach(GameView& view) {
    view_ = &view;
    input_.emplace();
    events_ = WindowEvents(context_.get(), &*input_);
    events_.onKey = [this](WindowKey key) {
        if (key == WindowKey::F3 && view_) view_->ToggleFrameTime();
        if (onKey) onKey(key);
    };
}

void WindowSession::Paint(Color color) {
    const auto w = static_cast<float>(context_->width());
    const auto h = static_cast<float>(context_->height());
    DrawList2D list;
    list.AddQuad({{0, 0}, {}, color}, {{w, 0}, {}, color}, {{w, h}, {}, color}, {{0, h}, {}, color}, nullptr);
    renderer_->RenderScene(nullptr, context_->width(), context_->height());
    renderer_->RenderOverlay(list, context_->width(), context_->height());
    context_->SwapBuffers();
}

void WindowSession::Frame(Engine& engine) {
    events_.Pump();
    engine.Step(static_cast<float>(nextStep_));
    if (view_) {
        view_->Draw(context_->width(), context_->height());
        ++framesDrawn_;
    }
    context_->SwapBuffers();
    nextStep_ = pacer_.EndFrame(engine.targetFrameRate);
}

}  // namespace sf

/*
 * Sets up the view's own labels once, then turns each frame into two layers: the field seen by the
 * main camera and a 2D draw list laid over it. Draw sends the layers to the window one after the
 * other, while Capture hands both to a single off-screen call. Both refill the same overlay_
 * member, so a change made through SetBanner or ToggleFrameTime shows up at the next of these
 * calls.
 */
#include "scenes/GameView.h"

#include "battle/Manager.h"
#include "platform/camera/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "presentation/MoveMobile.h"
#include "presentation/ShowFps.h"
#include "units/CameraManager.h"

namespace sf {

namespace {

// Over the game's own screens.
constexpr int kSortingOrder = 100;

Text* Label(RectTransform* parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size,
            int fontSize) {
    GameObject* object = UiSystem::CreateObject(name, parent);
    auto* rect = object->GetComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = anchor;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    auto* text = object->AddComponent<Text>();
    text->fontSize = fontSize;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color::white();
    object->AddComponent<Shadow>();
    return text;
}

}  // namespace

GameView::GameView(Renderer& renderer) : renderer_(renderer) {
    // In the persistent scene: the labels stay while the loading scene gives way to the game's.
    Scene& scene = Engine::Current().persistentScene();
    canvas_ = UiSystem::CreateObject("ViewCanvas", nullptr, &scene);
    // Kept inactive until the canvas and its labels are complete, so the components come alive
    // together with their settings in place.
    canvas_->SetActive(false);
    canvas_->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    canvas_->AddComponent<CanvasScaler>();
    canvas_->AddComponent<MoveMobile>();
    auto* root = canvas_->GetComponent<RectTransform>();

    bannerText_ = Label(root, "Banner", Vector2(0.5f, 0.5f), Vector2(0, 200), Vector2(1000, 200), 120);
    bannerText_->fontStyle = FontStyle::Bold;
    bannerText_->gameObject().SetActive(false);

    GameObject* fps = UiSystem::CreateObject("ShowFps", root);
    // Off before ShowFps is added, because its label is only assigned afterwards. Activating the
    // canvas leaves this object's own flag alone, so the read-out stays hidden until it is
    // toggled.
    fps->SetActive(false);
    fps_ = fps->AddComponent<ShowFps>();
    fps_->label = fps->AddComponent<Text>();
    canvas_->SetActive(true);
}

bool GameView::NoticeWanted() {
    const Manager* manager = Manager::instance;
    const CameraManager* camera = CameraManager::instance;
    // Either singleton may be absent, and then the answer is false.
    return manager && camera && camera->stateGame == StateGame::DisposeTroop && !manager->isFighting &&
           !manager->isEndGame;
}

void GameView::ToggleFrameTime() {
    fps_->gameObject().SetActive(!frameTimeShown());
}

bool GameView::frameTimeShown() const {
    return fps_->gameObject().activeSelf();
}

void GameView::SetBanner(const std::string& text) {
    bannerText_->text = text;
    bannerText_->gameObject().SetActive(!text.empty());
}

void GameView::BuildOverlay() {
    // The list is reused from frame to frame, so the previous frame's content goes first.
    overlay_.Clear();
    UiSystem::BuildDrawList(overlay_);
}

void GameView::Draw(int width, int height) {
    renderer_.RenderScene(Camera::main(), width, height);
    BuildOverlay();
    renderer_.RenderOverlay(overlay_, width, height);
}

Bitmap GameView::Capture(int width, int height) {
    // Built before rendering, since the call below takes scene and overlay together.
    BuildOverlay();
    return renderer_.RenderToBitmap(Camera::main(), width, height, &overlay_);
}

}  // namespace sf

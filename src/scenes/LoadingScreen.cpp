/*
 * Assembles the loading screen from code: a root with the canvas components, then the backdrop,
 * title, bar and label as its children. The order of creation is the drawing order, so the
 * backdrop comes first. The manager is added last and receives pointers to the bar and the label,
 * which it updates from then on.
 */
#include "scenes/LoadingScreen.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "presentation/MoveMobile.h"
#include "scenes/LoadingManager.h"

namespace sf {

namespace {

// Puts both anchors on one point, so the size is absolute and the position is an offset from that
// point, with y pointing up.
RectTransform* Place(GameObject* object, Vector2 anchor, Vector2 position, Vector2 size) {
    auto* rect = object->GetComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = anchor;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return rect;
}

void Stretch(GameObject* object) {
    auto* rect = object->GetComponent<RectTransform>();
    rect->anchorMin = Vector2(0, 0);
    rect->anchorMax = Vector2(1, 1);
    rect->sizeDelta = Vector2(0, 0);
}

}  // namespace

LoadingManager* LoadingScreen::Build(Scene& scene, PathService* pathService) {
    // Everything is set up while the root is inactive, so the manager wakes to a complete screen.
    GameObject* root = UiSystem::CreateObject("Loading", nullptr, &scene);
    // Must come before any component is added, as an active object could wake them half
    // configured.
    root->SetActive(false);
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    root->AddComponent<MoveMobile>();
    auto* rootRect = root->GetComponent<RectTransform>();

    GameObject* backdrop = UiSystem::CreateObject("Backdrop", rootRect);
    Stretch(backdrop);
    backdrop->AddComponent<Image>()->color = kBackdrop;

    const Vector2 middle(0.5f, 0.5f);
    GameObject* title = UiSystem::CreateObject("Title", rootRect);
    Place(title, middle, Vector2(0, 260), Vector2(1000, 140));
    auto* titleText = title->AddComponent<Text>();
    titleText->text = "SQUADFORGE";
    titleText->fontSize = 96;
    titleText->fontStyle = FontStyle::Bold;
    titleText->alignment = TextAnchor::MiddleCenter;
    titleText->color = Color(0.96f, 0.82f, 0.36f, 1);

    GameObject* track = UiSystem::CreateObject("LoadingTrack", rootRect);
    Place(track, middle, Vector2(0, -120), Vector2(kBarWidth, kBarHeight));
    track->AddComponent<Image>()->color = Color(0.2f, 0.23f, 0.3f, 1);

    GameObject* bar = UiSystem::CreateObject("LoadingImg", track->GetComponent<RectTransform>());
    // The bar is a child of the track and fills it, so resizing the track resizes the bar.
    Stretch(bar);
    auto* fill = bar->AddComponent<Image>();
    // The fill amount only has an effect on a filled image; the manager shows progress through it,
    // growing from the left.
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillOrigin = Image::Left;
    fill->color = Color(0.36f, 0.78f, 0.35f, 1);

    GameObject* label = UiSystem::CreateObject("LoadingTxt", rootRect);
    // The label's top is at -160 and the track's bottom at -138, which leaves 22 units between
    // them.
    Place(label, middle, Vector2(0, -200), Vector2(kBarWidth, 80));
    auto* text = label->AddComponent<Text>();
    text->fontSize = 48;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color::white();

    auto* manager = root->AddComponent<LoadingManager>();
    // These pointers have to be set before the root is activated, because the manager starts its
    // loading coroutine then and uses them.
    manager->loadingImg = fill;
    manager->loadingTxt = text;
    manager->pathService = pathService;
    root->SetActive(true);
    return manager;
}

}  // namespace sf

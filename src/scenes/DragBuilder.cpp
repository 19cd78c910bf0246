/*
 * Sets up dragging of squads and cards. Build makes the layer and the template for the floating
 * information card and stores both in UIManager, then creates the DisposeTroop controller with its
 * merge marker, and last connects the barrack's cards to that controller. The barrack hook is
 * found through ui.barrackPanel, so the panel must already carry its Barrack component, or no hook
 * is set.
 */
#include "scenes/DragBuilder.h"

#include <string>

#include "army/DisposeTroop.h"
#include "army/GroundUnit.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/FieldLooks.h"
#include "scenes/InterfaceBuild.h"
#include "ui/Barrack.h"
#include "ui/CardSoldierUI.h"
#include "ui/InfoCardSoldier.h"
#include "ui/UIManager.h"

namespace sf {

namespace {

const Vector2 kCentre(0.5f, 0.5f);
const Vector2 kCard(320, 150);  // reference pixels
constexpr float kStar = 34;
// The information card gets one large star for each level from kSmallStarLevels + 1 up to this
// one; a higher level would have no star here.
constexpr int kHighestStarLevel = 15;
constexpr float kMarkerSize = 1.1f;  // world units: a little over the cell

// Lies flat under a squad the held one merges with.
GameObject* BuildMarker(Scene& scene) {
    GameObject* marker = scene.CreateTemplate("effectUpgrade");
    auto* sprite = marker->AddComponent<SpriteRenderer>();
    sprite->sprite = FieldLooks::CellMarking();
    sprite->size = Vector2(kMarkerSize, kMarkerSize);
    sprite->color = Color(1.0f, 0.84f, 0.2f, 0.9f);
    return marker;
}

// Takes the picture out of touch detection, so that a card floating over the field doesn't catch
// touches meant for what lies under it. Null is accepted and ignored.
void NoTouch(Image* image) {
    if (image) image->raycastTarget = false;
}

GameObject* BuildInfoCard(InterfaceBuild& build) {
    const InterfaceWidgets& w = build.widgets;
    const auto& c = w.layout().colors;
    GameObject* object = build.scene.CreateTemplate("InfoCardSoldier");
    auto* rect = object->AddComponent<RectTransform>();
    rect->sizeDelta = kCard;
    // With the pivot at the middle of the bottom edge, the card stands above the point it is
    // placed at.
    rect->pivot = Vector2(0.5f, 0);
    auto* card = object->AddComponent<InfoCardSoldier>();

    RectTransform* body = InterfaceWidgets::Stretch("Body", *rect);
    NoTouch(w.Picture(*body, "bubble", c.outline.WithAlpha(0.85f)));
    card->nameSoldier = w.Label("nameSoldier", *rect, kCentre, Vector2(0, 30), Vector2(kCard.x - 30, 60), 40);

    RectTransform* small = InterfaceWidgets::Box("starLevelSmaller5", *rect, kCentre, kCentre, Vector2(0, -32),
                                                 Vector2(kStar * 5, kStar));
    card->starLevelSmaller5 = &small->gameObject();
    auto* row = small->gameObject().AddComponent<HorizontalLayoutGroup>();
    row->childAlignment = TextAnchor::MiddleCenter;
    // The layout group sets the stars side by side, so each is created with a zero offset. The box
    // is five stars wide, 5 * 34 = 170.
    for (int i = 0; i < CardSoldierUI::kSmallStarLevels; ++i) {
        Image* star = w.Icon("Star" + std::to_string(i), *small, "star_small", kCentre, Vector2(), kStar, c.gold);
        NoTouch(star);
        card->starSmaller5s.push_back(&star->gameObject());
    }
    RectTransform* big = InterfaceWidgets::Box("starLevelBigger5", *rect, kCentre, kCentre, Vector2(0, -32),
                                               Vector2(kStar * 2, kStar * 2));
    card->starLevelBigger5 = &big->gameObject();
    // The large stars all lie on one spot, each with its own number, so they are meant to be shown
    // one at a time. Entry 0 of starBigger5s is level kSmallStarLevels + 1, and an index into the
    // list has to be shifted by that much.
    for (int level = CardSoldierUI::kSmallStarLevels + 1; level <= kHighestStarLevel; ++level) {
        Image* star = w.Icon("Star" + std::to_string(level), *big, "star_large", kCentre, Vector2(), kStar * 1.6f, c.gold);
        NoTouch(star);
        Text* number = w.Label("Level", *star->rectTransform(), kCentre, Vector2(), Vector2(kStar, kStar * 0.8f),
                               static_cast<int>(kStar * 0.65f));
        number->text = std::to_string(level);
        card->starBigger5s.push_back(&star->gameObject());
    }

    // The merge sign at the card's right edge.
    Image* sign = w.Icon("canUpgradeObj", *rect, "merge", Vector2(1, 0.5f), Vector2(-4, 0), 90, c.primary);
    NoTouch(sign);
    card->canUpgradeObj = &sign->gameObject();
    // The merge sign starts hidden; the card keeps it in canUpgradeObj so that it can be switched
    // on later.
    sign->gameObject().SetActive(false);
    return object;
}

}  // namespace

void DragBuilder::Build(InterfaceBuild& build) {
    UIManager& ui = build.ui;
    RectTransform* follow = InterfaceWidgets::Stretch("parentUiFollow", build.root);
    ui.parentUiFollow = &follow->transform();
    ui.prefabInfoSoldier = BuildInfoCard(build);

    GameObject* holder = build.scene.CreateGameObject("DisposeTroop", build.root.transform().parent());
    // The holder is switched off while the controller is added and given its marker, and on again
    // once it is complete, so the controller doesn't become active without its prefab.
    holder->SetActive(false);
    auto* drag = holder->AddComponent<DisposeTroop>();
    drag->effectUpgradePrefab = BuildMarker(build.scene);
    holder->SetActive(true);

    if (Barrack* barrack = ui.barrackPanel ? ui.barrackPanel->GetComponent<Barrack>() : nullptr) {
        // The held card's widget is dimmed until the drop refreshes the list.
        barrack->startCardDrag = [](CardSoldierUI& card) {
            // The controller is looked up at each call rather than captured, so a missing one
            // simply refuses the drag. The card is locked only after the drag was accepted; a
            // refused card stays usable.
            if (!DisposeTroop::instance || !DisposeTroop::instance->StartCardDrag(card.disposeSolider)) return false;
            card.Lock();
            return true;
        };
    }
}

}  // namespace sf

/*
 * Builds the barrack and the card-roll screens in code and connects their widgets to the
 * components that run them. Build first turns the stored card pictures into sprites, then fills
 * whichever of the two panels exists, puts the gold display above the roll panel and installs the
 * hooks that open the screens. The pictures come from a static store, so SetCardPictures has to
 * run before Build. Button handlers hold plain pointers or references to components on the panel
 * that contains the buttons.
 */
#include "scenes/ArmyScreensBuilder.h"

#include <algorithm>
#include <string>

#include "army/CardRoll.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "presentation/LanguageManager.h"
#include "scenes/InterfaceBuild.h"
#include "scenes/LevelStars.h"
#include "state/GameController.h"
#include "ui/Barrack.h"
#include "ui/CardSoldierUI.h"
#include "ui/RollCardUI.h"
#include "ui/ScrollCenterOnChild.h"
#include "ui/UIManager.h"

namespace sf {

namespace {

using Weight = InterfaceWidgets::Weight;
// Anchors are fractions of the parent's box with y pointing up, so 1 is the top edge and 0 the
// bottom.
const Vector2 kCentre(0.5f, 0.5f);
const Vector2 kTop(0.5f, 1);
const Vector2 kBottom(0.5f, 0);
const Vector2 kCard(210, 250);  // a barrack card, reference pixels
// The height is taken from the hidden position, so a popup moved to kHiddenY lies a full height
// below its open place. The constant has to be negative for this to be a valid size.
constexpr float kPopupHeight = -Barrack::kHiddenY;
constexpr float kPanelWidth = 1080;
constexpr int kColumns = 4;
// Distance from one offer's centre to the next. The offers are placed by it and the carousel is
// told the same number, so the two cannot drift apart.
constexpr float kOfferSpacing = 420;
const Color kViolet(0.655f, 0.392f, 0.929f, 1);

// Raw pictures waiting to be made into sprites by the next Build.
struct Pictures {
    std::vector<std::shared_ptr<const Bitmap>> portraits;
    std::vector<std::shared_ptr<const Bitmap>> frames;
};

// The store is created on first use, so it does not depend on the order in which static objects
// are set up.
Pictures& CardPictures() {
    static Pictures pictures;
    return pictures;
}

// The highest level any kind reaches: how many large star variants a card carries.
void FillPictures(const InterfaceWidgets& w, UIManager& ui) {
    const Pictures& pictures = CardPictures();
    // Both lists are emptied first, so building again replaces the sprites instead of appending a
    // second set.
    ui.soldiers.clear();
    // A missing portrait still gets a null entry, which keeps the later ones at their own index.
    for (const auto& portrait : pictures.portraits)
        ui.soldiers.push_back(portrait ? Sprite::Create(portrait) : nullptr);
    ui.qualities.clear();
    const char* frames[4] = {"card_green", "card_blue", "card_violet", "card_yellow"};
    // The widget set's own frame comes first, then the supplied picture with the same index. If
    // both are missing a null is added, so the list has four entries in the order of the names.
    for (size_t colour = 0; colour < 4; ++colour) {
        std::shared_ptr<const Sprite> sprite = w.Get(frames[colour]);
        if (!sprite && colour < pictures.frames.size() && pictures.frames[colour])
            sprite = Sprite::Create(pictures.frames[colour]);
        ui.qualities.push_back(sprite);
    }
}

// ---------------------------------------------------------------------------------------------------
// The card widget

GameObject* BuildCardTemplate(InterfaceBuild& build) {
    // The children are added from back to front, glow, well, portrait, frame, stars and lock,
    // because later siblings are drawn over earlier ones. Changing the order changes what covers
    // what.
    const InterfaceWidgets& w = build.widgets;
    GameObject* card = build.scene.CreateTemplate("CardSoldierUI");
    auto* rect = card->AddComponent<RectTransform>();
    rect->sizeDelta = kCard;
    auto* widget = card->AddComponent<CardSoldierUI>();

    // The glow of a card that can be merged, behind the frame.
    RectTransform* glow =
        InterfaceWidgets::Box("upgradeEffect", *rect, kCentre, Vector2(), kCard + Vector2(44, 44));
    // With no glow art the colour is used at half strength.
    w.Picture(*glow, "level_glow", w.layout().colors.gold.WithAlpha(w.Get("level_glow") ? 1.f : 0.5f))
        ->raycastTarget = false;
    widget->upgradeEffect = &glow->gameObject();

    // A dark well inside the frame, so the glow reads as a halo around the card.
    RectTransform* well = InterfaceWidgets::Box("Well", *rect, kCentre, Vector2(), kCard - Vector2(24, 24));
    w.Picture(*well, "", Color(0.09f, 0.12f, 0.22f, 1))->raycastTarget = false;
    // A square of 210 - 40 = 170 a side, shifted up by 14 to leave room for the stars at the
    // bottom edge.
    RectTransform* portrait = InterfaceWidgets::Box("soldierImg", *rect, kCentre, Vector2(0, 14),
                                                    Vector2(kCard.x - 40, kCard.x - 40));
    widget->soldierImg = w.Picture(*portrait, "", Color::white());
    widget->soldierImg->preserveAspect = true;
    widget->soldierImg->raycastTarget = false;
    RectTransform* frame = InterfaceWidgets::Stretch("qualityImg", *rect);
    widget->qualityImg = w.Picture(*frame, "card_frame", Color::white());
    widget->qualityImg->type = Image::Type::Sliced;
    // The frame lies over the portrait, so its centre has to stay undrawn for the portrait to be
    // seen.
    widget->qualityImg->fillCenter = false;
    // The frame spans the whole card and takes its touches; the glow, the well, the portrait and
    // the lock's shade let them through.
    widget->qualityImg->raycastTarget = true;
    // The tag sits on the same object that receives the touch, not on the card's root.
    frame->gameObject().tag = CardSoldierUI::kTouchTag;

    LevelStars stars = LevelStars::Build(w, *rect, kBottom, Vector2(0, 34), 40);
    widget->starLevelSmaller5 = stars.smallGroup;
    widget->starSmaller5s = stars.small;
    widget->starLevelBigger5 = stars.bigGroup;
    widget->starBigger5s = stars.big;

    // Added last so that its shade covers the portrait, frame and stars.
    RectTransform* lock = InterfaceWidgets::Stretch("lockObj", *rect);
    w.Picture(*lock, "", Color(0, 0, 0, 0.55f))->raycastTarget = false;
    w.Icon("Lock", *lock, "lock", kCentre, Vector2(), 90, Color::white());
    widget->lockObj = &lock->gameObject();
    // Cards start out unlocked in appearance; the lock must be switched on where it is wanted.
    lock->gameObject().SetActive(false);
    return card;
}

// ---------------------------------------------------------------------------------------------------
// The barrack

InterfaceWidgets::ButtonParts IconButton(const InterfaceWidgets& w, RectTransform& parent,
                                         const std::string& name, Vector2 position, Vector2 size,
                                         std::string_view sprite, Color face, Color edge,
                                         std::string_view icon, std::function<void()> onClick, Text** caption,
                                         const std::string& captionName) {
    // The label is returned through caption, which must not be null. A button of 480 by 156 gets
    // an icon of about 72; the caption is moved right by half of that plus 8 and is about 352
    // wide, so the two do not overlap.
    auto parts = w.MakeButton(name, parent, kCentre, position, size, sprite, face, edge, std::move(onClick));
    const float iconSize = size.y * 0.46f;
    w.Icon("Icon", *parts.face, icon, Vector2(0, 0.5f), Vector2(26 + iconSize * 0.5f, 4), iconSize,
           Color::clear());
    *caption = w.Label(captionName, *parts.face, kCentre, Vector2(iconSize * 0.5f + 8, 4),
                       Vector2(size.x - iconSize - 56, size.y - 50), 54);
    return parts;
}

// Expects a panel object that already has a RectTransform; the Barrack component is added here and
// its fields are filled in as the widgets come into being.
void BuildBarrack(InterfaceBuild& build, GameObject& panelObject) {
    const InterfaceWidgets& w = build.widgets;
    const auto& c = w.layout().colors;
    auto* panel = panelObject.GetComponent<RectTransform>();
    auto* barrack = panelObject.AddComponent<Barrack>();

    // The body slides up from the bottom edge; the field stays in view above it.
    RectTransform* popup = InterfaceWidgets::Box("popup", *panel, kBottom, kBottom, Vector2(),
                                                 Vector2(kPanelWidth, kPopupHeight));
    // Anchor and pivot are both at the bottom, so the popup's y position is its height above the
    // panel's lower edge.
    barrack->popup = popup;
    // The panel art is a little see-through; the bar under the body must not show.
    RectTransform* backing =
        InterfaceWidgets::Box("Backing", *popup, kCentre, Vector2(), Vector2(kPanelWidth, kPopupHeight + 40));
    w.Picture(*backing, "panel", c.panel)->raycastTarget = false;
    w.Panel("Body", *popup, kCentre, Vector2(0, 0), Vector2(kPanelWidth, kPopupHeight + 40));
    build.language.barrackTitle =
        w.Label("barrackTitle", *popup, kTop, Vector2(0, -78), Vector2(640, 96), 68, Weight::Bold, c.gold);
    // The handler keeps the Barrack's pointer; the component sits on the panel above this button
    // in the hierarchy.
    w.RoundButton("Barrack.PressedBackBtn", *popup, Vector2(1, 1), Vector2(-96, -78), 112, "close",
                  [barrack] { barrack->PressedBackBtn(); });

    // The list: a grid of cards in a vertical scroll view, scrolled by drag and by the wheel.
    RectTransform* scrollRect = InterfaceWidgets::Stretch("scroll", *popup);
    // On a stretched box the size is relative to the parent: 24 less on each side, and 370 less in
    // height, 150 for the title and 220 for the buttons.
    scrollRect->sizeDelta = Vector2(-48, -(150 + 220));
    // The missing 370 would be split into 185 above and below; moving the box up by 35 makes it
    // 150 above and 220 below.
    scrollRect->anchoredPosition = Vector2(0, (220 - 150) * 0.5f);
    RectTransform* well = InterfaceWidgets::Stretch("Well", *scrollRect);
    w.Picture(*well, "", c.outline.WithAlpha(0.35f))->raycastTarget = false;
    RectTransform* viewport = InterfaceWidgets::Stretch("viewport", *scrollRect);
    // Clear, but it catches the wheel and drags between the cards.
    w.Picture(*viewport, "", Color::clear())->raycastTarget = true;
    // Cuts off the cards that are scrolled out of the list's area.
    viewport->gameObject().AddComponent<RectMask2D>();
    RectTransform* content =
        InterfaceWidgets::Box("parentCardSoldier", *viewport, kTop, kTop, Vector2(), Vector2(0, 0));
    // Spans the full width of the viewport along its top edge. With the pivot also at the top, a
    // growing list extends downwards and its first row stays in place.
    content->anchorMin = Vector2(0, 1);
    content->anchorMax = Vector2(1, 1);
    auto* grid = content->gameObject().AddComponent<GridLayoutGroup>();
    grid->cellSize = kCard;
    grid->spacing = Vector2(36, 36);
    // Four cards and three gaps take 4 * 210 + 3 * 36 = 948, which fits the list's width of 1080 -
    // 48 = 1032.
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = kColumns;
    grid->childAlignment = TextAnchor::UpperCenter;
    grid->padding.top = 34;
    grid->padding.bottom = 34;
    // The scroll range comes from the content's height, so that has to follow the number of cards.
    // Nine cards make three rows: 750 for the cards, 72 for the gaps and 68 for the padding, 890
    // in all.
    content->gameObject().AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    auto* scroll = scrollRect->gameObject().AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->viewport = viewport;
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->scrollSensitivity = 140;
    barrack->scroll = scroll;
    // Cards must be put under this transform to be laid out by the grid and to scroll.
    barrack->parentCardSoldier = &content->transform();

    // A child of the scroll area and not of the content, so the grid does not treat it as a card
    // and it does not scroll.
    RectTransform* empty =
        InterfaceWidgets::Box("emptyObj", *scrollRect, kCentre, Vector2(), Vector2(220, 220));
    // With real art the icon is only faded, since a grey tint would discolour it; without art the
    // plain disabled colour is used.
    w.Icon("Icon", *empty, "barrack", kCentre, Vector2(), 200, c.disabled)->color =
        w.Get("barrack") ? Color(1, 1, 1, 0.35f) : c.disabled;
    barrack->emptyObj = &empty->gameObject();

    // Measured from the popup's centre, this is 116 above its lower edge. Buttons 156 high then
    // reach from 38 to 194 and stay inside the 220 kept free below the list.
    const float y = -kPopupHeight * 0.5f + 116;
    IconButton(
        w, *popup, "Barrack.PressedMergeBtn", Vector2(-250, y), Vector2(480, 156), "btn_green", c.primary,
        c.primaryEdge, "merge", [barrack] { barrack->PressedMergeBtn(); }, &build.language.merge, "merge");
    IconButton(
        w, *popup, "Barrack.RecallSolider", Vector2(250, y), Vector2(480, 156), "btn_blue", c.secondary,
        c.secondaryEdge, "recall", [barrack] { barrack->RecallSolider(); }, &build.language.recall, "recall");

    // Lies on the panel, outside the list's mask, and is added after the popup, so a card dragged
    // in it is neither cut off nor covered by the popup.
    RectTransform* dragLayer = InterfaceWidgets::Stretch("parentDragCardSoldier", *panel);
    barrack->parentDragCardSoldier = &dragLayer->transform();
    barrack->prefabCard = BuildCardTemplate(build);
}

// ---------------------------------------------------------------------------------------------------
// The roll panel

void BuildReveal(InterfaceBuild& build, RectTransform& body, RollCardUI& roll) {
    const InterfaceWidgets& w = build.widgets;
    const auto& c = w.layout().colors;
    // One parent for the whole reveal, so the screen can be shown or hidden through a single
    // object.
    RectTransform* reveal = InterfaceWidgets::Stretch("animRollCard", body);
    roll.animRollCard = &reveal->gameObject();
    build.language.youhavegot =
        w.Label("youhavegot", *reveal, kCentre, Vector2(0, 640), Vector2(700, 120), 84, Weight::Bold, c.gold);

    // The revealed card follows the make-up of the barrack card at a larger size, but it is built
    // separately: a change to the look of one has to be repeated in the other.
    const Vector2 size(480, 580);
    RectTransform* card = InterfaceWidgets::Box("revealCard", *reveal, kCentre, Vector2(0, 80), size);
    roll.revealCard = card;
    RectTransform* glow = InterfaceWidgets::Box("Glow", *card, kCentre, Vector2(), size + Vector2(140, 140));
    w.Picture(*glow, "level_glow", c.gold.WithAlpha(w.Get("level_glow") ? 0.75f : 0.4f))->raycastTarget =
        false;
    RectTransform* well = InterfaceWidgets::Box("Well", *card, kCentre, Vector2(), size - Vector2(40, 40));
    w.Picture(*well, "", Color(0.09f, 0.12f, 0.22f, 1))->raycastTarget = false;
    RectTransform* portrait = InterfaceWidgets::Box("soldierImg", *card, kCentre, Vector2(0, 36),
                                                    Vector2(size.x - 80, size.x - 80));
    roll.soldierImg = w.Picture(*portrait, "", Color::white());
    roll.soldierImg->preserveAspect = true;
    roll.soldierImg->raycastTarget = false;
    RectTransform* frame = InterfaceWidgets::Stretch("qualityImg", *card);
    roll.qualityImg = w.Picture(*frame, "card_frame", Color::white());
    roll.qualityImg->type = Image::Type::Sliced;
    roll.qualityImg->fillCenter = false;
    // Unlike in the barrack card, the frame takes no touches here; this card is only looked at.
    roll.qualityImg->raycastTarget = false;
    LevelStars stars = LevelStars::Build(w, *card, kBottom, Vector2(0, 66), 72);
    roll.starSmaller5 = stars.smallGroup;
    roll.starSmaller5s = stars.small;
    roll.starBigger5 = stars.bigGroup;
    roll.starBigger5s = stars.big;
    roll.nameSoldierTxt =
        w.Label("nameSoldierTxt", *reveal, kCentre, Vector2(0, -300), Vector2(800, 100), 68);

    const Vector2 button(450, 200);
    // The parameter is itself a reference, so the handler refers to the RollCardUI component and
    // stays valid after this function returns.
    auto again = w.MakeButton("RollCardUI.PressedOpenAgain", *reveal, kCentre, Vector2(-250, -540), button,
                              "btn_blue", c.secondary, c.secondaryEdge, [&roll] { roll.PressedOpenAgain(); });
    // The caption sits above the middle of the button and the price below it, at 40 and -42, so
    // both fit on one face.
    build.language.openAgain =
        w.Label("openAgain", *again.face, kCentre, Vector2(0, 40), Vector2(button.x - 60, 70), 54);
    RectTransform* price =
        InterfaceWidgets::Box("Price", *again.face, kCentre, Vector2(0, -42), Vector2(250, 70));
    w.Picture(*InterfaceWidgets::Stretch("Pill", *price), "bubble", c.outline.WithAlpha(0.7f))
        ->raycastTarget = false;
    w.Icon("Coin", *price, "coin", Vector2(0, 0.5f), Vector2(36, 0), 52, c.gold);
    roll.priceAnimRollCardTxt =
        w.Label("priceAnimRollCardTxt", *price, kCentre, Vector2(26, 0), Vector2(170, 56), 46);

    auto ok = w.MakeButton("RollCardUI.PressedOkBtn", *reveal, kCentre, Vector2(250, -540), button,
                           "btn_green", c.primary, c.primaryEdge, [&roll] { roll.PressedOkBtn(); });
    build.language.okBtnRollCard =
        w.Label("okBtnRollCard", *ok.face, kCentre, Vector2(0, 4), button - Vector2(60, 60), 76);
    // Beside the caption: the gold display keeps the top right over this panel.
    w.RoundButton("RollCardUI.PressedBackBtn", *reveal, kCentre, Vector2(-450, 640), 120, "close",
                  [&roll] { roll.PressedBackBtn(); });
}

void BuildCarousel(InterfaceBuild& build, RectTransform& body, RollCardUI& roll) {
    const InterfaceWidgets& w = build.widgets;
    const auto& c = w.layout().colors;
    RectTransform* screen = InterfaceWidgets::Stretch("rollCards", body);
    roll.rollCards = &screen->gameObject();
    build.language.probability = w.Label("probability", *screen, kCentre, Vector2(0, 700), Vector2(860, 120),
                                         84, Weight::Bold, c.gold);

    RectTransform* view = InterfaceWidgets::Box("rollCardsScroll", *screen, kCentre, Vector2(0, 330),
                                                Vector2(kPanelWidth, 580));
    RectTransform* viewport = InterfaceWidgets::Stretch("viewport", *view);
    // Invisible, but it has to be a raycast target so that a drag can start between the offers.
    w.Picture(*viewport, "", Color::clear())->raycastTarget = true;
    viewport->gameObject().AddComponent<RectMask2D>();
    // The content is only as wide as one offer; the others lie outside it to the right. Offer i is
    // in the middle when the content has moved left by i * 420.
    RectTransform* content =
        InterfaceWidgets::Box("content", *viewport, kCentre, Vector2(), Vector2(kOfferSpacing, 540));
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->viewport = viewport;
    scroll->horizontal = true;
    scroll->vertical = false;
    // Offers beyond the first lie outside the narrow content, so a limited movement type would
    // pull the content back from them.
    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    // Without inertia the content does not coast on after a drag, which would work against the
    // carousel's centring.
    scroll->inertia = false;
    auto* carousel = view->gameObject().AddComponent<ScrollCenterOnChild>();
    carousel->content = content;
    carousel->scroll = scroll;
    // Must equal the step between the offers below, or centring would stop beside them.
    carousel->sizeContentChild = kOfferSpacing;
    roll.carousel = carousel;

    const GameController* controller = GameController::instance;
    // Without a controller or its roll data there are no offers, but the rest of the screen is
    // still built. The number is read only once, so offers added to the data later do not appear.
    const int offers =
        controller && controller->scriptableDataProbabilityRollCard ? CardRoll::OfferCount(*controller) : 0;
    for (int i = 0; i < offers; ++i) {
        RectTransform* offer =
            InterfaceWidgets::Box("offer" + std::to_string(i), *content, kCentre,
                                  Vector2(static_cast<float>(i) * kOfferSpacing, 0), Vector2(380, 520));
        Image* face = w.Picture(*offer, "panel", c.panel);
        // With art the tint becomes white so that the picture keeps its own colours; otherwise the
        // panel colour stays.
        if (face->sprite) face->color = Color::white();
        // The panel art is a little see-through; a second layer keeps what is behind out.
        w.Picture(*InterfaceWidgets::Stretch("Backing", *offer), "panel", face->color)->raycastTarget = false;
        auto* button = offer->gameObject().AddComponent<Button>();
        button->targetGraphic = face;
        // The index is captured by value, so each button keeps its own number after the loop has
        // moved on.
        button->onClick.AddListener([carousel, i] { carousel->ScrollTo(i); });
        w.Icon("Icon", *offer, "roll", kCentre, Vector2(0, 70), 220, c.gold);
        // Filled in the order of the offers, so entry i belongs to offer i.
        roll.offerLevelTxts.push_back(w.Label("offerLevelTxt" + std::to_string(i), *offer, kCentre,
                                              Vector2(0, -110), Vector2(320, 76), 56));
        LevelStars stars = LevelStars::Build(w, *offer, kCentre, Vector2(0, -190), 52);
        // The stars are set once at build time, since the level depends only on the offer's index.
        CardSoldierUI::ShowLevelStars(CardRoll::OfferLevel(i), stars.smallGroup, stars.small, stars.bigGroup,
                                      stars.big);
    }

    RectTransform* chances = w.Panel("Chances", *screen, kCentre, Vector2(0, -150), Vector2(760, 340));
    // The four arrays below run in parallel: row i takes its height, label, name and colour from
    // the same index. Rows are 76 apart and 70 high, and lie evenly around the panel's centre.
    const float ys[4] = {114, 38, -38, -114};
    // Addresses of the fields, so the loop can store each new label straight in the RollCardUI.
    Text** labels[4] = {&roll.commonRollCardsTxt, &roll.rareRollCardsTxt, &roll.epicRollCardsTxt,
                        &roll.legendRollCardsTxt};
    const char* names[4] = {"commonRollCardsTxt", "rareRollCardsTxt", "epicRollCardsTxt",
                            "legendRollCardsTxt"};
    const Color colours[4] = {c.primary, c.secondary, kViolet, c.gold};
    for (int i = 0; i < 4; ++i)
        *labels[i] = w.Label(names[i], *chances, kCentre, Vector2(0, ys[i]), Vector2(680, 70), 54,
                             Weight::Bold, colours[i]);

    const Vector2 buy(500, 190);
    // The press goes to the carousel component, while the other buttons of this screen's column
    // call the RollCardUI.
    auto buyButton =
        w.MakeButton("ScrollCenterOnChild.PressedRollCard", *screen, kCentre, Vector2(0, -470), buy,
                     "btn_green", c.primary, c.primaryEdge, [carousel] { carousel->PressedRollCard(); });
    w.Icon("Icon", *buyButton.face, "roll", Vector2(0, 0.5f), Vector2(90, 4), 110, Color::clear());
    w.Icon("Coin", *buyButton.face, "coin", kCentre, Vector2(-20, 4), 70, c.gold);
    roll.priceRollCardsTxt =
        w.Label("priceRollCardsTxt", *buyButton.face, kCentre, Vector2(100, 4), Vector2(200, 90), 64);

    // Leads to the same handler as the round close button of the reveal.
    auto cancel =
        w.MakeButton("RollCardUI.PressedBackBtn", *screen, kCentre, Vector2(0, -680), Vector2(400, 140),
                     "btn_red", c.danger, c.dangerEdge, [&roll] { roll.PressedBackBtn(); });
    build.language.cancel = w.Label("cancel", *cancel.face, kCentre, Vector2(0, 4), Vector2(340, 90), 56);
}

void BuildRoll(InterfaceBuild& build, GameObject& panelObject) {
    const InterfaceWidgets& w = build.widgets;
    auto* panel = panelObject.GetComponent<RectTransform>();
    // Added before the two screens are built, because both store their widgets in it.
    auto* roll = panelObject.AddComponent<RollCardUI>();
    // Darker than a notice's: the reveal is the only thing to look at.
    w.Backdrop(*panel)->color.a = 0.88f;
    // The portrait screen's box, centred on any window.
    RectTransform* body = InterfaceWidgets::Box("Body", *panel, kCentre, Vector2(), Vector2(1080, 1920));
    BuildReveal(build, *body, *roll);
    BuildCarousel(build, *body, *roll);
    // Both screens fill the same body, so one has to be off at the start; the reveal is left on.
    // This can run only after BuildCarousel has set rollCards.
    roll->rollCards->SetActive(false);
}

void PlugIntoShell(UIManager& ui) {
    // The hooks look up the screen when they are called instead of keeping a pointer, so they do
    // nothing while that screen does not exist.
    UIManager::LaterScreens& hooks = ui.laterScreens;
    hooks.openBarrack = [] {
        if (Barrack* barrack = Barrack::Instance()) barrack->OnStart();
    };
    hooks.openRollOffers = [] {
        if (RollCardUI* roll = RollCardUI::Instance()) roll->OnStartRollCards();
    };
    hooks.startRollCard = [](bool isStart) {
        RollCardUI* roll = RollCardUI::Instance();
        if (!roll) return;
        // True goes through OnPaidRoll, while false rolls directly with Roll(false).
        if (isStart) {
            roll->OnPaidRoll();
        } else {
            roll->Roll(false);
        }
    };
}

}  // namespace

void ArmyScreensBuilder::SetCardPictures(std::vector<std::shared_ptr<const Bitmap>> portraits,
                                         std::vector<std::shared_ptr<const Bitmap>> rarityFrames) {
    // Replaces both lists at once. Sprites already made by an earlier Build are not changed by
    // this; another Build is needed to pick up new pictures.
    CardPictures() = Pictures{std::move(portraits), std::move(rarityFrames)};
}

void ArmyScreensBuilder::Build(InterfaceBuild& build) {
    UIManager& ui = build.ui;
    // Runs even if both panels are missing, since the sprites are stored in the UIManager and not
    // in a panel.
    FillPictures(build.widgets, ui);
    if (ui.barrackPanel) BuildBarrack(build, *ui.barrackPanel);
    if (ui.rollPanel) BuildRoll(build, *ui.rollPanel);
    // The gold stays in view over both screens (and under the notices above them).
    if (ui.economyPanel && ui.rollPanel) {
        Transform& gold = ui.economyPanel->transform();
        const int roll = ui.rollPanel->transform().GetSiblingIndex();
        // Indexes can be compared only under the same parent, and a gold display that is already
        // above is left where it is. Say gold is at 2 and the roll panel at 5: taking gold out
        // moves the panel to 4, and gold goes in at 5, right behind it.
        if (gold.parent() == ui.rollPanel->transform().parent() && gold.GetSiblingIndex() < roll)
            gold.SetSiblingIndex(roll);  // removed first, so it lands just after the roll panel
    }
    PlugIntoShell(ui);
}

}  // namespace sf

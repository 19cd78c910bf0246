/*
 * Assembles the troop guide screen from interface widgets and wires the finished parts into the
 * TroopInfoUI component it adds to the panel. The list page is built first, then the card
 * template, then the detail card, and last comes the hook that opens the guide. On the way the
 * component's pointers and the language manager's label fields are filled in. Creation order
 * matters: later siblings are drawn over earlier ones, which is how frames cover portraits and the
 * detail card covers the lists.
 */
#include "scenes/TroopGuideBuilder.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "presentation/LanguageManager.h"
#include "scenes/InterfaceBuild.h"
#include "scenes/LevelStars.h"
#include "state/GameController.h"
#include "ui/CardSoldierInfo.h"
#include "ui/CardSoldierUI.h"
#include "ui/TroopInfoUI.h"
#include "ui/UIManager.h"

namespace sf {

namespace {

using Weight = InterfaceWidgets::Weight;
const Vector2 kCentre(0.5f, 0.5f);
const Vector2 kTop(0.5f, 1);
const Vector2 kCard(200, 240);  // a kind's frame, reference pixels
const Vector2 kCell(210, 300);  // the frame and the name under it
constexpr float kBodyWidth = 1000;
constexpr float kBodyHeight = 1640;
// Four cells of 210 and three gaps of 24 take 912 of the grid's 920 width (kBodyWidth - 80), so a
// fifth column or a noticeably wider cell would not fit.
constexpr int kColumns = 4;
const Color kWell(0.09f, 0.12f, 0.22f, 1);

// A framed portrait at the top of `parent`: a dark well, the portrait, the rarity frame over both.
Image* Portrait(const InterfaceWidgets& w, RectTransform& parent, float top, Vector2 size, Image** portrait) {
    // The well is inset by 12 on each side and the portrait by 20: for a 200 x 240 card that gives
    // 176 x 216 and 160 x 200.
    RectTransform* well =
        InterfaceWidgets::Box("Well", parent, kTop, kTop, Vector2(0, top - 12), size - Vector2(24, 24));
    w.Picture(*well, "", kWell)->raycastTarget = false;
    RectTransform* picture =
        InterfaceWidgets::Box("soldierImg", parent, kTop, kTop, Vector2(0, top - 20), size - Vector2(40, 40));
    *portrait = w.Picture(*picture, "", Color::white());
    (*portrait)->preserveAspect = true;
    (*portrait)->raycastTarget = false;
    // Made last so that it lies over the portrait, which shows through because only the border of
    // the sliced art is drawn. Callers set its raycastTarget themselves, as only the list card is
    // a touch target.
    RectTransform* frame = InterfaceWidgets::Box("qualityImg", parent, kTop, kTop, Vector2(0, top), size);
    Image* quality = w.Picture(*frame, "card_frame", Color::white());
    quality->type = Image::Type::Sliced;
    quality->fillCenter = false;
    return quality;
}

// Makes the widget for one soldier kind. The frame that Portrait returns takes the touches, while
// the well, portrait, lock shade and lock icon are told to ignore them, so a press on a locked
// card still reaches the tagged frame.
GameObject* BuildKindTemplate(InterfaceBuild& build) {
    const InterfaceWidgets& w = build.widgets;
    GameObject* object = build.scene.CreateTemplate("CardSoldierInfo");
    auto* rect = object->AddComponent<RectTransform>();
    rect->sizeDelta = kCell;
    auto* widget = object->AddComponent<CardSoldierInfo>();
    widget->qualityImg = Portrait(w, *rect, 0, kCard, &widget->soldierImg);
    widget->qualityImg->raycastTarget = true;  // the touch target: the widget's own child
    widget->qualityImg->gameObject().tag = CardSoldierInfo::kTouchTag;

    // Covers the frame but not the name below it, and starts switched off, so a new card looks
    // unlocked until lockObj is activated.
    RectTransform* lock = InterfaceWidgets::Box("lockObj", *rect, kTop, kTop, Vector2(), kCard);
    w.Picture(*lock, "", Color(0, 0, 0, 0.55f))->raycastTarget = false;
    w.Icon("Lock", *lock, "lock", kCentre, Vector2(), 90, Color::white())->raycastTarget = false;
    widget->lockObj = &lock->gameObject();
    lock->gameObject().SetActive(false);
    widget->nameSoldier =
        w.Label("nameSoldier", *rect, Vector2(0.5f, 0), Vector2(0, 28), Vector2(kCell.x + 20, 52), 34);
    return object;
}

// ---------------------------------------------------------------------------------------------------
// The guide

RectTransform* Section(const InterfaceWidgets& w, RectTransform& content, const std::string& name,
                       Text** caption, const std::string& captionName) {
    // Adds a captioned header and an empty grid to the column and returns the grid. The label is
    // written through `caption`, so a caller can pass a language manager field directly.
    RectTransform* header = InterfaceWidgets::Box(captionName + "Header", content, kTop, kTop, Vector2(),
                                                  Vector2(kBodyWidth - 80, 90));
    *caption = w.Label(captionName, *header, kCentre, Vector2(), Vector2(kBodyWidth - 120, 80), 56,
                       Weight::Bold, w.layout().colors.gold);
    // The height starts at 0 and the fitter sets it from the rows present. Five cards make two
    // rows: 12 + 300 + 24 + 300 + 24 = 660.
    RectTransform* grid =
        InterfaceWidgets::Box(name, content, kTop, kTop, Vector2(), Vector2(kBodyWidth - 80, 0));
    auto* layout = grid->gameObject().AddComponent<GridLayoutGroup>();
    layout->cellSize = kCell;
    layout->spacing = Vector2(24, 24);
    layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = kColumns;
    layout->childAlignment = TextAnchor::UpperCenter;
    layout->padding.top = 12;
    layout->padding.bottom = 24;
    // The column below places its children by their own heights; each grid fits its cards.
    grid->gameObject().AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    return grid;
}

void BuildList(InterfaceBuild& build, RectTransform& body, TroopInfoUI& guide) {
    const InterfaceWidgets& w = build.widgets;
    const auto& c = w.layout().colors;
    RectTransform* scrollRect = InterfaceWidgets::Stretch("scroll", body);
    // Stretched over the parent, then made 210 shorter and moved down by 65. That leaves 105 + 65
    // = 170 free at the top for the title, 105 - 65 = 40 at the bottom and 24 on each side.
    scrollRect->sizeDelta = Vector2(-48, -(170 + 40));
    scrollRect->anchoredPosition = Vector2(0, -(170 - 40) * 0.5f);
    w.Picture(*InterfaceWidgets::Stretch("Well", *scrollRect), "", c.outline.WithAlpha(0.35f))
        ->raycastTarget = false;
    RectTransform* viewport = InterfaceWidgets::Stretch("viewport", *scrollRect);
    // Invisible, but it catches touches, so a drag that begins in a gap between cards still
    // scrolls the list.
    w.Picture(*viewport, "", Color::clear())->raycastTarget = true;
    viewport->gameObject().AddComponent<RectMask2D>();
    RectTransform* content =
        InterfaceWidgets::Box("content", *viewport, kTop, kTop, Vector2(), Vector2(0, 0));
    // Anchored to the whole top edge, a width of 0 means as wide as the viewport, and the top
    // pivot makes the content grow downwards as cards are added.
    content->anchorMin = Vector2(0, 1);
    content->anchorMax = Vector2(1, 1);
    auto* column = content->gameObject().AddComponent<VerticalLayoutGroup>();
    column->childAlignment = TextAnchor::UpperCenter;
    column->padding.top = 16;
    column->padding.bottom = 16;
    content->gameObject().AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    guide.contentTroops =
        &Section(w, *content, "contentTroops", &build.language.troops, "troops")->transform();
    guide.contentTroopToBeFound =
        &Section(w, *content, "contentTroopToBeFound", &build.language.troopToBeFound, "troopToBeFound")
             ->transform();
    auto* scroll = scrollRect->gameObject().AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->viewport = viewport;
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->scrollSensitivity = 140;
}

// ---------------------------------------------------------------------------------------------------
// The detail card

void BuildStars(const InterfaceWidgets& w, RectTransform& parent, Vector2 position, float star,
                TroopInfoUI& guide) {
    LevelStars stars = LevelStars::Build(w, parent, kCentre, position, star);
    guide.starLevelSmaller5 = stars.smallGroup;
    guide.starSmaller5s = std::move(stars.small);
    guide.starLevelBigger5 = stars.bigGroup;
    guide.starBigger5s = std::move(stars.big);
}

void BuildDetail(InterfaceBuild& build, RectTransform& panel, TroopInfoUI& guide) {
    const InterfaceWidgets& w = build.widgets;
    const auto& c = w.layout().colors;
    RectTransform* detail = InterfaceWidgets::Stretch("infoSoldier", panel);
    guide.infoSoldier = &detail->gameObject();
    w.Backdrop(*detail);  // child 0; the body below is child 1
    RectTransform* body =
        InterfaceWidgets::Box("infoSoldierBody", *detail, kCentre, Vector2(), Vector2(900, 1500));
    w.Picture(*InterfaceWidgets::Stretch("Backing", *body), "panel", c.panel)->raycastTarget = false;
    RectTransform* face = w.Panel("Body", *body, kCentre, Vector2(), Vector2(900, 1500));
    guide.nameTxt =
        w.Label("nameTxt", *face, kTop, Vector2(0, -90), Vector2(640, 100), 68, Weight::Bold, c.gold);
    // The handler captures the reference parameter, which binds to the component itself and not to
    // this call's frame. It stays valid after the builder returns, for as long as the component
    // lives.
    w.RoundButton("TroopInfoUI.PressedBackInfoSoldier", *face, Vector2(1, 1), Vector2(-90, -90), 112, "close",
                  [&guide] { guide.PressedBackInfoSoldier(); });

    const Vector2 cardSize(340, 408);
    guide.qualityImg = Portrait(w, *face, -170, cardSize, &guide.soldierImg);
    guide.qualityImg->raycastTarget = false;
    // Half the body height is 750, so a y of 110 from the centre puts the stars 640 below the top
    // edge, just under the portrait, which ends at 170 + 408 = 578.
    BuildStars(w, *face, Vector2(0, 750 - 640), 64, guide);
    guide.infoUnlockTxt = w.Label("infoUnlockTxt", *face, kCentre, Vector2(0, 10), Vector2(780, 76), 50);

    // Addresses of the guide's fields, matched by index with the object names below. Both arrays
    // and the loop bound must change together when a line is added.
    Text** lines[5] = {&guide.hpTxt, &guide.atkDamageTxt, &guide.atkSpeedTxt, &guide.armorTxt,
                       &guide.amountTxt};
    const char* names[5] = {"hpTxt", "atkDamageTxt", "atkSpeedTxt", "armorTxt", "amountTxt"};
    RectTransform* stats =
        InterfaceWidgets::Box("Stats", *face, kCentre, Vector2(0, -250), Vector2(760, 420));
    w.Picture(*stats, "", c.outline.WithAlpha(0.35f))->raycastTarget = false;
    // Rows sit at 168, 84, 0, -84 and -168. With labels 72 high the outermost reach 204 from the
    // centre, inside the box's half-height of 210.
    for (int i = 0; i < 5; ++i)
        *lines[i] = w.Label(names[i], *stats, kCentre, Vector2(0, 168 - 84.f * static_cast<float>(i)),
                            Vector2(700, 72), 50, Weight::Normal);

    const Vector2 button(340, 150);
    auto prev =
        w.MakeButton("TroopInfoUI.PressedPrevBtn", *face, Vector2(0.5f, 0), Vector2(-200, 130), button,
                     "btn_blue", c.secondary, c.secondaryEdge, [&guide] { guide.PressedPrevBtn(); });
    build.language.prevBtn =
        w.Label("prevBtn", *prev.face, kCentre, Vector2(0, 4), button - Vector2(50, 50), 56);
    auto next = w.MakeButton("TroopInfoUI.PressedNextBtn", *face, Vector2(0.5f, 0), Vector2(200, 130), button,
                             "btn_green", c.primary, c.primaryEdge, [&guide] { guide.PressedNextBtn(); });
    build.language.nextBtn =
        w.Label("nextBtn", *next.face, kCentre, Vector2(0, 4), button - Vector2(50, 50), 56);
    detail->gameObject().SetActive(false);
}

// The placeholder must already have a RectTransform, as everything is parented to it. The
// TroopInfoUI component is added before the widgets because the button handlers and the builders
// below need it.
void BuildGuide(InterfaceBuild& build, GameObject& panelObject) {
    const InterfaceWidgets& w = build.widgets;
    const auto& c = w.layout().colors;
    auto* panel = panelObject.GetComponent<RectTransform>();
    auto* guide = panelObject.AddComponent<TroopInfoUI>();
    w.Backdrop(*panel);
    RectTransform* body =
        InterfaceWidgets::Box("Body", *panel, kCentre, Vector2(), Vector2(kBodyWidth, kBodyHeight));
    // The panel art is a little see-through; the arrangement behind must not show.
    w.Picture(*InterfaceWidgets::Stretch("Backing", *body), "panel", c.panel)->raycastTarget = false;
    RectTransform* face = w.Panel("Panel", *body, kCentre, Vector2(), Vector2(kBodyWidth, kBodyHeight));
    build.language.troopGuide =
        w.Label("troopGuide", *face, kTop, Vector2(0, -86), Vector2(640, 100), 70, Weight::Bold, c.gold);
    w.RoundButton("TroopInfoUI.PressedBackBtn", *face, Vector2(1, 1), Vector2(-90, -86), 112, "close",
                  [guide] { guide->PressedBackBtn(); });
    BuildList(build, *face, *guide);
    guide->prefabCardSoldier = BuildKindTemplate(build);
    // Added to the panel after the body, so it covers the list page when it is shown.
    BuildDetail(build, *panel, *guide);
}

}  // namespace

void TroopGuideBuilder::Build(InterfaceBuild& build) {
    UIManager& ui = build.ui;
    if (!ui.troopInfoPanel) return;
    BuildGuide(build, *ui.troopInfoPanel);
    // The guide is looked up at each call and not captured, so the hook does nothing when there is
    // no instance instead of holding a stale pointer.
    ui.laterScreens.openTroopGuide = [] {
        if (TroopInfoUI* guide = TroopInfoUI::Instance()) guide->OnStart();
    };
}

}  // namespace sf

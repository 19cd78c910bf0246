/*
 * Builds the permanent parts of the interface: the controls shown outside battle and the panel
 * used during it. Each builder takes sizes and colours from the layout held by the widgets, places
 * its pieces by anchor and offset, and stores pointers to them in the UIManager or, for translated
 * captions, in the LanguageManager. Clicks travel the other way, through small lambdas that call
 * the UIManager. BuildArrangement attaches its pieces to the canvas root, while BuildIngamePanel
 * gathers everything under one panel that starts hidden. Both expect the build's managers and root
 * to exist already.
 */
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "presentation/LanguageManager.h"
#include "scenes/InterfaceBuild.h"
#include "ui/LevelChildUI.h"
#include "ui/UIManager.h"

namespace sf {

namespace {

// Anchors and pivots are fractions of a rectangle, with (0, 0) at the bottom left and y growing
// upwards. Offsets from a top anchor are therefore negative when they go down into the screen.
const Vector2 kTopLeft(0, 1);
const Vector2 kTop(0.5f, 1);
const Vector2 kBottomLeft(0, 0);
const Vector2 kBottom(0.5f, 0);
const Vector2 kBottomRight(1, 0);
const Vector2 kCentre(0.5f, 0.5f);
using Weight = InterfaceWidgets::Weight;

// Centre of the top row, from the top edge.
float TopRowY(const InterfaceLayout& layout) {
    // By the default sizes this is -(48 + 65) = -113. The gold display works out the same height
    // for itself, so a change here has to be made there too.
    return -(layout.sizes.margin + layout.sizes.roundButton * 0.5f);
}

// Centre of the second row (the level strip, or the counters in battle).
float SecondRowY(const InterfaceLayout& layout) {
    // By the default sizes this is -(48 + 130 + 70 + 70) = -318. The fixed 70 is the space between
    // the round buttons and the top of the enlarged current level box.
    return -(layout.sizes.margin + layout.sizes.roundButton + 70 + layout.sizes.levelBoxCurrent * 0.5f);
}

// Makes the pattern for one box of the level strip. LevelChildUI receives direct pointers to the
// parts, so they can be switched and recoloured without a search by name.
GameObject* BuildLevelBoxTemplate(InterfaceBuild& build) {
    const InterfaceWidgets& w = build.widgets;
    const float size = w.layout().sizes.levelBox;
    GameObject* box = build.scene.CreateTemplate("LevelChildUI");
    auto* rect = box->AddComponent<RectTransform>();
    rect->sizeDelta = Vector2(size, size);
    // The glow is 1.3 times the box, 143 against 110, so it shows as a rim of about 16 on each
    // side.
    RectTransform* glow =
        InterfaceWidgets::Box("glowObj", *rect, kCentre, Vector2(), Vector2(size, size) * 1.3f);
    // Without its picture the glow would be a solid gold square, so it is drawn at 0.3 opacity
    // instead of full strength.
    w.Picture(*glow, "level_glow", w.layout().colors.gold.WithAlpha(w.Get("level_glow") ? 1.f : 0.3f))
        ->raycastTarget = false;
    RectTransform* tile = InterfaceWidgets::Stretch("Tile", *rect);
    Image* lvImg = w.Picture(*tile, "level_box", Color::white());
    lvImg->raycastTarget = false;
    // The text area is smaller than the box, 98 by 90 for a box of 110, which keeps the digits off
    // the tile's border.
    Text* lvTxt = w.Label("lvTxt", *rect, kCentre, Vector2(0, 4), Vector2(size - 12, size - 20), 56);
    Image* tick =
        w.Icon("tickObj", *rect, "tick", Vector2(1, 0), Vector2(-10, 10), size * 0.42f, Color::clear());
    Image* tower =
        w.Icon("towerObj", *rect, "tower", Vector2(0.5f, 1), Vector2(0, 6), size * 0.5f, Color::clear());
    auto* child = box->AddComponent<LevelChildUI>();
    child->towerObj = &tower->gameObject();
    child->lvImg = lvImg;
    child->lvTxt = lvTxt;
    child->tickObj = &tick->gameObject();
    child->glowObj = &glow->gameObject();
    return box;
}

void BuildLevelStrip(InterfaceBuild& build) {
    const InterfaceLayout& layout = build.widgets.layout();
    UIManager& ui = build.ui;
    const auto& s = layout.sizes;
    // Five boxes of 110 with four gaps of 24 take 646; the extra 80 leaves 40 free at each end,
    // giving 726. The height also gets 80 on top of the current level's box, so the larger box
    // fits: 140 + 80 = 220.
    const float width = layout.amountLevelObj * s.levelBox + (layout.amountLevelObj - 1) * s.levelGap + 80;
    RectTransform* strip =
        InterfaceWidgets::Box("levelStrip", build.root, kTop, kCentre, Vector2(0, SecondRowY(layout)),
                              Vector2(width, s.levelBoxCurrent + 80));
    ui.levelStrip = &strip->gameObject();
    RectTransform* parent = InterfaceWidgets::Stretch("parentLevel", *strip);
    // The layout group spaces and centres the boxes, so they need no positions of their own. The
    // parent starts empty; the UIManager gets the template, the count and the state colours below.
    auto* row = parent->gameObject().AddComponent<HorizontalLayoutGroup>();
    row->spacing = s.levelGap;
    row->childAlignment = TextAnchor::MiddleCenter;
    ui.parentLevel = &parent->transform();
    ui.prefabLevel = BuildLevelBoxTemplate(build);
    // The same count went into the strip's width above. If the two differ, the boxes no longer fit
    // the strip.
    ui.amountLevelObj = layout.amountLevelObj;
    ui.stateLevel = layout.stateLevel;
    // Anchored to the strip's bottom edge and moved 34 down, so the caption hangs below the boxes.
    ui.levelTxt =
        build.widgets.Label("levelTxt", *strip, Vector2(0.5f, 0), Vector2(0, -34), Vector2(600, 76), 56);
}

void BuildTopRow(InterfaceBuild& build) {
    const InterfaceWidgets& w = build.widgets;
    const auto& s = w.layout().sizes;
    // The click handlers copy this pointer. Capturing build instead would leave them with a
    // reference to an object that is gone once the interface has been built.
    UIManager* ui = &build.ui;
    const float y = TopRowY(w.layout());
    // Half the button is added because the position is that of its centre: 48 + 65 = 113 keeps the
    // left edge on the margin.
    const float x = s.margin + s.roundButton * 0.5f;
    auto setting = w.RoundButton("UIManager.PressedSettingBtn", build.root, kTopLeft, Vector2(x, y),
                                 s.roundButton, "gear", [ui] { ui->PressedSettingBtn(); });
    ui->settingBtn = &setting.rect->gameObject();
    // One button width plus 36 further right, at x = 279, which leaves a gap of 36 between the two
    // buttons.
    auto guide = w.RoundButton("UIManager.PressTroopGuideBtn", build.root, kTopLeft,
                               Vector2(x + s.roundButton + 36, y), s.roundButton, "troop_guide",
                               [ui] { ui->PressTroopGuideBtn(); });
    ui->troopGuideBtn = &guide.rect->gameObject();
    // The caption is a child of the button, so it shows and hides with it. It hangs below the
    // bottom edge and is 60 wider than the button, as translated words may need more room than the
    // icon.
    build.language.troopGuideHome =
        w.Label("troopGuideHome", *guide.rect, Vector2(0.5f, 0), Vector2(0, -26),
                Vector2(s.roundButton + 60, 44), 30, Weight::Bold, Color::white(), 18);
}

// A bottom-bar button with an icon over its caption.
InterfaceWidgets::ButtonParts SideButton(InterfaceBuild& build, const std::string& name, Vector2 anchor,
                                         Vector2 position, std::string_view icon, Color face, Color edge,
                                         std::function<void()> onClick, Text** caption,
                                         const std::string& captionName) {
    const InterfaceWidgets& w = build.widgets;
    const Vector2 size = w.layout().sizes.sideButton;
    // The button is first attached to the canvas root; the caller moves it to its final parent.
    // The caption pointer is written without a check, so the caller must pass a valid address.
    auto parts =
        w.MakeButton(name, build.root, anchor, position, size, "btn_blue", face, edge, std::move(onClick));
    // By the default height of 170 the icon is 85 tall and sits about 27 above the centre, which
    // leaves the lower part of the face to the caption.
    w.Icon("Icon", *parts.face, icon, kCentre, Vector2(0, size.y * 0.16f), size.y * 0.5f, Color::clear());
    *caption =
        w.Label(captionName, *parts.face, Vector2(0.5f, 0), Vector2(0, 34), Vector2(size.x - 24, 52), 44);
    return parts;
}

void BuildBottomBar(InterfaceBuild& build) {
    const InterfaceWidgets& w = build.widgets;
    const InterfaceLayout& layout = w.layout();
    const auto& s = layout.sizes;
    UIManager* ui = &build.ui;
    RectTransform* bottom = InterfaceWidgets::Box("bottom", build.root, kBottom, kBottom, Vector2(),
                                                  Vector2(0, s.bottomBarHeight));
    // The bar is stretched from the left to the right edge. With such anchors sizeDelta.x is added
    // to the parent's width, so 0 means exactly as wide as the canvas, while y remains the real
    // height.
    bottom->anchorMin = Vector2(0, 0);
    bottom->anchorMax = Vector2(1, 0);
    bottom->sizeDelta = Vector2(0, s.bottomBarHeight);
    // A soft band behind the buttons; it takes no touch, so the field's edge stays usable.
    RectTransform* band = InterfaceWidgets::Stretch("Band", *bottom);
    Image* bandImage = w.Picture(*band, "", layout.colors.bar);
    bandImage->raycastTarget = false;
    ui->bottom = &bottom->gameObject();
    // The buttons keep the portrait spacing on a wide screen, gathered in the middle.
    RectTransform* buttons = InterfaceWidgets::Box("Buttons", *bottom, kBottom, kBottom, Vector2(),
                                                   Vector2(1080, s.bottomBarHeight));

    // Centre height of the side buttons, 48 + 85 = 133 by the default sizes. The fight button adds
    // half of its own height, so all three stand on the same bottom margin.
    const float y = s.margin + s.sideButton.y * 0.5f;
    // In the 1080 wide group the default sizes put this button at 48 to 328, fight at 330 to 750
    // and roll at 752 to 1032. Only 2 remain between neighbours, so widening any of them makes
    // them overlap.
    auto barrack = SideButton(
        build, "UIManager.PressedBarrackBtn", kBottomLeft, Vector2(s.margin + s.sideButton.x * 0.5f, y),
        "barrack", layout.colors.secondary, layout.colors.secondaryEdge, [ui] { ui->PressedBarrackBtn(); },
        &build.language.barrackBtn, "barrackBtn");
    // With false the anchor and offset stay as they are and now count from the group's corner
    // instead of the canvas corner. On a wide screen this is what draws the button towards the
    // middle.
    barrack.rect->transform().SetParent(&buttons->transform(), false);

    auto fight =
        w.MakeButton("UIManager.PressedFightBtn", *buttons, kBottom,
                     Vector2(0, s.margin + s.fightButton.y * 0.5f), s.fightButton, "btn_green",
                     layout.colors.primary, layout.colors.primaryEdge, [ui] { ui->PressedFightBtn(); });
    build.language.fight = w.Label("fight", *fight.face, kCentre, Vector2(0, 2),
                                   Vector2(s.fightButton.x - 40, s.fightButton.y - 40), 72);
    ui->fightBtn = &fight.rect->transform();
    ui->fightButton = fight.button;

    Text* rollCaption = nullptr;
    auto roll = SideButton(
        build, "UIManager.RollCardBtn", kBottomRight, Vector2(-(s.margin + s.sideButton.x * 0.5f), y), "roll",
        layout.colors.secondary, layout.colors.secondaryEdge, [ui] { ui->RollCardBtn(); }, &rollCaption,
        "rollCard");
    roll.rect->transform().SetParent(&buttons->transform(), false);
    build.language.rollCard = rollCaption;
    ui->rollCardBtn = &roll.rect->transform();
    // While priced: the price under the caption. Once every priced roll is bought: the caption alone.
    RectTransform* smaller = InterfaceWidgets::Stretch("rollCardSmaller", *roll.face);
    // The price is centred near the top edge of the button's face and is 66 high, so about half of
    // it stands out above the button.
    RectTransform* price =
        InterfaceWidgets::Box("Price", *smaller, Vector2(0.5f, 1), kCentre, Vector2(0, 2), Vector2(200, 66));
    RectTransform* pill = InterfaceWidgets::Stretch("Pill", *price);
    w.Picture(*pill, "bubble", layout.colors.outline.WithAlpha(0.8f))->raycastTarget = false;
    w.Icon("Coin", *price, "coin", Vector2(0, 0.5f), Vector2(30, 0), 46, layout.colors.gold);
    ui->goldRollCard = w.Label("goldRollCard", *price, kCentre, Vector2(22, 0), Vector2(140, 50), 40);
    ui->rollCardSmaller = &smaller->gameObject();
    RectTransform* bigger = InterfaceWidgets::Stretch("rollCardBigger", *roll.face);
    w.Icon("Sparkle", *bigger, "star_small", Vector2(1, 1), Vector2(-30, -30), 48, layout.colors.gold);
    ui->rollCardBigger = &bigger->gameObject();
    // Only the priced face is visible at the start.
    bigger->gameObject().SetActive(false);
    // A red tag with "!" at the corner: a roll can be paid.
    RectTransform* marker = InterfaceWidgets::Box("noticeRollCard", *roll.rect, Vector2(1, 1), kCentre,
                                                  Vector2(-12, -12), Vector2(56, 56));
    Image* tag = w.Picture(*marker, "level_box", layout.colors.danger);
    // Simple scales the whole picture to the 56 by 56 tag.
    tag->type = Image::Type::Simple;
    // The tag overlaps the button's corner, so it must let touches through to the roll button.
    tag->raycastTarget = false;
    w.Label("Mark", *marker, kCentre, Vector2(0, 2), Vector2(40, 48), 40)->text = "!";
    ui->noticeRollCard = &marker->gameObject();
    // Hidden until the UIManager finds something to announce.
    marker->gameObject().SetActive(false);
}

void BuildGoldAdsAdd(InterfaceBuild& build) {
    const InterfaceWidgets& w = build.widgets;
    const InterfaceLayout& layout = w.layout();
    const auto& s = layout.sizes;
    UIManager* ui = &build.ui;
    // By the default sizes the centre is at (-198, 360): the right edge keeps the margin of 48,
    // and the bottom edge is at 300, which is 40 above the bar of 260.
    auto button = w.MakeButton(
        "UIManager.PressedWatchAds", build.root, kBottomRight,
        Vector2(-(s.margin + s.adsAddButton.x * 0.5f), s.bottomBarHeight + 40 + s.adsAddButton.y * 0.5f),
        s.adsAddButton, "btn_blue", layout.colors.secondary, layout.colors.secondaryEdge,
        [ui] { ui->PressedWatchAds(); });
    w.Icon("Play", *button.face, "play", Vector2(0, 0.5f), Vector2(46, 0), 60, Color::white());
    // The 180 taken off the width is reserved for the play and coin icons at the two ends, leaving
    // 120 for the number.
    ui->goldAdsAddTxt =
        w.Label("goldAdsAddTxt", *button.face, kCentre, Vector2(4, 0),
                Vector2(s.adsAddButton.x - 180, s.adsAddButton.y - 30), 46, Weight::Bold, layout.colors.gold);
    w.Icon("Coin", *button.face, "coin", Vector2(1, 0.5f), Vector2(-44, 0), 56, layout.colors.gold);
    ui->goldAdsAddObj = &button.rect->gameObject();
    // The button stays hidden until the UIManager has an offer to show.
    ui->goldAdsAddObj->SetActive(false);
}

// A counter pill: the avatar at its outer end, the number beside it.
void BuildCounter(InterfaceBuild& build, RectTransform& panel, bool player) {
    const InterfaceWidgets& w = build.widgets;
    const InterfaceLayout& layout = w.layout();
    const auto& s = layout.sizes;
    // The player's counter is on the left and the enemy's on the right. Multiplying by side
    // mirrors each horizontal offset, so one piece of code serves both.
    const float side = player ? -1.f : 1.f;
    // With a width of 300 the centres are at -190 and 190, so the inner ends are 40 from the
    // middle and the two pills are 80 apart.
    const float x = side * (s.counter.x * 0.5f + 40);
    RectTransform* counter = InterfaceWidgets::Box(player ? "counterUser" : "counterEnemy", panel, kTop,
                                                   kCentre, Vector2(x, SecondRowY(layout)), s.counter);
    w.Picture(*counter, "bubble", layout.colors.bar)->raycastTarget = false;
    const Color tint = player ? layout.colors.secondary : layout.colors.danger;
    // The anchor is the pill's outer end. The offset comes to 8 times side, -8 for the player and
    // 8 for the enemy, which pushes the avatar slightly outwards.
    Image* avatar = w.Icon(player ? "avtUserSoldier" : "avtEnemySoldier", *counter,
                           player ? "avatar_user" : "avatar_enemy", Vector2(player ? 0.f : 1.f, 0.5f),
                           Vector2(-side * -8, 0), s.avatar, tint);
    // The tint is meant only for the plain box that stands in when there is no picture; a real
    // avatar keeps its own colours.
    if (avatar->sprite) avatar->color = Color::white();
    // Shifted 33 towards the screen's middle and narrowed by 77, so the number stays clear of the
    // avatar.
    Text* amount = w.Label(player ? "amountSoldierUserTxt" : "amountSoldierEnemyTxt", *counter, kCentre,
                           Vector2(-side * s.avatar * 0.3f, 0),
                           Vector2(s.counter.x - s.avatar * 0.7f, s.counter.y - 16), 60);
    // Shown until the battle manager reports the first count.
    amount->text = "0";
    // Each conditional below selects the UIManager field itself, so the assignment goes to the
    // player's or the enemy's member.
    UIManager& ui = build.ui;
    (player ? ui.avtUserSoldier : ui.avtEnemySoldier) = avatar->rectTransform();
    (player ? ui.animUserSoldier : ui.animEnemySoldier) = avatar;
    (player ? ui.amountSoldierUserTxt : ui.amountSoldierEnemyTxt) = amount;
}

}  // namespace

// None of these four steps reads what another one stored, so each can be changed separately.
void BuildArrangement(InterfaceBuild& build) {
    BuildTopRow(build);
    BuildLevelStrip(build);
    BuildBottomBar(build);
    BuildGoldAdsAdd(build);
}

// The panel covers the whole canvas, so anchors and offsets inside it mean the same as on the
// root, and one switch shows or hides all battle controls together.
void BuildIngamePanel(InterfaceBuild& build) {
    const InterfaceWidgets& w = build.widgets;
    const InterfaceLayout& layout = w.layout();
    const auto& s = layout.sizes;
    UIManager* ui = &build.ui;
    RectTransform* panel = InterfaceWidgets::Stretch("ingamePanel", build.root);
    ui->ingamePanel = &panel->gameObject();

    // Pause takes the settings button's place: the two never show together.
    w.RoundButton("UIManager.OnPausePressed", *panel, kTopLeft,
                  Vector2(s.margin + s.roundButton * 0.5f, TopRowY(layout)), s.roundButton, "pause",
                  [ui] { ui->OnPausePressed(); });
    BuildCounter(build, *panel, true);
    BuildCounter(build, *panel, false);

    // The spawn button is a quarter larger than its neighbours, 187.5 against 150. Its centre
    // height uses its own size, so all three battle buttons still rest on the margin of 48.
    const float big = s.battleButton * 1.25f;
    const float y = s.margin + big * 0.5f;
    auto spawn = w.MakeButton("UIManager.OnSpawnSoliderPressed", *panel, kBottom, Vector2(0, y),
                              Vector2(big, big), "btn_round", layout.colors.primary,
                              layout.colors.primaryEdge, [ui] { ui->OnSpawnSoliderPressed(); });
    w.Icon("Icon", *spawn.face, "reinforce", kCentre, Vector2(0, 6), big * 0.6f, Color::clear());
    // 24 larger than the button, so the ring shows 12 beyond it on every side.
    RectTransform* ring = InterfaceWidgets::Box("autoSpawnSoldierImg", *spawn.rect, kCentre, Vector2(),
                                                Vector2(big + 24, big + 24));
    Image* fill = w.Picture(*ring, "ring", layout.colors.gold.WithAlpha(w.Get("ring") ? 1.f : 0.45f));
    // A radial fill starting at the top lets the ring serve as a dial: the share of the circle
    // drawn follows the image's fill amount.
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Radial360;
    fill->fillOrigin = Image::Top360;
    fill->preserveAspect = false;
    // The ring lies over the button, so it has to let touches through or the spawn button could
    // not be pressed.
    fill->raycastTarget = false;
    ui->autoSpawnSoldierImg = fill;
    RectTransform* badge = InterfaceWidgets::Box("Badge", *spawn.rect, Vector2(1, 0), kCentre,
                                                 Vector2(-16, 18), Vector2(110, 66));
    w.Picture(*badge, "bubble", layout.colors.outline.WithAlpha(0.85f))->raycastTarget = false;
    ui->countSoldierSpawnTxt = w.Label("countSoldierSpawnTxt", *badge, kCentre, Vector2(), Vector2(100, 58),
                                       46, Weight::Bold, layout.colors.gold);
    ui->countSoldierSpawnTxt->text = "x2";

    // Half of each button plus 70 of free space: 93.75 + 75 + 70 = 238.75. Speed goes this far to
    // the left of the middle and auto play as far to the right.
    const float gap = big * 0.5f + s.battleButton * 0.5f + 70;
    auto speed = w.MakeButton("UIManager.OnSpeedPressed", *panel, kBottom,
                              Vector2(-gap, s.margin + s.battleButton * 0.5f),
                              Vector2(s.battleButton, s.battleButton), "btn_round", layout.colors.secondary,
                              layout.colors.secondaryEdge, [ui] { ui->OnSpeedPressed(); });
    ui->xSpeedImg = w.Icon("xSpeedImg", *speed.face, "speed_x1", kCentre, Vector2(0, 14),
                           s.battleButton * 0.5f, Color::clear());
    // The order matters, as the first entry matches the icon the button starts with. Entries are
    // empty when the pictures do not exist, as the text labels below still tell the state.
    ui->xSpeedSprite = {w.Get("speed_x1"), w.Get("speed_x15")};
    ui->xSpeedLabel = w.Label("xSpeedLabel", *speed.face, Vector2(0.5f, 0), Vector2(0, 30),
                              Vector2(s.battleButton - 20, 44), 38);
    auto autoPlay =
        w.MakeButton("UIManager.OnAutoPlay", *panel, kBottom, Vector2(gap, s.margin + s.battleButton * 0.5f),
                     Vector2(s.battleButton, s.battleButton), "btn_round", layout.colors.secondary,
                     layout.colors.secondaryEdge, [ui] { ui->OnAutoPlay(); });
    ui->autoImg = w.Icon("autoImg", *autoPlay.face, "auto_off", kCentre, Vector2(0, 14),
                         s.battleButton * 0.5f, Color::clear());
    // Off comes first, matching the icon set above.
    ui->autoSprite = {w.Get("auto_off"), w.Get("auto_on")};
    ui->autoLabel = w.Label("autoLabel", *autoPlay.face, Vector2(0.5f, 0), Vector2(0, 30),
                            Vector2(s.battleButton - 20, 44), 34);
    ui->autoLabel->text = "AUTO";

    // The bubble that says why a battle button is locked; placed above the button pressed.
    RectTransform* bubble =
        InterfaceWidgets::Box("noticeBtnObj", *panel, kCentre, Vector2(0.5f, 0), Vector2(), s.noticeBubble);
    // The bubble's pivot is the middle of its bottom edge, so it grows upwards from wherever it is
    // placed and does not cover the spot below.
    w.Picture(*bubble, "bubble", layout.colors.panel)->raycastTarget = false;
    // The tail is made only when its picture exists, since a plain coloured rectangle would not
    // read as a pointer.
    if (w.Get("bubble_tail")) {
        // The tail points down at the button, over the bubble's bottom edge.
        RectTransform* tail = InterfaceWidgets::Box("Tail", *bubble, Vector2(0.5f, 0), kCentre,
                                                    Vector2(0, -14), Vector2(64, 40));
        tail->transform().localRotation = Quaternion::Euler(0, 0, 180);
        w.Picture(*tail, "bubble_tail", layout.colors.panel)->raycastTarget = false;
    }
    // The text gets 480 by 106 of the 520 by 130 bubble, which leaves an even border of 20 at the
    // sides and 12 above and below.
    ui->noticeBtnTxt = w.Label("noticeBtnTxt", *bubble, kCentre, Vector2(), s.noticeBubble - Vector2(40, 24),
                               40, Weight::Bold, Color::white(), 26);
    ui->noticeBtnTxt->horizontalOverflow = HorizontalWrapMode::Wrap;  // a sentence: two lines if need be
    ui->noticeBtnObj = &bubble->gameObject();
    // Switched off separately from the panel; otherwise the bubble would appear empty as soon as
    // the battle panel is shown.
    bubble->gameObject().SetActive(false);
    panel->gameObject().SetActive(false);
}

}  // namespace sf

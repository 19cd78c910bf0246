/*
 * Builds UI objects under a given parent and hands back pointers to their rectangles or
 * components. Box and Stretch create the object and set its rectangle, Picture adds the image, and
 * the larger pieces combine these steps. Get is the one place that asks for a sprite, and a null
 * result switches a piece to plain colours. Children are created back to front, because later
 * siblings are drawn over earlier ones. Apart from the layout and the sprite lookup, no state is
 * shared between calls.
 */
#include "scenes/InterfaceWidgets.h"

#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "ui/UIEffect.h"

namespace sf {

namespace {

constexpr float kEdge = 6;          // the darker bottom edge that gives depth
constexpr float kShadowOffset = 8;  // the drop shadow below a panel
constexpr float kBorder = 4;        // a panel's inner border
const Color kShadow{0, 0, 0, 0.35f};

// Scales the three colour channels and keeps alpha, so white with 0.85 becomes (0.85, 0.85, 0.85,
// 1) and stays opaque.
Color Darker(Color c, float f) {
    return Color(c.r * f, c.g * f, c.b * f, c.a);
}

}  // namespace

// The layout is kept by reference, so it must outlive this object; the lookup is moved in and
// owned.
InterfaceWidgets::InterfaceWidgets(const InterfaceLayout& layout, SpriteLookup sprites)
    : layout_(layout), sprites_(std::move(sprites)) {}

std::shared_ptr<const Sprite> InterfaceWidgets::Get(std::string_view name) const {
    // An empty lookup must not be called, since an empty std::function throws. An empty name is
    // how callers ask for a plain colour piece, so it skips the lookup.
    return sprites_ && !name.empty() ? sprites_(name) : nullptr;
}

RectTransform* InterfaceWidgets::Box(const std::string& name, RectTransform& parent, Vector2 anchor,
                                     Vector2 position, Vector2 size) {
    // With the anchor as pivot, a box at anchor (1, 1) and position (-20, -20) has its top right
    // corner 20 units inside the parent's corner.
    return Box(name, parent, anchor, anchor, position, size);
}

RectTransform* InterfaceWidgets::Box(const std::string& name, RectTransform& parent, Vector2 anchor,
                                     Vector2 pivot, Vector2 position, Vector2 size) {
    GameObject* object = UiSystem::CreateObject(name, &parent);
    auto* rect = object->GetComponent<RectTransform>();
    // Both anchors on one point make sizeDelta the real size of the box, whatever the size of the
    // parent.
    rect->anchorMin = rect->anchorMax = anchor;
    rect->pivot = pivot;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return rect;
}

RectTransform* InterfaceWidgets::Stretch(const std::string& name, RectTransform& parent) {
    GameObject* object = UiSystem::CreateObject(name, &parent);
    auto* rect = object->GetComponent<RectTransform>();
    rect->anchorMin = Vector2(0, 0);
    rect->anchorMax = Vector2(1, 1);
    // With the anchors at opposite corners, sizeDelta is added to the parent's size. Zero fills it
    // exactly, and callers set negative values afterwards to inset the piece.
    rect->sizeDelta = Vector2(0, 0);
    return rect;
}

Image* InterfaceWidgets::Picture(RectTransform& rect, std::string_view sprite, Color color) const {
    auto* image = rect.gameObject().AddComponent<Image>();
    image->sprite = Get(sprite);
    image->color = color;
    // A sprite with a border is sliced, so its corners keep their shape at any size. A sprite
    // without one keeps its proportions instead, and a plain colour simply fills the rectangle.
    if (image->sprite && image->sprite->border.any()) image->type = Image::Type::Sliced;
    image->preserveAspect = image->sprite && !image->sprite->border.any();
    return image;
}

Image* InterfaceWidgets::Icon(const std::string& name, RectTransform& parent, std::string_view sprite,
                              Vector2 anchor, Vector2 position, float size, Color fallback) const {
    RectTransform* rect = Box(name, parent, anchor, Vector2(0.5f, 0.5f), position, Vector2(size, size));
    Image* image = Picture(*rect, sprite, fallback);
    // The fallback colour would tint a sprite, so it is replaced with white once a sprite is
    // found.
    if (image->sprite) image->color = Color::white();
    // Touches pass through to whatever lies under the icon, such as the button it decorates.
    image->raycastTarget = false;
    return image;
}

Text* InterfaceWidgets::Label(const std::string& name, RectTransform& parent, Vector2 anchor,
                              Vector2 position, Vector2 size, int fontSize, Weight weight, Color color,
                              int minSize) const {
    RectTransform* rect = Box(name, parent, anchor, Vector2(0.5f, 0.5f), position, size);
    auto* text = rect->gameObject().AddComponent<Text>();
    text->fontSize = fontSize;
    text->fontStyle = weight == Weight::Bold ? FontStyle::Bold : FontStyle::Normal;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = color;
    text->raycastTarget = false;
    // One line that shrinks (long German words) instead of wrapping or running out of the box.
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    text->resizeTextForBestFit = true;
    text->resizeTextMaxSize = fontSize;
    // The minimum may not exceed the maximum: a font size of 20 with the default minimum of 24
    // gives 20 for both.
    text->resizeTextMinSize = std::min(minSize, fontSize);
    auto* outline = rect->gameObject().AddComponent<Outline>();
    outline->effectColor = layout_.colors.outline;
    outline->effectDistance = Vector2(3, -3);
    return text;
}

RectTransform* InterfaceWidgets::Panel(const std::string& name, RectTransform& parent, Vector2 anchor,
                                       Vector2 position, Vector2 size, std::string_view sprite) const {
    RectTransform* root = Box(name, parent, anchor, Vector2(0.5f, 0.5f), position, size);
    const bool drawn = Get(sprite) != nullptr;
    if (!drawn) {
        // Plain colours: a shadow, the border and the face, each inset a little.
        RectTransform* shadow = Stretch("Shadow", *root);
        // The y axis points up, so the negative offset moves the shadow down without changing its
        // size.
        shadow->anchoredPosition = Vector2(0, -kShadowOffset);
        // The shadow sticks out below the panel, and touches there should reach what is behind it.
        Picture(*shadow, "", kShadow)->raycastTarget = false;
        RectTransform* border = Stretch("Border", *root);
        Picture(*border, "", layout_.colors.panelBorder);
        RectTransform* face = Stretch("Face", *root);
        // The border shows as a rim of kBorder on each side: a 400 x 300 panel gets a 392 x 292
        // face.
        face->sizeDelta = Vector2(-2 * kBorder, -2 * kBorder);
        Picture(*face, "", layout_.colors.panel);
        return root;
    }
    // The shadow is created before the face to stay behind it. If the lookup has no "shadow"
    // sprite, Picture leaves a plain rectangle in kShadow.
    RectTransform* shadow = Stretch("Shadow", *root);
    shadow->anchoredPosition = Vector2(0, -kShadowOffset);
    Picture(*shadow, "shadow", kShadow)->raycastTarget = false;
    RectTransform* face = Stretch("Face", *root);
    Picture(*face, sprite, Color::white());
    return root;
}

Image* InterfaceWidgets::Backdrop(RectTransform& parent) const {
    RectTransform* rect = Stretch("Backdrop", parent);
    Image* image = Picture(*rect, "", layout_.colors.backdrop);
    // Siblings added to the parent later lie above the backdrop and can still be touched, so
    // create it before the dialog it belongs to.
    image->raycastTarget = true;
    return image;
}

InterfaceWidgets::ButtonParts InterfaceWidgets::MakeButton(const std::string& name, RectTransform& parent,
                                                           Vector2 anchor, Vector2 position, Vector2 size,
                                                           std::string_view sprite, Color face, Color edge,
                                                           std::function<void()> onClick) const {
    ButtonParts parts;
    parts.rect = Box(name, parent, anchor, Vector2(0.5f, 0.5f), position, size);
    GameObject& object = parts.rect->gameObject();
    const bool drawn = Get(sprite) != nullptr;
    // The edge below the face: the whole button's rectangle, the face sits on it kEdge higher.
    Image* edgeImage = Picture(*parts.rect, "", drawn ? Color::clear() : edge);
    // The root image receives the touches for the whole button, even when it is clear because a
    // sprite draws the face.
    edgeImage->raycastTarget = true;
    parts.face = Stretch("Face", *parts.rect);
    if (!drawn) {
        // The face loses kEdge in height and moves up by half of it, which keeps the tops flush.
        // On a button 100 high the face is 94 high, raised by 3, and 6 units of edge show below.
        parts.face->sizeDelta = Vector2(0, -kEdge);
        parts.face->anchoredPosition = Vector2(0, kEdge * 0.5f);
    }
    parts.faceImage = Picture(*parts.face, sprite, drawn ? Color::white() : face);
    parts.faceImage->raycastTarget = false;
    parts.button = object.AddComponent<Button>();
    // The state colours tint only the face; the edge keeps its own colour while the button is
    // pressed or disabled.
    parts.button->targetGraphic = parts.faceImage;
    parts.button->colors.disabledColor = Color(0.62f, 0.64f, 0.7f, 0.75f);
    parts.button->colors.pressedColor = Darker(Color::white(), 0.85f);
    // An empty callback is not registered, because calling it on a click would throw.
    if (onClick) parts.button->onClick.AddListener(std::move(onClick));
    object.AddComponent<UIEffectButton>();
    return parts;
}

InterfaceWidgets::ButtonParts InterfaceWidgets::RoundButton(const std::string& name, RectTransform& parent,
                                                            Vector2 anchor, Vector2 position, float size,
                                                            std::string_view icon,
                                                            std::function<void()> onClick) const {
    ButtonParts parts =
        MakeButton(name, parent, anchor, position, Vector2(size, size), "btn_round", layout_.colors.secondary,
                   layout_.colors.secondaryEdge, std::move(onClick));
    // The icon is a child of the face and takes 62% of the button, so 62 units on a button of 100.
    // The clear fallback leaves the face empty when the icon has no sprite, where a coloured tile
    // would look like a symbol.
    Icon("Icon", *parts.face, icon, Vector2(0.5f, 0.5f), Vector2(0, 0), size * 0.62f, Color::clear());
    return parts;
}

}  // namespace sf

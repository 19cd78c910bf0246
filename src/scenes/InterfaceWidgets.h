#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "scenes/GoldWidgets.h"
#include "scenes/InterfaceLayout.h"

namespace sf {

class Button;
class GameObject;
class Image;
class RectTransform;
class Text;

// The pieces every screen of the game scene is made of: anchored boxes, labels with an outline,
// raised panels and pressable buttons in the house style. Sprites come from one lookup; while it has
// none for a name, the piece is drawn in its plain colour.
class InterfaceWidgets {
public:
    InterfaceWidgets(const InterfaceLayout& layout, SpriteLookup sprites);

    const InterfaceLayout& layout() const { return layout_; }
    const SpriteLookup& sprites() const { return sprites_; }
    std::shared_ptr<const Sprite> Get(std::string_view name) const;

    // An empty box anchored at `anchor` of the parent, its pivot at `pivot` (default: the anchor).
    static RectTransform* Box(const std::string& name, RectTransform& parent, Vector2 anchor,
                              Vector2 position, Vector2 size);
    static RectTransform* Box(const std::string& name, RectTransform& parent, Vector2 anchor, Vector2 pivot,
                              Vector2 position, Vector2 size);
    // Fills the parent.
    static RectTransform* Stretch(const std::string& name, RectTransform& parent);

    // A plain or sprite image filling `rect`.
    Image* Picture(RectTransform& rect, std::string_view sprite, Color color) const;
    // An icon (sprite by name) in a box; without the sprite, a round-ish tile of `fallback` colour.
    Image* Icon(const std::string& name, RectTransform& parent, std::string_view sprite, Vector2 anchor,
                Vector2 position, float size, Color fallback) const;

    enum class Weight { Bold, Normal };
    // A centred label that shrinks to fit (never below `minSize`), with the dark outline.
    Text* Label(const std::string& name, RectTransform& parent, Vector2 anchor, Vector2 position,
                Vector2 size, int fontSize, Weight weight = Weight::Bold, Color color = Color::white(),
                int minSize = 24) const;

    // A raised panel: drop shadow, darker bottom edge, face with a border. Returns the face.
    RectTransform* Panel(const std::string& name, RectTransform& parent, Vector2 anchor, Vector2 position,
                         Vector2 size, std::string_view sprite = "panel") const;
    // The black half-transparent backdrop over the whole parent; it takes every touch.
    Image* Backdrop(RectTransform& parent) const;

    struct ButtonParts {
        Button* button = nullptr;
        RectTransform* rect = nullptr;  // the whole button (its object carries the Button)
        RectTransform* face = nullptr;  // where captions and icons go
        Image* faceImage = nullptr;
    };
    // A pressable button: edge, face, press feel. `onClick` runs on a click.
    ButtonParts MakeButton(const std::string& name, RectTransform& parent, Vector2 anchor, Vector2 position,
                           Vector2 size, std::string_view sprite, Color face, Color edge,
                           std::function<void()> onClick) const;
    // A round icon button (gear, pause, ...).
    ButtonParts RoundButton(const std::string& name, RectTransform& parent, Vector2 anchor, Vector2 position,
                            float size, std::string_view icon, std::function<void()> onClick) const;

private:
    const InterfaceLayout& layout_;
    SpriteLookup sprites_;
};

}  // namespace sf

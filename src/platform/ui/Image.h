#pragma once

#include <memory>

#include "platform/engine/ComponentOf.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace sf {

// A sprite (or a plain colour when it has none) drawn into the rectangle: whole, 9-sliced, or
// partly, as a linear or radial fill (progress bars, cooldowns).
class Image : public ComponentOf<Image, Graphic> {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // fillOrigin values per method.
    enum OriginHorizontal { Left = 0, Right = 1 };
    enum OriginVertical { Bottom = 0, Top = 1 };
    enum Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
    enum Origin180 { Bottom180 = 0, Left180 = 1, Top180 = 2, Right180 = 3 };
    enum Origin360 { Bottom360 = 0, Right360 = 1, Top360 = 2, Left360 = 3 };

    std::shared_ptr<const Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;  // 0..1
    bool preserveAspect = false;
    bool fillCenter = true;  // sliced: draw the middle part

    // Sizes the rectangle to the sprite's size in canvas units.
    void SetNativeSize();

    void PopulateMesh(UiMesh& mesh, const Rect& rect, float pixelScale) override;

private:
    Rect DrawRect(const Rect& rect) const;
    void AddSimple(UiMesh& mesh, const Rect& r) const;
    void AddSliced(UiMesh& mesh, const Rect& r) const;
    void AddFilled(UiMesh& mesh, const Rect& r) const;
    void AddRadial(UiMesh& mesh, const Rect& r, float amount) const;
};

}  // namespace sf

#pragma once

#include "platform/ui/LayoutGroup.h"

namespace sf {

// Children in one row or one column, `spacing` apart.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;  // sets the children's widths (else they keep theirs)
    bool childControlHeight = false;
    bool childForceExpandWidth = false;  // controlled sizes share out the free space
    bool childForceExpandHeight = false;

    void SetLayout() override;
    Vector2 preferredSize() override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;

private:
    bool vertical_;
};

}  // namespace sf

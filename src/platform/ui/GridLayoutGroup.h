#pragma once

#include "platform/engine/ComponentOf.h"
#include "platform/ui/LayoutGroup.h"

namespace sf {

// Children in cells of one size, filled row by row (or column by column) from a corner.
class GridLayoutGroup : public ComponentOf<GridLayoutGroup, LayoutGroup> {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100, 100};
    Vector2 spacing;
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;  // Horizontal: fill a row, then the next
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void SetLayout() override;
    Vector2 preferredSize() override;

    // Columns and rows for n children in the current rectangle.
    void GridSize(int n, int& columns, int& rows) const;
};

}  // namespace sf

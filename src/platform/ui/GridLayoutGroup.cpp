/*
 * Arranges children in equal cells. GridSize turns a child count into columns and rows, from a
 * fixed count or from how many cells fit; SetLayout uses it to align and fill the block of cells,
 * preferredSize to report the room the block needs. In Flexible mode the answer depends on the
 * current rectangle, so preferredSize changes with it.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace sf {

void GridLayoutGroup::GridSize(int n, int& columns, int& rows) const {
    columns = rows = 1;
    if (n <= 0) return;
    const auto* self = GetComponent<RectTransform>();
    Vector2 inner =
        self ? self->rect().size() - Vector2{padding.left + padding.right, padding.top + padding.bottom}
             : Vector2{};
    auto fitting = [](float room, float cell, float gap) {
        // n cells take n * cell + (n - 1) * gap, so with one gap added to the room each cell costs
        // cell + gap: room 320, cell 100, gap 10 gives 330 / 110 = 3. The small addition keeps
        // rounding from losing a cell that just fits; the lower bounds prevent a zero divisor and
        // a grid with no columns.
        return std::max(1, static_cast<int>(std::floor((room + gap + 1e-3f) / std::max(cell + gap, 1e-3f))));
    };
    // Rounds up for positive numbers: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
    auto ceilDiv = [](int a, int b) { return (a + b - 1) / b; };
    switch (constraint) {
        case Constraint::FixedColumnCount:
            columns = std::max(1, constraintCount);
            rows = ceilDiv(n, columns);
            break;
        case Constraint::FixedRowCount:
            rows = std::max(1, constraintCount);
            columns = ceilDiv(n, rows);
            break;
        case Constraint::Flexible:
            if (startAxis == Axis::Horizontal) {
                columns = std::min(n, fitting(inner.x, cellSize.x, spacing.x));
                rows = ceilDiv(n, columns);
            } else {
                rows = std::min(n, fitting(inner.y, cellSize.y, spacing.y));
                columns = ceilDiv(n, rows);
            }
            break;
    }
}

void GridLayoutGroup::SetLayout() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    auto children = LayoutChildren();
    int n = static_cast<int>(children.size());
    if (n == 0) return;
    int columns, rows;
    GridSize(n, columns, rows);
    Vector2 inner = self->rect().size() - Vector2{padding.left + padding.right, padding.top + padding.bottom};
    // When the first line is not full, only its cells count for alignment: 2 children in 5 fixed
    // columns make a block 2 wide.
    int usedColumns = startAxis == Axis::Horizontal ? std::min(columns, n) : columns;
    int usedRows = startAxis == Axis::Vertical ? std::min(rows, n) : rows;
    Vector2 extent{usedColumns * cellSize.x + (usedColumns - 1) * spacing.x,
                   usedRows * cellSize.y + (usedRows - 1) * spacing.y};
    float offX = (inner.x - extent.x) * AnchorX(childAlignment);
    // Rows are counted down from the top, hence 1 - AnchorY. A block larger than the room gets a
    // negative offset and sticks out.
    float offY = (inner.y - extent.y) * (1 - AnchorY(childAlignment));
    bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        // With 3 columns filled row by row, child 4 lands in column 1, row 1.
        int col = startAxis == Axis::Horizontal ? i % columns : i / rows;
        int row = startAxis == Axis::Horizontal ? i / columns : i % rows;
        // Mirrored within the used cells, so the block stays where it is and only the filling
        // order turns round.
        if (fromRight) col = usedColumns - 1 - col;
        if (fromBottom) row = usedRows - 1 - row;
        PlaceChild(*children[static_cast<std::size_t>(i)],
                   padding.left + offX + col * (cellSize.x + spacing.x),
                   padding.top + offY + row * (cellSize.y + spacing.y), cellSize);
    }
}

Vector2 GridLayoutGroup::preferredSize() {
    int n = static_cast<int>(LayoutChildren().size());
    int columns, rows;
    GridSize(n, columns, rows);
    // GridSize gives at least 1 by 1, so an empty group is zeroed here and asks for its padding
    // only.
    if (n == 0) columns = rows = 0;
    auto extent = [](int count, float cell, float gap) {
        return count > 0 ? count * cell + (count - 1) * gap : 0.f;
    };
    return {extent(columns, cellSize.x, spacing.x) + padding.left + padding.right,
            extent(rows, cellSize.y, spacing.y) + padding.top + padding.bottom};
}

}  // namespace sf

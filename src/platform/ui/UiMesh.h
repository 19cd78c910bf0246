#pragma once

#include <memory>
#include <vector>

#include "platform/render/DrawList2D.h"

namespace sf {

// The triangles one graphic draws, before they are placed on screen: positions in the graphic's
// own rect space, colours as multipliers of the graphic's colour. A batch per texture.
struct UiMesh {
    struct Batch {
        std::shared_ptr<const Bitmap> texture;  // null: untextured
        std::vector<Vertex2D> vertices;         // three per triangle
    };
    std::vector<Batch> batches;

    void Clear() { batches.clear(); }
    bool empty() const;
    void AddTriangle(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c,
                     const std::shared_ptr<const Bitmap>& texture);
    // Corners counter-clockwise from the bottom-left.
    void AddQuad(const Vertex2D& bottomLeft, const Vertex2D& bottomRight, const Vertex2D& topRight,
                 const Vertex2D& topLeft, const std::shared_ptr<const Bitmap>& texture);
    // Area covered by the triangles (for tests and culling).
    float Area() const;

private:
    Batch& BatchFor(const std::shared_ptr<const Bitmap>& texture);
};

}  // namespace sf

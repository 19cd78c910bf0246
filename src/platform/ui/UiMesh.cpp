/*
 * Collects triangles into one vertex list per texture. Quads become triangles, and each triangle
 * goes through BatchFor to the list of its texture. A triangle therefore joins an earlier batch
 * with the same texture, even if others were added in between.
 */
#include "platform/ui/UiMesh.h"

#include <cmath>

namespace sf {

bool UiMesh::empty() const {
    for (const auto& b : batches) {
        if (!b.vertices.empty()) return false;
    }
    return true;
}

// Textures are matched by pointer, not by content, so two equal bitmaps get separate batches.
UiMesh::Batch& UiMesh::BatchFor(const std::shared_ptr<const Bitmap>& texture) {
    for (auto& b : batches) {
        if (b.texture == texture) return b;
    }
    batches.push_back({texture, {}});
    return batches.back();
}

void UiMesh::AddTriangle(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c,
                         const std::shared_ptr<const Bitmap>& texture) {
    auto& v = BatchFor(texture).vertices;
    v.push_back(a);
    v.push_back(b);
    v.push_back(c);
}

void UiMesh::AddQuad(const Vertex2D& bottomLeft, const Vertex2D& bottomRight, const Vertex2D& topRight,
                     const Vertex2D& topLeft, const std::shared_ptr<const Bitmap>& texture) {
    AddTriangle(bottomLeft, bottomRight, topRight, texture);
    AddTriangle(bottomLeft, topRight, topLeft, texture);
}

// Sums half the absolute cross product of each triangle, so winding does not matter and overlaps
// count twice. A 4 by 3 quad gives 6 + 6 = 12.
float UiMesh::Area() const {
    float area = 0;
    for (const auto& b : batches) {
        for (std::size_t i = 0; i + 2 < b.vertices.size(); i += 3) {
            Vector2 p = b.vertices[i].position, q = b.vertices[i + 1].position,
                    r = b.vertices[i + 2].position;
            area += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
        }
    }
    return area;
}

}  // namespace sf

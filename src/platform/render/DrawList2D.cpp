/*
 * Groups triangles into runs, looking only at the last run and starting a new one when texture or
 * clip differs. That keeps the painting order: textures A, B, A give three runs, not two.
 */
#include "platform/render/DrawList2D.h"

namespace sf {

DrawList2D::Run& DrawList2D::RunFor(const std::shared_ptr<const Bitmap>& texture, const ClipRect& clip) {
    if (runs_.empty() || runs_.back().texture != texture || !(runs_.back().clip == clip)) {
        runs_.push_back(Run{texture, clip, {}});
    }
    return runs_.back();
}

void DrawList2D::AddQuad(const Vertex2D& bottomLeft, const Vertex2D& bottomRight, const Vertex2D& topRight,
                         const Vertex2D& topLeft, const std::shared_ptr<const Bitmap>& texture,
                         const ClipRect& clip) {
    auto& v = RunFor(texture, clip).vertices;
    // Split along the diagonal from bottom left to top right, which keeps both triangles
    // counter-clockwise.
    v.insert(v.end(), {bottomLeft, bottomRight, topRight, bottomLeft, topRight, topLeft});
}

void DrawList2D::AddTriangle(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c,
                             const std::shared_ptr<const Bitmap>& texture, const ClipRect& clip) {
    auto& v = RunFor(texture, clip).vertices;
    v.insert(v.end(), {a, b, c});
}

}  // namespace sf

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace sf {

struct Bitmap;

// Colours and textures are straight (not premultiplied) alpha, as everywhere in the renderer.
struct Vertex2D {
    Vector2 position;  // screen pixels, origin at the bottom-left corner
    Vector2 uv;        // into the batch's texture (0..1, v up)
    Color color = Color::white();
};

// A clip rectangle of a DrawList2D run. Outside the class so it is complete where the class's
// default arguments need it.
struct DrawClipRect {
    float x = 0, y = 0, width = -1, height = -1;  // pixels; width < 0: no clipping
    friend bool operator==(const DrawClipRect&, const DrawClipRect&) = default;
};

// What the interface draws in one frame: triangles in screen pixels, in painting order, grouped in
// runs that share a texture and a clip rectangle. The interface toolkit fills it; the renderer draws
// it over the 3-D scene. Consecutive additions with the same texture and clip join one run.
class DrawList2D {
public:
    using ClipRect = DrawClipRect;
    struct Run {
        std::shared_ptr<const Bitmap> texture;  // null: untextured (white)
        ClipRect clip;
        std::vector<Vertex2D> vertices;  // three per triangle
    };

    void Clear() { runs_.clear(); }
    // Two triangles; corners counter-clockwise from the bottom-left.
    void AddQuad(const Vertex2D& bottomLeft, const Vertex2D& bottomRight, const Vertex2D& topRight,
                 const Vertex2D& topLeft, const std::shared_ptr<const Bitmap>& texture,
                 const ClipRect& clip = {});
    void AddTriangle(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c,
                     const std::shared_ptr<const Bitmap>& texture, const ClipRect& clip = {});
    const std::vector<Run>& runs() const { return runs_; }

private:
    Run& RunFor(const std::shared_ptr<const Bitmap>& texture, const ClipRect& clip);
    std::vector<Run> runs_;
};

}  // namespace sf

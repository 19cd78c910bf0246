/*
 * Turns an image into textured quads and triangles. PopulateMesh lets DrawRect narrow the
 * rectangle to the sprite's shape, then hands it to one builder chosen by type. AddSliced and
 * AddFilled fall back to AddSimple when there is nothing to slice or the fill is complete, and
 * AddFilled passes the radial methods on to AddRadial. Fills take positions and texture
 * coordinates from the same fractions, so a partial fill crops the sprite and does not squash it.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/ui/RectTransform.h"

namespace sf {
namespace {

// Texture coordinates of the sprite's corners (0..1 for a plain colour).
struct UvBox {
    Vector2 min{0, 0}, max{1, 1};
    Vector2 At(Vector2 t) const { return {min.x + (max.x - min.x) * t.x, min.y + (max.y - min.y) * t.y}; }
};

// Without a sprite or its texture this is the default 0..1 box, and the geometry goes out with a
// null texture.
UvBox UvOf(const Sprite* sprite) {
    if (!sprite || !sprite->texture) return {};
    return {sprite->UvAt(sprite->rect.min()), sprite->UvAt(sprite->rect.max())};
}

// Where a ray from c at `degrees` leaves the unit square.
Vector2 ExitPoint(Vector2 c, float degrees) {
    float rad = degrees * Mathf::Deg2Rad;
    Vector2 d{std::cos(rad), std::sin(rad)};
    // Each side the ray heads for gives a distance, and the smallest is the exit. A direction with
    // almost no x or y part skips those sides, which avoids dividing by nearly zero. From (0.5,
    // 0.5) at 0 degrees only the right side counts: t = 0.5, point (1, 0.5).
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1 - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
    Vector2 p = c + d * t;
    // Rounding may put the point slightly outside the square; clamping brings it back.
    return {std::clamp(p.x, 0.f, 1.f), std::clamp(p.y, 0.f, 1.f)};
}

}  // namespace

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!sprite || !rt) return;
    // The anchors must coincide for sizeDelta to be the size itself.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = sprite->nativeSize();
}

void Image::PopulateMesh(UiMesh& mesh, const Rect& rect, float /*pixelScale*/) {
    Rect r = DrawRect(rect);
    if (r.width <= 0 || r.height <= 0) return;
    switch (type) {
        case Type::Simple:
            AddSimple(mesh, r);
            break;
        case Type::Sliced:
            AddSliced(mesh, r);
            break;
        case Type::Filled:
            AddFilled(mesh, r);
            break;
    }
}

Rect Image::DrawRect(const Rect& rect) const {
    // A sprite without width or height has no ratio to keep, and dividing by it below would fail.
    if (!preserveAspect || !sprite || type == Type::Sliced || sprite->rect.width <= 0 ||
        sprite->rect.height <= 0) {
        return rect;
    }
    // Largest box of the sprite's shape inside the rect, placed by the pivot.
    float aspect = sprite->rect.width / sprite->rect.height;
    Rect r = rect;
    Vector2 pivot{0.5f, 0.5f};
    if (const RectTransform* rt = rectTransform()) pivot = rt->pivot;
    // Rect 200 x 100 with a square sprite: 2 > 1, so the width becomes 100 and, at pivot 0.5, x
    // moves in by 50. The other branch cuts the height in the same way.
    if (rect.width / std::max(rect.height, 1e-6f) > aspect) {
        r.width = rect.height * aspect;
        r.x += (rect.width - r.width) * pivot.x;
    } else {
        r.height = rect.width / aspect;
        r.y += (rect.height - r.height) * pivot.y;
    }
    return r;
}

void Image::AddSimple(UiMesh& mesh, const Rect& r) const {
    UvBox uv = UvOf(sprite.get());
    auto tex = sprite ? sprite->texture : nullptr;
    mesh.AddQuad({r.min(), uv.min}, {{r.xMax(), r.y}, {uv.max.x, uv.min.y}}, {r.max(), uv.max},
                 {{r.x, r.yMax()}, {uv.min.x, uv.max.y}}, tex);
}

void Image::AddSliced(UiMesh& mesh, const Rect& r) const {
    if (!sprite || !sprite->texture || !sprite->border.any()) {
        AddSimple(mesh, r);
        return;
    }
    const SpriteBorder& b = sprite->border;
    // Borders are in sprite pixels, positions in canvas units: at 100 pixels per unit they match,
    // at 200 a border pixel is half a unit.
    float unit = 100 / std::max(sprite->pixelsPerUnit, 1e-3f);
    float left = b.left * unit, right = b.right * unit, bottom = b.bottom * unit, top = b.top * unit;
    // Borders wider than the rect shrink together.
    if (left + right > r.width && left + right > 0) {
        // Borders 30 and 10 in a width of 20 give k = 0.5, so 15 and 5; the middle column then has
        // no width and is skipped below.
        float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0) {
        float k = r.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const Rect& s = sprite->rect;
    // Four cut lines on each axis bound the nine parts. The texture cuts use the unscaled borders,
    // so a shrunken border still shows its whole piece of the sprite.
    float xs[4] = {r.x, r.x + left, r.xMax() - right, r.xMax()};
    float ys[4] = {r.y, r.y + bottom, r.yMax() - top, r.yMax()};
    float us[4] = {s.x, s.x + b.left, s.xMax() - b.right, s.xMax()};
    float vs[4] = {s.y, s.y + b.bottom, s.yMax() - b.top, s.yMax()};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            Vector2 uv0 = sprite->UvAt({us[i], vs[j]}), uv1 = sprite->UvAt({us[i + 1], vs[j + 1]});
            mesh.AddQuad({{xs[i], ys[j]}, uv0}, {{xs[i + 1], ys[j]}, {uv1.x, uv0.y}},
                         {{xs[i + 1], ys[j + 1]}, uv1}, {{xs[i], ys[j + 1]}, {uv0.x, uv1.y}},
                         sprite->texture);
        }
    }
}

void Image::AddFilled(UiMesh& mesh, const Rect& r) const {
    // After clamping, 0 or less draws nothing and 1 or more draws the whole image.
    float amount = std::clamp(fillAmount, 0.f, 1.f);
    if (amount <= 0) return;
    if (amount >= 1) {
        AddSimple(mesh, r);
        return;
    }
    UvBox uv = UvOf(sprite.get());
    auto tex = sprite ? sprite->texture : nullptr;
    Vector2 t0{0, 0}, t1{1, 1};  // the filled part, as fractions of the rect
    switch (fillMethod) {
        case FillMethod::Horizontal:
            // Filling from the far side moves the near edge: amount 0.25 from the right covers
            // 0.75 to 1.
            if (fillOrigin == Right)
                t0.x = 1 - amount;
            else
                t1.x = amount;
            break;
        case FillMethod::Vertical:
            if (fillOrigin == Top)
                t0.y = 1 - amount;
            else
                t1.y = amount;
            break;
        default:
            AddRadial(mesh, r, amount);
            return;
    }
    auto at = [&](Vector2 t) { return Vertex2D{{r.x + r.width * t.x, r.y + r.height * t.y}, uv.At(t)}; };
    mesh.AddQuad(at(t0), at({t1.x, t0.y}), at(t1), at({t0.x, t1.y}), tex);
}

// Builds a fan of triangles around a centre: from where the start ray leaves the square, through
// the corners the sweep passes, to where the end ray leaves it. Without the corners the outline
// would cut straight across them.
void Image::AddRadial(UiMesh& mesh, const Rect& r, float amount) const {
    // Worked out in the unit square of the rect, so a quarter of a 360 fill is one quadrant
    // whatever the rect's shape. Angles in degrees, counter-clockwise from +x.
    Vector2 center;
    float start = 0, sweep = 0;
    // Clamped because it indexes the four-entry tables below.
    int origin = std::clamp(fillOrigin, 0, 3);
    switch (fillMethod) {
        case FillMethod::Radial90: {
            static constexpr Vector2 kCorner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            static constexpr float kInward[4] = {45, -45, -135, 135};
            center = kCorner[origin];
            // kInward points from the corner into the square, and the 90 degree span lies evenly
            // about it. From corner 0 a clockwise fill starts at 45 + 45 = 90 and turns towards 0.
            start = kInward[origin] + (fillClockwise ? 45.f : -45.f);
            sweep = 90 * amount;
            break;
        }
        case FillMethod::Radial180: {
            static constexpr Vector2 kEdge[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            static constexpr float kInward[4] = {90, 0, -90, 180};
            center = kEdge[origin];
            // Again half the span to one side: from the bottom edge a clockwise fill starts at
            // 180, passes 90 and ends at 0.
            start = kInward[origin] + (fillClockwise ? 90.f : -90.f);
            sweep = 180 * amount;
            break;
        }
        default: {
            static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
            center = {0.5f, 0.5f};
            start = kStart[origin];
            sweep = 360 * amount;
            break;
        }
    }
    if (fillClockwise) sweep = -sweep;

    // Example: a clockwise 360 fill from the top with amount 0.25 has start 90 and sweep -90. The
    // outline is (0.5, 1), the corner (1, 1) at progress 45, then (1, 0.5): two triangles that
    // cover the upper right quadrant.
    std::vector<std::pair<float, Vector2>> outline;  // (progress along the sweep, point)
    outline.push_back({0.f, ExitPoint(center, start)});
    static constexpr Vector2 kCorners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (Vector2 k : kCorners) {
        Vector2 d = k - center;
        // In a 90 fill the centre is itself a corner, which has no direction from there.
        if (d.sqrMagnitude() < 1e-8f) continue;
        float angle = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        float progress = sweep < 0 ? start - angle : angle - start;
        // Wraps the progress into 0..360. fmod keeps the sign, so 360 is added and the remainder
        // taken again: -90 becomes 270.
        progress = std::fmod(std::fmod(progress, 360.f) + 360.f, 360.f);
        // A corner right at either end of the sweep is already in the outline as an exit point.
        if (progress > 1e-4f && progress < std::abs(sweep) - 1e-4f) outline.push_back({progress, k});
    }
    outline.push_back({std::abs(sweep), ExitPoint(center, start + sweep)});
    // The first and last entries are the ends of the sweep and stay put; only the corners between
    // them are ordered.
    std::sort(outline.begin() + 1, outline.end() - 1,
              [](const auto& a, const auto& b) { return a.first < b.first; });

    UvBox uv = UvOf(sprite.get());
    auto tex = sprite ? sprite->texture : nullptr;
    auto at = [&](Vector2 t) { return Vertex2D{{r.x + r.width * t.x, r.y + r.height * t.y}, uv.At(t)}; };
    Vertex2D c = at(center);
    for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
        Vertex2D p = at(outline[i].second), q = at(outline[i + 1].second);
        // Twice the signed area: near zero there is nothing to draw, and the sign tells which way
        // the triangle winds.
        float cross = (p.position.x - c.position.x) * (q.position.y - c.position.y) -
                      (q.position.x - c.position.x) * (p.position.y - c.position.y);
        if (std::abs(cross) < 1e-9f) continue;
        // Keep triangles counter-clockwise.
        if (cross > 0)
            mesh.AddTriangle(c, p, q, tex);
        else
            mesh.AddTriangle(c, q, p, tex);
    }
}

}  // namespace sf

/*
 * Builds flat-shaded shapes triangle by triangle into one growing mesh. Each shape works out its
 * corners in its own space and gives AddTriangle a rough outward direction, so corner order need
 * not be right beforehand; AddTriangle fixes the winding, applies the placement and computes the
 * normal. Append instead merges a finished mesh and keeps its vertices and normals, moved by the
 * placement. Build copies the result, so the builder can go on and be built again without touching
 * meshes already handed out.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"

namespace sf {

namespace {

// Adds one flat triangle whose front faces `outward` (object space, before placement). Placement
// may mirror, which flips the winding; the normal is worked out after placing so it stays flat.
void AddTriangle(Mesh& mesh, const Matrix4& place, Vector3 a, Vector3 b, Vector3 c, Vector3 outward,
                 Color color, Vector2 uvA = {}, Vector2 uvB = {}, Vector2 uvC = {}) {
    // Left-handed: a triangle counter-clockwise seen from outside has Cross(c - a, b - a) outwards.
    if (Vector3::Dot(Vector3::Cross(c - a, b - a), outward) < 0) {
        // Swapping two corners turns the triangle over. Their uvs move along, or the texture would
        // be skewed.
        std::swap(b, c);
        std::swap(uvB, uvC);
    }
    Vector3 pa = place.MultiplyPoint3x4(a), pb = place.MultiplyPoint3x4(b), pc = place.MultiplyPoint3x4(c);
    // A negative determinant means the placement mirrors, so the corners are swapped once more to
    // keep the front outside.
    if (place.Determinant3x3() < 0) {
        std::swap(pb, pc);
        std::swap(uvB, uvC);
    }
    Vector3 n = Vector3::Cross(pc - pa, pb - pa).normalized();
    auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    // Corners are not shared between triangles, so each keeps its own flat normal. A box therefore
    // takes 12 triangles and 36 vertices.
    mesh.vertices.push_back({pa, n, color, uvA});
    mesh.vertices.push_back({pb, n, color, uvB});
    mesh.vertices.push_back({pc, n, color, uvC});
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2});
}

// The corners must run around the edge in order, in either direction, since the quad is split
// along a to c.
void AddQuadFace(Mesh& mesh, const Matrix4& place, Vector3 a, Vector3 b, Vector3 c, Vector3 d,
                 Vector3 outward, Color color) {
    AddTriangle(mesh, place, a, b, c, outward, color);
    AddTriangle(mesh, place, a, c, d, outward, color);
}

}  // namespace

MeshBuilder::MeshBuilder(std::string name) {
    mesh_.name = std::move(name);
}

MeshBuilder& MeshBuilder::Box(Vector3 size, Color color, const Matrix4& place) {
    Vector3 h = size * 0.5f;
    auto corner = [&](int sx, int sy, int sz) { return Vector3{sx * h.x, sy * h.y, sz * h.z}; };
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = -1; side <= 1; side += 2) {
            Vector3 out;
            out[axis] = static_cast<float>(side);
            // The other two axes in cyclic order: for axis 1, u is 2 and v is 0. The su and sv
            // pairs walk around the face as AddQuadFace needs.
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            Vector3 p[4];
            const int su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
            for (int i = 0; i < 4; ++i) {
                int s[3];
                s[axis] = side;
                s[u] = su[i];
                s[v] = sv[i];
                p[i] = corner(s[0], s[1], s[2]);
            }
            AddQuadFace(mesh_, place, p[0], p[1], p[2], p[3], out, color);
        }
    }
    return *this;
}

// Stands on y = 0 and rises to height, unlike Box, which is centred. A radius of 0 at one end
// gives a cone; its cap and the side triangle that would collapse there are left out, so 8
// segments make 32 triangles as a cylinder and 16 as a cone.
MeshBuilder& MeshBuilder::Cylinder(float radiusBottom, float radiusTop, float height, int segments,
                                   Color color, const Matrix4& place) {
    segments = std::max(segments, 3);
    auto ring = [&](int i, float radius, float y) {
        // The modulo makes the last point the very same as the first; the cosine of a full turn
        // could differ by rounding and open a seam.
        float a = Mathf::PI * 2 * static_cast<float>(i % segments) / static_cast<float>(segments);
        return Vector3{std::cos(a) * radius, y, std::sin(a) * radius};
    };
    Vector3 bottomCentre{0, 0, 0}, topCentre{0, height, 0};
    for (int i = 0; i < segments; ++i) {
        Vector3 b0 = ring(i, radiusBottom, 0), b1 = ring(i + 1, radiusBottom, 0);
        Vector3 t0 = ring(i, radiusTop, height), t1 = ring(i + 1, radiusTop, height);
        Vector3 mid = (b0 + b1 + t0 + t1) * 0.25f;
        // Only the sign against the face normal matters, so the slope of a cone's side can be
        // ignored.
        Vector3 out{mid.x, 0, mid.z};
        if (radiusBottom > 0) AddTriangle(mesh_, place, b0, b1, t1, out, color);
        if (radiusTop > 0) AddTriangle(mesh_, place, b0, t1, t0, out, color);
        if (radiusBottom > 0) AddTriangle(mesh_, place, bottomCentre, b0, b1, Vector3::down(), color);
        if (radiusTop > 0) AddTriangle(mesh_, place, topCentre, t0, t1, Vector3::up(), color);
    }
    return *this;
}

MeshBuilder& MeshBuilder::Sphere(float radius, int rings, int segments, Color color, const Matrix4& place) {
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    auto point = [&](int ringIndex, int seg) {
        float polar = Mathf::PI * static_cast<float>(ringIndex) / static_cast<float>(rings);
        float a = Mathf::PI * 2 * static_cast<float>(seg % segments) / static_cast<float>(segments);
        return Vector3{std::sin(polar) * std::cos(a) * radius, std::cos(polar) * radius,
                       std::sin(polar) * std::sin(a) * radius};
    };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            Vector3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
            Vector3 out = (a + b + c + d) * 0.25f;
            // At the top pole a and b coincide, and at the bottom pole c and d do, so the triangle
            // that would be empty is skipped. With 4 rings and 6 segments that leaves 36
            // triangles.
            if (r > 0) AddTriangle(mesh_, place, a, b, c, out, color);
            if (r < rings - 1) AddTriangle(mesh_, place, a, c, d, out, color);
        }
    }
    return *this;
}

// Lies flat at y = 0 facing up, with uv (0, 0) at the -x, -z corner and (1, 1) at the +x, +z
// corner.
MeshBuilder& MeshBuilder::Quad(float sizeX, float sizeZ, Color color, const Matrix4& place) {
    float hx = sizeX * 0.5f, hz = sizeZ * 0.5f;
    Vector3 a{-hx, 0, -hz}, b{hx, 0, -hz}, c{hx, 0, hz}, d{-hx, 0, hz};
    AddTriangle(mesh_, place, a, b, c, Vector3::up(), color, {0, 0}, {1, 0}, {1, 1});
    AddTriangle(mesh_, place, a, c, d, Vector3::up(), color, {0, 0}, {1, 1}, {0, 1});
    return *this;
}

MeshBuilder& MeshBuilder::Append(const Mesh& other, const Matrix4& place) {
    auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
    // The inverse transpose keeps normals upright on surfaces under uneven scale: with x doubled,
    // (1, 1, 0) becomes (0.5, 1, 0) before normalizing. The placement must be invertible.
    Matrix4 normalMatrix = place.Inverse().Transposed();
    for (const MeshVertex& v : other.vertices) {
        MeshVertex placed = v;
        placed.position = place.MultiplyPoint3x4(v.position);
        placed.normal = normalMatrix.MultiplyVector(v.normal).normalized();
        mesh_.vertices.push_back(placed);
    }
    bool mirrored = place.Determinant3x3() < 0;
    for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        // Indices shift by the vertices already present: with 24 there, index 3 becomes 27. A
        // mirrored placement swaps two corners, as in AddTriangle.
        std::uint32_t a = other.indices[i], b = other.indices[i + 1], c = other.indices[i + 2];
        if (mirrored) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {base + a, base + b, base + c});
    }
    return *this;
}

std::shared_ptr<const Mesh> MeshBuilder::Build() const {
    auto mesh = std::make_shared<Mesh>(mesh_);
    mesh->id = Mesh::NextId();  // a copy is a different mesh to the GPU cache
    return mesh;
}

}  // namespace sf

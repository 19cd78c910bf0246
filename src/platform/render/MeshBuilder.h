#pragma once

#include <memory>

#include "platform/math/Color.h"
#include "platform/math/Matrix4.h"
#include "platform/render/Mesh.h"

namespace sf {

// Low-poly primitives with flat normals, centred on the origin unless said otherwise. Compose a
// model by appending primitives under a placement matrix, then share the finished mesh.
class MeshBuilder {
public:
    explicit MeshBuilder(std::string name = {});

    MeshBuilder& Box(Vector3 size, Color color, const Matrix4& place = Matrix4::identity());
    // Along y from 0 to height; radiusTop 0 makes a cone. `segments` >= 3.
    MeshBuilder& Cylinder(float radiusBottom, float radiusTop, float height, int segments, Color color,
                          const Matrix4& place = Matrix4::identity());
    // A low-poly ball (rings >= 2, segments >= 3).
    MeshBuilder& Sphere(float radius, int rings, int segments, Color color,
                        const Matrix4& place = Matrix4::identity());
    // A flat quad in the x-z plane facing up, uv 0..1.
    MeshBuilder& Quad(float sizeX, float sizeZ, Color color, const Matrix4& place = Matrix4::identity());
    // Another mesh's triangles under `place`.
    MeshBuilder& Append(const Mesh& other, const Matrix4& place = Matrix4::identity());

    std::shared_ptr<const Mesh> Build() const;
    const Mesh& mesh() const { return mesh_; }

private:
    Mesh mesh_;
};

}  // namespace sf

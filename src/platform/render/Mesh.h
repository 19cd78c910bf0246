#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace sf {

struct MeshVertex {
    Vector3 position;
    Vector3 normal{0, 1, 0};
    Color color = Color::white();  // multiplied by the material colour
    Vector2 uv;                    // for textured meshes (ground sprites, scrolling textures)
};

// Triangles in plain data. Meshes are built once (MeshBuilder) and shared read-only between
// renderers through std::shared_ptr<const Mesh>; the renderer keeps one GPU copy per mesh and draws
// every renderer of the same mesh and material in one instanced call.
struct Mesh {
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle, counter-clockwise seen from outside

    // Distinct for every mesh made in this run; the GPU cache key.
    std::uint64_t id = NextId();

    static std::uint64_t NextId();
};

}  // namespace sf

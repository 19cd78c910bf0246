#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace sf {

struct Bitmap;
struct Mesh;
struct Model;

// The GPU copy of one mesh: its vertex array (mesh attributes 0-3; the instance attributes 4-8 are
// pointed at the frame's instance buffer per draw).
struct GpuMesh {
    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
    float radius = 0;  // largest distance from the y axis, for the ground shadow
    std::weak_ptr<const Mesh> source;
};

// All parts of one model as one range of the shared model buffer, each vertex knowing its part and
// whether the side's colour tints it. Every model shares one vertex array, so models of one material
// can go in a single multi-draw. Instance attributes (4-5: tint, matrix base) are pointed per draw.
struct GpuModel {
    GLuint vao = 0;       // the shared model vertex array (changes when the buffer grows)
    GLint first = 0;      // first vertex in the shared buffer
    GLsizei vertexCount = 0;
    int partsWithMesh = 0;
    std::vector<float> partRadius;  // per part: largest distance of its mesh from its y axis
    std::vector<float> partExtent;  // per part: largest distance of its mesh from its origin
    std::weak_ptr<const Model> source;
};

struct GpuTexture {
    GLuint id = 0;
    int width = 0;
    int height = 0;
    std::uint64_t version = 0;
    std::weak_ptr<const Bitmap> source;
};

// GPU copies of shared meshes and bitmaps. An entry lives while its shared object does; Sweep frees
// the rest, so long runs that make and drop meshes (portraits, text) do not grow.
class GpuCache {
public:
    GpuCache();
    ~GpuCache();
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;

    const GpuMesh* MeshFor(const std::shared_ptr<const Mesh>& mesh);
    const GpuModel* ModelFor(const std::shared_ptr<const Model>& model);
    // A 1 x 1 white texture for null or empty bitmaps.
    GLuint TextureFor(const std::shared_ptr<const Bitmap>& bitmap);
    GLuint whiteTexture() const { return white_; }
    void Sweep();

    std::size_t meshCount() const { return meshes_.size(); }
    std::size_t textureCount() const { return textures_.size(); }
    std::size_t modelCount() const { return models_.size(); }

    // Sets up the instance attributes (4-8) of `vao` to read from `buffer` at `offset`.
    static void PointInstances(GLuint buffer, std::size_t offset);
    // The same for a model's vertex array (tint and matrix base).
    static void PointModelInstances(GLuint buffer, std::size_t offset);
    // Makes a vertex array over MeshVertex data in `vertexBuffer`.
    static GLuint MakeMeshVao(GLuint vertexBuffer, GLuint indexBuffer);

private:
    void Upload(GpuTexture& texture, const Bitmap& bitmap);
    // Room for `vertices` more in the shared model buffer; remakes it larger, packing the live
    // models, when it is full.
    void ReserveModelSpace(GLsizei vertices);

    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::unordered_map<const Bitmap*, GpuTexture> textures_;
    std::unordered_map<const Model*, GpuModel> models_;
    GLuint modelVao_ = 0;
    GLuint modelBuffer_ = 0;
    GLsizei modelCapacity_ = 0;  // vertices
    GLsizei modelUsed_ = 0;
    GLuint white_ = 0;
};

}  // namespace sf

/*
 * Keeps GPU copies of meshes, models and bitmaps, made when first asked for and found again on
 * later calls. Each entry holds a weak pointer to its source, which tells a live object from a new
 * one at the same key and lets Sweep drop what has died. Meshes own their buffers and vertex
 * array, while models are flattened into ranges of one shared buffer that is remade when it runs
 * out of room. The instance attributes are left without data until PointInstances or
 * PointModelInstances is called with the right vertex array bound. A GL context must be current
 * throughout, the destructor included.
 */
#include "platform/render/GpuCache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/render/Bitmap.h"
#include "platform/render/Mesh.h"
#include "platform/render/Model.h"

namespace sf {

namespace {

constexpr GLsizei kInstanceStride = 20 * sizeof(float);  // model matrix + tint

}  // namespace

// Position 3, normal 3, colour 4 and uv 2 floats make 12. A new field stops the build here, a
// reminder that MakeMeshVao and MakeModelVao both spell out this layout.
static_assert(sizeof(MeshVertex) == 12 * sizeof(float), "MeshVertex is uploaded as it lies in memory");

GpuCache::GpuCache() {
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter reads mipmaps; with only level 0 uploaded the texture would be
    // incomplete and would not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Models own no GL objects of their own, so only the shared array and buffer go. Both are still 0
// if no model was ever uploaded, and GL ignores deletes of 0.
GpuCache::~GpuCache() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertexBuffer);
        glDeleteBuffers(1, &m.indexBuffer);
    }
    for (auto& [ptr, t] : textures_) glDeleteTextures(1, &t.id);
    glDeleteVertexArrays(1, &modelVao_);
    glDeleteBuffers(1, &modelBuffer_);
    glDeleteTextures(1, &white_);
}

// Leaves the new vertex array bound, and vertexBuffer bound as the array buffer; MeshFor and
// MakeModelVao both go on from that state. An indexBuffer of 0 gives an array for drawing without
// indices.
GLuint GpuCache::MakeMeshVao(GLuint vertexBuffer, GLuint indexBuffer) {
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    if (indexBuffer) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // The instance attributes step once per instance, not per vertex. They are enabled here but
    // point at nothing yet.
    for (GLuint i = 4; i <= 8; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    return vao;
}

// Changes whichever vertex array is bound, so bind the one to be drawn first. Attributes 4 to 8
// are five groups of four floats, 80 bytes per instance; attribute 6, for example, starts 32 bytes
// after the offset.
void GpuCache::PointInstances(GLuint buffer, std::size_t offset) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (GLuint i = 0; i < 5; ++i) {
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                              reinterpret_cast<void*>(offset + i * 4 * sizeof(float)));
    }
}

// Returns null for a mesh that cannot be drawn, otherwise an entry that stays at the same address
// until Sweep erases it. A hit needs both the id and the source to match, because copying a Mesh
// copies its id too; a mismatch uploads again into the entry's existing buffers.
const GpuMesh* GpuCache::MeshFor(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh || mesh->indices.empty() || mesh->vertices.empty()) return nullptr;
    auto it = meshes_.find(mesh->id);
    if (it != meshes_.end() && it->second.source.lock() == mesh) return &it->second;
    // Indices past the vertex list would read outside the buffer on the GPU.
    const auto vertexCount = static_cast<std::uint32_t>(mesh->vertices.size());
    if (std::any_of(mesh->indices.begin(), mesh->indices.end(),
                    [&](std::uint32_t i) { return i >= vertexCount; })) {
        return nullptr;
    }
    GpuMesh& m = meshes_[mesh->id];
    if (!m.vertexBuffer) {
        glGenBuffers(1, &m.vertexBuffer);
        glGenBuffers(1, &m.indexBuffer);
        glBindVertexArray(0);
        m.vao = MakeMeshVao(m.vertexBuffer, m.indexBuffer);
    } else {
        // The index buffer binding belongs to the vertex array, so this also selects the buffer
        // that the index upload below writes to.
        glBindVertexArray(m.vao);
    }
    glBindBuffer(GL_ARRAY_BUFFER, m.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)), mesh->indices.data(),
                 GL_STATIC_DRAW);
    // Unbinding keeps later index buffer binds from changing this vertex array.
    glBindVertexArray(0);
    // Indices that do not fill a last triangle are not drawn: 8 indices give a count of 6.
    m.indexCount = static_cast<GLsizei>(mesh->indices.size() - mesh->indices.size() % 3);
    m.radius = 0;
    for (const MeshVertex& v : mesh->vertices) {
        // Height is ignored: a vertex at (3, 9, 4) counts as 5.
        m.radius = std::max(m.radius, std::sqrt(v.position.x * v.position.x + v.position.z * v.position.z));
    }
    m.source = mesh;
    return &m;
}

namespace {

// The MeshVertex must stay the first member, since MakeModelVao uses offsets within MeshVertex as
// offsets within this struct. The part index and the tint flag are floats because they are fed to
// the shader as float attributes.
struct ModelVertex {
    MeshVertex vertex;
    float part;
    float tinted;
};

constexpr GLsizei kModelInstanceStride = 5 * sizeof(float);  // tint + matrix base

}  // namespace

// Needs the model vertex array bound. With a stride of 20 bytes, the second instance has its tint
// at offset + 20 and its matrix base at offset + 36.
void GpuCache::PointModelInstances(GLuint buffer, std::size_t offset) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, kModelInstanceStride, reinterpret_cast<void*>(offset));
    glVertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, kModelInstanceStride,
                          reinterpret_cast<void*>(offset + 4 * sizeof(float)));
}

namespace {

// The model's triangles as drawn: every part's mesh flattened, broken triangles left out.
std::vector<ModelVertex> ModelVertices(const Model& model, int* partsWithMesh, std::vector<float>* partRadius,
                                       std::vector<float>* partExtent) {
    std::vector<ModelVertex> vertices;
    // The three outputs are optional: ModelFor asks for all of them on first upload, while
    // repacking passes null because the entries already hold them.
    if (partsWithMesh) *partsWithMesh = 0;
    if (partRadius) partRadius->assign(model.parts.size(), 0.0f);
    if (partExtent) partExtent->assign(model.parts.size(), 0.0f);
    for (std::size_t p = 0; p < model.parts.size(); ++p) {
        const ModelPart& part = model.parts[p];
        if (!part.mesh) continue;
        const Mesh& mesh = *part.mesh;
        // Radius and extent are measured in the mesh's own space over all its vertices, even those
        // no triangle uses. A part without a mesh keeps 0.
        if (partRadius) {
            for (const MeshVertex& v : mesh.vertices) {
                (*partRadius)[p] = std::max((*partRadius)[p],
                                            std::sqrt(v.position.x * v.position.x + v.position.z * v.position.z));
            }
        }
        if (partExtent) {
            for (const MeshVertex& v : mesh.vertices) (*partExtent)[p] = std::max((*partExtent)[p], v.position.magnitude());
        }
        bool used = false;
        // Written as i + 2 < size so that an empty list does not wrap below zero and a cut-off
        // last triangle is skipped.
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            if (mesh.indices[i] >= mesh.vertices.size() || mesh.indices[i + 1] >= mesh.vertices.size() ||
                mesh.indices[i + 2] >= mesh.vertices.size()) {
                continue;  // a broken triangle is left out rather than read past the vertices
            }
            for (int k = 0; k < 3; ++k) {
                // Indices are resolved here, so shared corners are repeated: a quad of 4 vertices
                // and 6 indices becomes 6 vertices.
                vertices.push_back(
                    {mesh.vertices[mesh.indices[i + k]], static_cast<float>(p), part.tinted ? 1.f : 0.f});
            }
            used = true;
        }
        if (partsWithMesh) *partsWithMesh += used ? 1 : 0;
    }
    return vertices;
}

// Starts from the mesh layout and relies on MakeMeshVao leaving the array and its buffer bound.
// Attributes 4 and 5 stay per instance, 6 and 7 go back to per vertex through a divisor of 0, and
// 8 is switched off because no data is ever pointed at it.
GLuint MakeModelVao(GLuint vertexBuffer) {
    GLuint vao = GpuCache::MakeMeshVao(vertexBuffer, 0);
    const GLsizei stride = sizeof(ModelVertex);
    // Re-point the mesh attributes at the wider vertex and add part and tint flag.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glVertexAttribPointer(6, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ModelVertex, part)));
    glVertexAttribDivisor(6, 0);
    glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ModelVertex, tinted)));
    glVertexAttribDivisor(7, 0);
    glDisableVertexAttribArray(8);
    glBindVertexArray(0);
    return vao;
}

}  // namespace

// After this call the shared buffer exists and has room for the requested vertices from modelUsed_
// on. Repacking changes vao and first inside the entries, so values copied out of a GpuModel
// earlier go stale, and instance pointers set on the old vertex array are lost with it.
void GpuCache::ReserveModelSpace(GLsizei vertices) {
    if (modelBuffer_ && modelUsed_ + vertices <= modelCapacity_) return;
    // The live models are packed again from their sources, so ranges of dropped models come back.
    GLsizei live = 0;
    for (auto& [ptr, m] : models_) {
        if (!m.source.expired()) live += m.vertexCount;
    }
    // Twice the need leaves room to grow, with a floor of 4096 and no shrinking. With 3000 live
    // vertices and 500 more the capacity is 7000; with 100 and 50 it is 4096, unless the old one
    // was larger.
    const GLsizei capacity = std::max<GLsizei>(std::max<GLsizei>(4096, 2 * (live + vertices)), modelCapacity_);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity) * static_cast<GLsizeiptr>(sizeof(ModelVertex)),
                 nullptr, GL_STATIC_DRAW);
    const GLuint vao = MakeModelVao(buffer);
    GLsizei used = 0;
    for (auto it = models_.begin(); it != models_.end();) {
        std::shared_ptr<const Model> model = it->second.source.lock();
        if (!model) {
            it = models_.erase(it);
            continue;
        }
        // The vertices are rebuilt from the model rather than copied from the old buffer, in the
        // same way as at first upload.
        const std::vector<ModelVertex> data = ModelVertices(*model, nullptr, nullptr, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(used) * static_cast<GLintptr>(sizeof(ModelVertex)),
                        static_cast<GLsizeiptr>(data.size() * sizeof(ModelVertex)), data.data());
        it->second.vao = vao;
        it->second.first = used;
        used += static_cast<GLsizei>(data.size());
        ++it;
    }
    // The old pair is deleted only now that every remaining entry points at the new one. On the
    // first call both names are 0, which GL ignores.
    glDeleteVertexArrays(1, &modelVao_);
    glDeleteBuffers(1, &modelBuffer_);
    modelVao_ = vao;
    modelBuffer_ = buffer;
    modelCapacity_ = capacity;
    modelUsed_ = used;
}

// The entry's range is taken from the end of the shared buffer: with modelUsed_ at 100, a model of
// 36 vertices gets first = 100 and moves modelUsed_ to 136. The returned pointer holds until the
// entry is erased, which happens only once its model has died.
const GpuModel* GpuCache::ModelFor(const std::shared_ptr<const Model>& model) {
    if (!model) return nullptr;
    auto it = models_.find(model.get());
    if (it != models_.end() && it->second.source.lock() == model) return &it->second;
    // A model freed and another made at its address: the old range is left to the next packing.
    if (it != models_.end()) models_.erase(it);
    int partsWithMesh = 0;
    std::vector<float> partRadius;
    std::vector<float> partExtent;
    const std::vector<ModelVertex> vertices = ModelVertices(*model, &partsWithMesh, &partRadius, &partExtent);
    // Room is made before the entry is added. A fresh entry has an empty source, which counts as
    // expired, so a repack would erase it; the repack may also change modelVao_ and modelUsed_,
    // which are read just below.
    ReserveModelSpace(static_cast<GLsizei>(vertices.size()));
    GpuModel& m = models_[model.get()];
    m.vao = modelVao_;
    m.first = modelUsed_;
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, modelBuffer_);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(m.first) * static_cast<GLintptr>(sizeof(ModelVertex)),
                    static_cast<GLsizeiptr>(vertices.size() * sizeof(ModelVertex)), vertices.data());
    modelUsed_ += static_cast<GLsizei>(vertices.size());
    m.vertexCount = static_cast<GLsizei>(vertices.size());
    m.partsWithMesh = partsWithMesh;
    m.partRadius = std::move(partRadius);
    m.partExtent = std::move(partExtent);
    m.source = model;
    return &m;
}

void GpuCache::Upload(GpuTexture& texture, const Bitmap& bitmap) {
    glBindTexture(GL_TEXTURE_2D, texture.id);
    // Rows lie tight in memory, so a larger alignment left set elsewhere would misread narrow
    // bitmaps. The setting stays at 1 afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Equal size reuses the texture's storage. A new entry is 0 x 0 and TextureFor lets no empty
    // bitmap through, so the first upload takes the other branch and allocates.
    if (texture.width == bitmap.width && texture.height == bitmap.height) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, bitmap.width, bitmap.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        bitmap.rgba.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bitmap.width, bitmap.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     bitmap.rgba.data());
    }
    texture.width = bitmap.width;
    texture.height = bitmap.height;
    texture.version = bitmap.version;
}

GLuint GpuCache::TextureFor(const std::shared_ptr<const Bitmap>& bitmap) {
    // A bitmap with too few bytes also gets the white texture, as GL would read past its end: 2 x
    // 3 pixels need 24 bytes.
    if (!bitmap || bitmap->empty() ||
        bitmap->rgba.size() < static_cast<std::size_t>(bitmap->width) * bitmap->height * 4) {
        return white_;
    }
    GpuTexture& t = textures_[bitmap.get()];
    // The key is an address, which a new bitmap may reuse after the old one is freed. Then the
    // lock gives null or another object, and the texture name is kept but filled again, whatever
    // the version says.
    bool same = t.id && t.source.lock() == bitmap;
    if (same && t.version == bitmap->version) return t.id;
    if (!t.id) {
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    t.source = bitmap;
    Upload(t, *bitmap);
    return t.id;
}

// Pointers and texture ids handed out for objects that have since died are invalid after this. The
// white texture is not in the map and stays.
void GpuCache::Sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vertexBuffer);
            glDeleteBuffers(1, &it->second.indexBuffer);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    // A dropped model's range stays unused until the shared buffer is next packed.
    std::erase_if(models_, [](const auto& entry) { return entry.second.source.expired(); });
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace sf

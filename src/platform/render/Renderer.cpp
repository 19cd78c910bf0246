/*
 * Draws a frame in two steps. PrepareScene gathers the enabled drawables into groups that share
 * mesh, material, pass and sort key, and uploads their instances; Draw then walks the batches made
 * from them and ends with the trail ribbons. RenderOverlay paints 2D triangles on top.
 * RenderToBitmap runs the same steps off-screen, preparing once and drawing band by band with a
 * shifted projection. The lists in Impl are refilled per frame, so collecting, Upload, MakeBatches
 * and Draw must keep that order, with the OpenGL context current.
 */
#include "platform/render/Renderer.h"

#include "platform/system/DriverAllocations.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/math/Matrix4.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GpuCache.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Shaders.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace sf {

namespace {

// The renderer made last. The destructor clears it only when it still names the one being
// destroyed, so an older renderer going away leaves a newer one in place.
Renderer* current = nullptr;

// Per-instance data of plain meshes, copied to the GPU as it lies: 16 matrix floats and 4 colour
// floats, 80 bytes. Padding would shift the instances that follow, hence the assert.
struct Instance {
    float model[16];
    float tint[4];
};
static_assert(sizeof(Instance) == 20 * sizeof(float));

// Drawing order of the passes; within a pass groups follow their sort key.
enum Pass { kOpaque, kSprites, kShadows, kTransparent, kParticles, kPassCount };

// One instance of a whole model: its side colour and where its part matrices start.
struct ModelInstance {
    float tint[4];
    // Index of the figure's first matrix in partMatrices, a float like the rest of the record.
    // Floats hold whole numbers exactly up to 16,777,216.
    float base;
};
static_assert(sizeof(ModelInstance) == 5 * sizeof(float));

// One draw call: a mesh (instances of Instance) or a whole model (instances of ModelInstance).
struct Group {
    int pass = kOpaque;
    int sortKey = 0;
    // One of mesh and model is set and the other null; that decides which instance list, buffer
    // and program the group uses.
    const GpuMesh* mesh = nullptr;
    const GpuModel* model = nullptr;
    int material = 0;
    std::vector<Instance> instances;
    std::vector<ModelInstance> modelInstances;
    // Per model instance, the picture rows it may cover (only for pictures drawn in bands).
    struct Rows {
        float low, high;
    };
    std::vector<Rows> rows;
    // In bytes, within the buffer of the group's own kind. Upload sets it, and SelectBand sets it
    // again for models.
    std::size_t offset = 0;  // into the frame's instance buffer
    std::size_t drawn = 0;   // model instances sent this pass: a band leaves out those outside it
    std::size_t count() const { return model ? modelInstances.size() : instances.size(); }
};

struct GroupKey {
    std::uint64_t mesh;  // mesh id, or the model's address
    int material;
    int pass;
    int sortKey;
    // Keeps a mesh id from matching a model whose address happens to be the same number.
    bool model;
    bool operator==(const GroupKey&) const = default;
};

// A row holds 256 matrices. Matrix 300 starts at texel 1200, which is row 1, column 176.
constexpr int kMatrixTextureWidth = 1024;  // texels; four per matrix (matches the model shader)

struct GroupKeyHash {
    std::size_t operator()(const GroupKey& k) const {
        // Mixes the fields one after another. Keys that collide are still told apart by
        // operator==, so a poor spread costs time and not correctness.
        std::size_t h = std::hash<std::uint64_t>()(k.mesh);
        h ^= (static_cast<std::size_t>(k.material) + 0x9e3779b9u + (h << 6) + (h >> 2));
        h ^= (static_cast<std::size_t>(k.pass * 131 + k.sortKey * 2 + (k.model ? 1 : 0)) + 0x9e3779b9u +
              (h << 6) + (h >> 2));
        return h;
    }
};

Matrix4 LocalMatrix(const Transform& t) {
    return Matrix4::TRS(t.localPosition, t.localRotation, t.localScale);
}

// The full world matrix up the parent chain (exact, also under rotated non-uniform parents).
Matrix4 WorldMatrix(const Transform& t) {
    Matrix4 m = LocalMatrix(t);
    // Each parent multiplies from the left, so a point passes through its own placement first and
    // the root's last.
    for (const Transform* p = t.parent(); p; p = p->parent()) m = LocalMatrix(*p) * m;
    return m;
}

void SetInstance(Instance& instance, const Matrix4& model, Color tint) {
    // Matrix4 lies in memory column by column, with the translation in m[12] to m[14], so it can
    // be copied without transposing.
    std::memcpy(instance.model, model.m, sizeof instance.model);
    instance.tint[0] = tint.r;
    instance.tint[1] = tint.g;
    instance.tint[2] = tint.b;
    instance.tint[3] = tint.a;
}

// A soft white disc: alpha falls off towards the rim.
std::shared_ptr<const Bitmap> MakeSoftDisc(int size, float hardness) {
    auto bitmap = std::make_shared<Bitmap>(size, size, Color::clear());
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples the pixel's centre on a -1..1 scale: x 0 of 64 gives 0.5 / 64 * 2 - 1, about
            // -0.984.
            float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
            float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            // Solid up to r = hardness, then falling to 0 at r = 1: with hardness 0.25, r 0.625
            // gives 0.375 / 0.75 = 0.5. Hardness must stay below 1, or this divides by zero.
            float a = std::clamp((1 - r) / (1 - hardness), 0.0f, 1.0f);
            // The smoothstep curve flattens both ends of the ramp, so no edge shows: 0.25 becomes
            // 0.0625 * 2.5, about 0.16.
            bitmap->SetPixel(x, y, Color(1, 1, 1, a * a * (3 - 2 * a)));
        }
    }
    return bitmap;
}

struct FrameView {
    Matrix4 viewProjection;
    Vector3 cameraPosition;
    Quaternion cameraRotation;
};

// The longer of the x and z columns, used to scale a radius for the ground shadow. The y column is
// left out, so stretching an object upwards does not widen its blob.
float ColumnScale(const Matrix4& m) {
    float sx = std::sqrt(m.m[0] * m.m[0] + m.m[1] * m.m[1] + m.m[2] * m.m[2]);
    float sz = std::sqrt(m.m[8] * m.m[8] + m.m[9] * m.m[9] + m.m[10] * m.m[10]);
    return std::max(sx, sz);
}

}  // namespace

// Holds raw OpenGL names beside the frame's working lists. The names are made in the Renderer
// constructor and deleted in its destructor, so a new one needs a line in both. The off-screen
// target is apart from these: MakeTarget makes it on demand.
struct Renderer::Impl {
    GraphicsContext* context = nullptr;
    GlProgram meshProgram{shaders::kMeshVertex, shaders::kMeshFragment, "mesh"};
    GlProgram modelProgram{shaders::kModelVertex, shaders::kMeshFragment, "model"};
    GlProgram overlayProgram{shaders::kOverlayVertex, shaders::kOverlayFragment, "overlay"};
    GpuCache cache;
    GLuint instanceBuffer = 0;
    GLuint modelInstanceBuffer = 0;
    GLuint matrixTexture = 0;  // world matrices of every model part this frame
    GLuint indirectBuffer = 0;  // the model multi-draws' commands this frame
    bool multiDraw = false;     // the driver draws many models in one call (OpenGL 4.3)
    GLuint dynamicBuffer = 0;  // trail ribbons
    GLuint dynamicVao = 0;
    GLuint overlayBuffer = 0;
    GLuint overlaySlotBuffer = 0;  // per vertex: which of the draw's pictures it shows
    GLuint overlayVao = 0;
    GLuint overlaySampler = 0;
    std::shared_ptr<const Mesh> groundQuad;  // unit quad facing up: sprites and shadows
    std::shared_ptr<const Mesh> facingQuad;  // unit quad facing -z: particles
    std::shared_ptr<const Bitmap> shadowDisc;
    std::shared_ptr<const Bitmap> particleDisc;
    Material shadowMaterial;
    Material particleMaterial;
    Material trailMaterial;

    // Per frame, kept to reuse their memory.
    std::vector<Material> materials;
    std::vector<Group> groups;
    // Maps a key to an index and not to a pointer, because `groups` moves its elements when it
    // grows.
    std::unordered_map<GroupKey, int, GroupKeyHash> groupIndex;
    // Indices of the groups that have something to draw, in drawing order; rebuilt by Upload.
    std::vector<int> order;
    // Runs of `order` drawn by one call: consecutive model groups of one pass and material.
    struct Batch {
        std::size_t begin = 0, end = 0;  // into order
        std::size_t commands = 0;        // offset into indirectCommands (multi-draw only)
    };
    // The field order and widths are OpenGL's own: glMultiDrawArraysIndirect reads these records
    // straight from the buffer.
    struct DrawCommand {
        GLuint count, instanceCount, first, baseInstance;
    };
    std::vector<Batch> batches;
    std::vector<DrawCommand> indirectCommands;
    std::vector<Instance> instanceData;
    std::vector<ModelInstance> modelInstanceData;
    std::vector<Matrix4> partMatrices;
    std::vector<MeshVertex> trailVertices;
    std::vector<Vertex2D> overlayVertices;
    // One entry per vertex in overlayVertices, so both lists must grow by the same amount.
    std::vector<float> overlaySlots;
    // Consecutive runs of one clip drawn by one call, with up to kOverlayUnits pictures.
    struct OverlayDraw {
        DrawClipRect clip;
        GLint first = 0;
        GLsizei count = 0;
        std::vector<GLuint> textures;
    };
    std::vector<OverlayDraw> overlayDraws;
    // Set while a picture is drawn in bands: figures then note the rows they cover.
    struct BandView {
        bool on = false;
        Matrix4 viewProjection;
        float pictureRows = 0;
        float rowsPerUnit = 0;  // picture rows per world unit at depth 1
    } bandView;
    const GpuMesh* ground = nullptr;  // the ground quad's GPU copy this frame
    // Index of the shadow group in `groups`, or -1 when the ground quad has no GPU copy; AddShadow
    // then does nothing.
    int shadowGroup = -1;
    std::size_t identityOffset = 0;  // one identity instance for the trail ribbons
    // False when the frame has no model instances or the model program failed to build; Draw then
    // passes over the model batches.
    bool drawModels = false;
    int frames = 0;

    // Off-screen target, remade when the size changes.
    struct Target {
        int width = 0, height = 0, samples = 0;
        // msFbo 0 means no multisampling: the scene is then drawn straight into fbo, which gets a
        // depth buffer only in that case.
        GLuint msFbo = 0, msColor = 0, msDepth = 0;
        GLuint fbo = 0, color = 0, depth = 0;
    } target;

    // Compares by value, so equal materials of different renderers share an index and can share a
    // draw call. The search is linear, which suits a short list of distinct materials per frame.
    int MaterialIndex(const Material& m) {
        for (std::size_t i = 0; i < materials.size(); ++i) {
            if (materials[i] == m) return static_cast<int>(i);
        }
        materials.push_back(m);
        return static_cast<int>(materials.size() - 1);
    }

    // Finds the group for a key or opens it. The returned pointer goes stale as soon as a later
    // call adds a group, since the vector may move, so fill the group before asking for another.
    Group* GroupFor(const GpuMesh* mesh, std::uint64_t meshId, int material, int pass, int sortKey,
                    const GpuModel* model = nullptr) {
        GroupKey key{meshId, material, pass, sortKey, model != nullptr};
        // try_emplace offers the index a new group would get; a key that is already there keeps
        // its own.
        auto [it, added] = groupIndex.try_emplace(key, static_cast<int>(groups.size()));
        if (added) {
            groups.emplace_back();
            Group& g = groups.back();
            g.pass = pass;
            g.sortKey = sortKey;
            g.mesh = mesh;
            g.model = model;
            g.material = material;
        }
        return &groups[static_cast<std::size_t>(it->second)];
    }

    // Frame steps (RenderSceneInto runs them in order).
    void ClearTarget(Color clear, int width, int height);
    // Collects and uploads what the camera sees; false when there is nothing to draw.
    // `inBands`: the frame is drawn band by band (SelectBand).
    bool PrepareScene(const Camera* camera, int width, int height, FrameView& view, Stats& stats,
                      bool inBands = false);
    // Runs before the other collecting steps: it empties the lists of the last frame and opens the
    // shadow group they add to.
    void BeginCollect();
    void AddShadow(const Matrix4& world, float radius);
    void CollectMeshes();
    void CollectModels();
    void CollectSprites();
    void CollectParticles(const FrameView& view);
    void Upload();
    void MakeBatches();
    Group::Rows RowsOf(std::size_t firstPart, std::size_t parts, const GpuModel& model) const;
    // Sends only the figures that may show in rows firstRow .. firstRow + rows.
    void SelectBand(int firstRow, int rows);
    void Draw(const FrameView& view, const RenderEnvironment& env, Stats& stats);
    void DrawGroup(const Group& g, Stats& stats);
    void DrawModels(const Batch& batch, Stats& stats);
    bool PrepareOverlay(const DrawList2D& list);
    void DrawOverlay(int width, int firstRow, int rows, Stats* stats);

    bool MakeTarget(int width, int height);
    // OpenGL ignores the name 0 when deleting, so this also works on a half-made target or on
    // none. Resetting the struct clears the stored size, and the next MakeTarget builds afresh.
    void DestroyTarget() {
        glDeleteFramebuffers(1, &target.msFbo);
        glDeleteFramebuffers(1, &target.fbo);
        glDeleteRenderbuffers(1, &target.msColor);
        glDeleteRenderbuffers(1, &target.msDepth);
        glDeleteRenderbuffers(1, &target.color);
        glDeleteRenderbuffers(1, &target.depth);
        target = {};
    }
};

// Every entry point holds DriverAllocations: the driver allocates lazily inside GL calls (shader
// variants, framebuffer state) and keeps some of it past its own teardown.
Renderer::Renderer(GraphicsContext& context) : impl_(std::make_unique<Impl>()) {
    [[maybe_unused]] DriverAllocations driverAllocations;
    Impl& r = *impl_;
    r.context = &context;
    glGenBuffers(1, &r.instanceBuffer);
    glGenBuffers(1, &r.modelInstanceBuffer);
    glGenTextures(1, &r.matrixTexture);
    glBindTexture(GL_TEXTURE_2D, r.matrixTexture);
    // The shader needs exact matrix values, so blending between texels must be off. The default
    // minifying filter also expects mipmaps, which this texture does not have.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenBuffers(1, &r.indirectBuffer);
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Indirect multi-draw belongs to core OpenGL from 4.3 on. Below that, DrawModels makes one
    // call per model.
    r.multiDraw = major > 4 || (major == 4 && minor >= 3);
    glGenBuffers(1, &r.dynamicBuffer);
    r.dynamicVao = GpuCache::MakeMeshVao(r.dynamicBuffer, 0);
    glBindVertexArray(0);

    glGenBuffers(1, &r.overlayBuffer);
    glGenVertexArrays(1, &r.overlayVao);
    glBindVertexArray(r.overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, r.overlayBuffer);
    static_assert(sizeof(Vertex2D) == 8 * sizeof(float), "Vertex2D is uploaded as it lies in memory");
    // Two floats of position, two of uv and four of colour make 32 bytes from one vertex to the
    // next.
    const GLsizei stride = sizeof(Vertex2D);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    glGenBuffers(1, &r.overlaySlotBuffer);
    // glVertexAttribPointer remembers the buffer bound at that moment. This bind therefore has to
    // come before attribute 3 is described, while attributes 0 to 2 go on reading overlayBuffer.
    glBindBuffer(GL_ARRAY_BUFFER, r.overlaySlotBuffer);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(float), nullptr);
    glBindVertexArray(0);

    // Interface pictures are not tiled: clamp so edges do not bleed in from the far side.
    glGenSamplers(1, &r.overlaySampler);
    glSamplerParameteri(r.overlaySampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(r.overlaySampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(r.overlaySampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(r.overlaySampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    r.groundQuad = MeshBuilder("ground quad").Quad(1, 1, Color::white()).Build();
    // The quad starts facing up and is turned to face -z, so that the camera's own rotation,
    // applied in CollectParticles, brings its front round to the viewer.
    r.facingQuad = MeshBuilder("facing quad")
                       .Quad(1, 1, Color::white(), Matrix4::Rotate(Quaternion::Euler(-90, 0, 0)))
                       .Build();
    r.shadowDisc = MakeSoftDisc(64, 0.25f);
    r.particleDisc = MakeSoftDisc(32, 0.5f);
    r.shadowMaterial.unlit = true;
    r.shadowMaterial.transparent = true;
    r.shadowMaterial.texture = r.shadowDisc;
    // Copied after the flags are set, so particles are unlit and transparent too; only the picture
    // differs.
    r.particleMaterial = r.shadowMaterial;
    r.particleMaterial.texture = r.particleDisc;
    r.trailMaterial.unlit = true;
    r.trailMaterial.transparent = true;
    current = this;
}

Renderer::~Renderer() {
    [[maybe_unused]] DriverAllocations driverAllocations;
    if (current == this) current = nullptr;
    Impl& r = *impl_;
    // impl_ is freed after this body, so the programs and the cache are still alive here. The
    // context has to outlast the whole destructor.
    r.DestroyTarget();
    glDeleteBuffers(1, &r.instanceBuffer);
    glDeleteBuffers(1, &r.modelInstanceBuffer);
    glDeleteTextures(1, &r.matrixTexture);
    glDeleteBuffers(1, &r.indirectBuffer);
    glDeleteBuffers(1, &r.dynamicBuffer);
    glDeleteVertexArrays(1, &r.dynamicVao);
    glDeleteBuffers(1, &r.overlayBuffer);
    glDeleteBuffers(1, &r.overlaySlotBuffer);
    glDeleteVertexArrays(1, &r.overlayVao);
    glDeleteSamplers(1, &r.overlaySampler);
}

Renderer* Renderer::Current() {
    return current;
}

namespace {

// Sets depth writing, blending, culling and polygon offset for one pass. Both branches set each
// state, so it does not matter which pass came before. Blended passes are tested against depth but
// do not write it, so see-through things do not hide one another.
void ApplyPassState(int pass) {
    bool opaque = pass == kOpaque;
    glDepthMask(opaque ? GL_TRUE : GL_FALSE);
    if (opaque) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
    }
    // Flat things on the ground and camera-facing quads are seen from one side only anyway.
    bool cull = pass == kOpaque || pass == kTransparent;
    if (cull) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
    } else {
        glDisable(GL_CULL_FACE);
    }
    if (pass == kSprites || pass == kShadows) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // A negative offset pulls the surface towards the eye in the depth test, so flat quads
        // just above the ground do not flicker against it. Shadows are pulled further than
        // sprites, -4 against -2.
        glPolygonOffset(-1, pass == kShadows ? -4 : -2);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

void SetFrameUniforms(GLuint program, const FrameView& view, const RenderEnvironment& env) {
    // glUniform calls act on the program in use, so it has to be bound before the values are set.
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProjection"), 1, GL_FALSE, view.viewProjection.m);
    Vector3 toLight = (-env.lightDirection).normalized();
    // A unit vector has squared length 1. Less than half of that means lightDirection had no
    // usable length, and the light then comes from straight above.
    if (toLight.sqrMagnitude() < 0.5f) toLight = Vector3::up();
    glUniform3f(glGetUniformLocation(program, "uToLight"), toLight.x, toLight.y, toLight.z);
    glUniform3f(glGetUniformLocation(program, "uLightColor"), env.lightColor.r, env.lightColor.g,
                env.lightColor.b);
    glUniform3f(glGetUniformLocation(program, "uAmbient"), env.ambient.r, env.ambient.g, env.ambient.b);
    glUniform3f(glGetUniformLocation(program, "uCameraPosition"), view.cameraPosition.x,
                view.cameraPosition.y, view.cameraPosition.z);
    glUniform3f(glGetUniformLocation(program, "uFogColor"), env.fogColor.r, env.fogColor.g, env.fogColor.b);
    glUniform2f(glGetUniformLocation(program, "uFog"), env.fogStart, env.fogEnd);
    // Unit 0 is where SetMaterialUniforms puts the material's texture.
    glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
}

void SetMaterialUniforms(Renderer::Impl& r, GLuint program, const Material& m) {
    glUniform4f(glGetUniformLocation(program, "uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform3f(glGetUniformLocation(program, "uEmission"), m.emission.r, m.emission.g, m.emission.b);
    glUniform1i(glGetUniformLocation(program, "uUnlit"), m.unlit ? 1 : 0);
    glUniform1i(glGetUniformLocation(program, "uTextured"), m.texture ? 1 : 0);
    glUniform4f(glGetUniformLocation(program, "uTextureTransform"), m.textureScale.x, m.textureScale.y,
                m.textureOffset.x, m.textureOffset.y);
    // This binds to whichever unit is active, so callers must have GL_TEXTURE0 selected; with unit
    // 1 active it would replace the part matrices.
    glBindTexture(GL_TEXTURE_2D, r.cache.TextureFor(m.texture));
}

// Turns one trail into a camera-facing ribbon and appends it to trailVertices, so that all trails
// go out in a single draw. It takes two points to make a segment: 3 points give 2 segments, which
// is 4 triangles or 12 vertices.
void BuildTrail(Renderer::Impl& r, const TrailRenderer& trail, Vector3 cameraPosition) {
    const auto& points = trail.points();
    if (points.empty()) return;
    // The newest end follows the object between recorded points.
    std::vector<TrailRenderer::Point> line(points.rbegin(), points.rend());
    Vector3 head = trail.transform().position();
    // `line` is reversed, so its front is the newest recorded point. Starting the clock from the
    // birth times gives ages even when no engine is running.
    float now = line.front().born;
    for (const auto& p : points) now = std::max(now, p.born);
    if (Engine::Exists()) now = std::max(now, Time::time());  // a resting trail still fades
    // The object's present position becomes the first point unless it is practically on the newest
    // one, which would add a segment without a direction.
    if (Vector3::Distance(head, line.front().position) > 1e-4f) line.insert(line.begin(), {head, now});
    if (line.size() < 2) return;
    float life = trail.time > 0 ? trail.time : 1;
    auto& out = r.trailVertices;
    Vector3 prevLeft, prevRight;
    Color prevColor;
    for (std::size_t i = 0; i < line.size(); ++i) {
        Vector3 p = line[i].position;
        // The direction at a point runs from one neighbour to the other, which smooths the bends:
        // point 1 uses line[2] - line[0]. At either end the point itself takes the place of the
        // missing neighbour.
        Vector3 along = line[std::min(i + 1, line.size() - 1)].position - line[i > 0 ? i - 1 : 0].position;
        // The cross product is square to both the trail and the line of sight, so the ribbon shows
        // its flat side to the camera. Where the trail runs straight at the eye it is near zero;
        // both edges then meet on the point.
        Vector3 side = Vector3::Cross(along, cameraPosition - p);
        side = side.sqrMagnitude() < 1e-12f ? Vector3::zero() : side.normalized();
        // Age as a share of the trail's life: a point born 0.5 s ago with life 2 gives 0.25, a
        // quarter of the way from the start to the end width and colour.
        float t = std::clamp((now - line[i].born) / life, 0.0f, 1.0f);
        float w = (trail.startWidth + (trail.endWidth - trail.startWidth) * t) * 0.5f;
        Color c = Color::LerpUnclamped(trail.startColor, trail.endColor, t);
        Vector3 left = p - side * w, right = p + side * w;
        if (i > 0) {
            // Two triangles join the previous pair of edge points to this one. They may wind
            // either way as the trail bends, so trails are drawn with culling off.
            out.push_back({prevLeft, Vector3::up(), prevColor, {}});
            out.push_back({prevRight, Vector3::up(), prevColor, {}});
            out.push_back({right, Vector3::up(), c, {}});
            out.push_back({prevLeft, Vector3::up(), prevColor, {}});
            out.push_back({right, Vector3::up(), c, {}});
            out.push_back({left, Vector3::up(), c, {}});
        }
        prevLeft = left;
        prevRight = right;
        prevColor = c;
    }
}

}  // namespace

void Renderer::RenderScene(const Camera* camera, int width, int height) {
    RenderSceneInto(camera, width, height, RenderEnvironment::Current().clearColor);
}

void Renderer::Clear(Color color, int width, int height) {
    // Without a camera PrepareScene resets the statistics and returns false, so the clear is all
    // that happens.
    RenderSceneInto(nullptr, width, height, color);
}

void Renderer::RenderSceneInto(const Camera* camera, int width, int height, Color clear) {
    [[maybe_unused]] DriverAllocations driverAllocations;
    width = std::max(width, 1);
    // The aspect ratio divides by the height, which may arrive as 0.
    height = std::max(height, 1);
    impl_->ClearTarget(clear, width, height);
    FrameView view;
    if (impl_->PrepareScene(camera, width, height, view, stats_)) {
        impl_->Draw(view, RenderEnvironment::Current(), stats_);
    }
}

void Renderer::Impl::ClearTarget(Color clear, int width, int height) {
    glViewport(0, 0, width, height);
    // glClear obeys the scissor box and the write masks. Left over from an earlier draw, they
    // would keep parts of the target or its depth from being cleared, so each is reset first.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool Renderer::Impl::PrepareScene(const Camera* camera, int width, int height, FrameView& view, Stats& stats,
                                  bool inBands) {
    Impl& r = *this;
    stats = {};
    // Off-screen pictures count as frames here too. The sweep comes before any group takes a mesh
    // or model pointer from the cache, so none gathered for this frame is held across it.
    if (++r.frames % 120 == 0) r.cache.Sweep();
    // On false the lists still hold the last frame, so the caller must not go on to Draw.
    if (!camera || !r.meshProgram.ok()) return false;

    const Transform& eye = camera->transform();
    view.cameraPosition = eye.position();
    view.cameraRotation = eye.rotation();
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    // The aspect is that of the whole picture, also when it is drawn in bands; RenderToBitmap puts
    // the band's own mapping in front of this matrix later.
    view.viewProjection =
        Matrix4::Perspective(camera->fieldOfView, aspect, camera->nearClipPlane, camera->farClipPlane) *
        Matrix4::View(view.cameraPosition, view.cameraRotation);

    r.bandView.on = inBands;
    if (inBands) {
        r.bandView.viewProjection = view.viewProjection;
        r.bandView.pictureRows = static_cast<float>(height);
        // Half the picture's height spans tan(fov / 2) units at depth 1: 600 rows at 90 degrees
        // give 300 / 1 = 300 rows per unit.
        r.bandView.rowsPerUnit =
            0.5f * static_cast<float>(height) / std::tan(camera->fieldOfView * 0.5f * Mathf::Deg2Rad);
    }
    r.BeginCollect();
    r.CollectMeshes();
    r.CollectModels();
    r.CollectSprites();
    r.CollectParticles(view);
    // Trails do not go through the groups. Their vertices are already in world space and wait in
    // one list that Draw sends after the batches.
    r.trailVertices.clear();
    for (TrailRenderer* trail : RenderWorld::trails()) BuildTrail(r, *trail, view.cameraPosition);
    r.Upload();
    return true;
}

void Renderer::Impl::BeginCollect() {
    materials.clear();
    groups.clear();
    groupIndex.clear();
    shadowGroup = -1;
    ground = cache.MeshFor(groundQuad);
    if (ground) {
        // Opened ahead of the others so that AddShadow has somewhere to write in the middle of
        // collecting. If nothing casts a shadow the group stays empty, and Upload leaves it out.
        GroupFor(ground, groundQuad->id, MaterialIndex(shadowMaterial), kShadows, 0);
        shadowGroup = static_cast<int>(groups.size()) - 1;
    }
}

void Renderer::Impl::AddShadow(const Matrix4& world, float radius) {
    if (shadowGroup < 0 || radius <= 0) return;
    Vector3 p = world.MultiplyPoint3x4(Vector3::zero());
    // Full strength with the object's origin at y 0, half at 4 and nothing from 8 upwards; below
    // ground it stays full.
    float fade = std::clamp(1 - p.y / 8, 0.0f, 1.0f);  // high flyers cast less
    if (fade <= 0) return;
    // The quad's side, a little wider than the object because the disc fades towards its rim:
    // radius 0.5 gives 1.6 units.
    float d = radius * 3.2f;
    // The blob lies at a fixed height just above the plane y = 0, whatever the height or tilt of
    // the object.
    Matrix4 m = Matrix4::Translate({p.x, 0.015f, p.z}) * Matrix4::Scale({d, 1, d});
    auto& list = groups[static_cast<std::size_t>(shadowGroup)].instances;
    list.emplace_back();
    SetInstance(list.back(), m, Color(0, 0, 0, 0.42f * fade));
}

void Renderer::Impl::CollectMeshes() {
    for (MeshRenderer* mr : RenderWorld::meshes()) {
        const GpuMesh* mesh = cache.MeshFor(mr->mesh);
        if (!mesh) continue;
        Material m = mr->material;
        Color tint = m.color;
        // The colour moves into the instance's tint and the material turns white, so a red and a
        // blue object with one mesh share a group and a draw call.
        m.color = Color::white();
        Group* g = GroupFor(mesh, mr->mesh->id, MaterialIndex(m), m.transparent ? kTransparent : kOpaque, 0);
        Matrix4 world = WorldMatrix(mr->transform());
        g->instances.emplace_back();
        SetInstance(g->instances.back(), world, tint);
        if (mr->castShadows) AddShadow(world, mesh->radius * ColumnScale(world));
    }
}

void Renderer::Impl::CollectModels() {
    partMatrices.clear();
    for (ModelRenderer* mr : RenderWorld::models()) {
        const GpuModel* gpuModel = cache.ModelFor(mr->model);
        if (!gpuModel) continue;
        const Model& model = *mr->model;
        Material m = mr->material;
        Color tint = m.color;
        m.color = Color::white();
        int pass = m.transparent ? kTransparent : kOpaque;
        Matrix4 world = WorldMatrix(mr->transform());
        Vector3 origin = world.MultiplyPoint3x4(Vector3::zero());
        // A pose whose size does not match the model, an empty one included, is ignored as a
        // whole, and the figure stands in its rest pose.
        bool posed = mr->pose.size() == model.parts.size();
        // Part i of this figure sits at base + i, and the model instance carries base so that the
        // shader can find the matrices.
        const std::size_t base = partMatrices.size();
        float radius = 0;
        for (std::size_t i = 0; i < model.parts.size(); ++i) {
            const ModelPart& part = model.parts[i];
            Vector3 position = part.position;
            Quaternion rotation = part.rotation;
            Vector3 scale = part.scale;
            if (posed) {
                const ModelRenderer::PartPose& p = mr->pose[i];
                position += p.offset;
                // The pose rotation acts inside the rest rotation, so it turns the part about its
                // own rested axes.
                rotation = rotation * p.rotation;
                scale = Vector3::Scale(scale, p.scale);
            }
            // Parents come first; a bad index falls back to the model root.
            const Matrix4& parent = part.parent >= 0 && static_cast<std::size_t>(part.parent) < i
                                        ? partMatrices[base + static_cast<std::size_t>(part.parent)]
                                        : world;
            // `parent` may refer to an element of this same vector, but the product is finished
            // before push_back can move anything. Parts without a mesh get a matrix as well, since
            // children and indices depend on it.
            partMatrices.push_back(parent * Matrix4::TRS(position, rotation, scale));
            if (mr->castShadows && gpuModel->partRadius[i] > 0) {
                const Matrix4& pm = partMatrices.back();
                Vector3 c = pm.MultiplyPoint3x4(Vector3::zero());
                float dx = c.x - origin.x, dz = c.z - origin.z;
                // A part adds half its distance from the figure's origin on the ground plus its
                // own scaled radius, and the largest sum wins: 1 unit out with radius 0.3 gives
                // 0.8.
                radius = std::max(
                    radius, std::sqrt(dx * dx + dz * dz) * 0.5f + gpuModel->partRadius[i] * ColumnScale(pm));
            }
        }
        // A model made of joints alone has no vertices and opens no group.
        if (gpuModel->vertexCount > 0) {
            Group* g = GroupFor(nullptr, reinterpret_cast<std::uintptr_t>(gpuModel), MaterialIndex(m), pass,
                                0, gpuModel);
            g->modelInstances.push_back({{tint.r, tint.g, tint.b, tint.a}, static_cast<float>(base)});
            // Pushed together with the instance, because SelectBand reads both lists with the same
            // index.
            if (bandView.on) g->rows.push_back(RowsOf(base, model.parts.size(), *gpuModel));
        }
        // A part posed far from the body can widen the blob to 4 units times the figure's scale
        // and no further.
        if (mr->castShadows) AddShadow(world, std::min(radius, 4 * ColumnScale(world)));
    }
}

void Renderer::Impl::CollectSprites() {
    if (!ground) return;
    for (SpriteRenderer* sr : RenderWorld::sprites()) {
        Material m;
        m.unlit = true;
        m.transparent = true;
        m.texture = sr->sprite;
        // The sorting order is part of the key, so sprites with the same picture but different
        // orders fall into separate groups that can be sorted.
        Group* g = GroupFor(ground, groundQuad->id, MaterialIndex(m), kSprites, sr->sortingOrder);
        // Read from the right: the unit quad is sized, lifted by 0.01 along the sprite's own up
        // axis, then placed in the world.
        Matrix4 world = WorldMatrix(sr->transform()) * Matrix4::Translate({0, 0.01f, 0}) *
                        Matrix4::Scale({sr->size.x, 1, sr->size.y});
        g->instances.emplace_back();
        SetInstance(g->instances.back(), world, sr->color);
    }
}

void Renderer::Impl::CollectParticles(const FrameView& view) {
    const GpuMesh* facing = cache.MeshFor(facingQuad);
    // One rotation serves all particles: the quads lie parallel to the picture plane and do not
    // each turn towards the eye.
    Matrix4 faceCamera = Matrix4::Rotate(view.cameraRotation);
    if (facing) {
        int material = MaterialIndex(particleMaterial);
        for (ParticleSystem* ps : RenderWorld::particles()) {
            if (ps->particles().empty()) continue;
            Group* g = GroupFor(facing, facingQuad->id, material, kParticles, 0);
            // Particles that follow the object hold positions relative to it. Only its position is
            // added, so its rotation and scale do not reach them.
            Vector3 offset = ps->worldSpace ? Vector3::zero() : ps->transform().position();
            for (const ParticleSystem::Particle& p : ps->particles()) {
                float s = ps->SizeOf(p);
                // With the default endSize of 0 a particle shrinks to nothing, and an empty quad
                // is not worth an instance.
                if (s <= 0) continue;
                Matrix4 m = Matrix4::Translate(p.position + offset) * faceCamera * Matrix4::Scale({s, s, s});
                g->instances.emplace_back();
                SetInstance(g->instances.back(), m, ps->ColorOf(p));
            }
        }
    }
}

// Every instance of the frame goes up in one buffer (two: meshes and models), in drawing order.
void Renderer::Impl::Upload() {
    order.clear();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].count() > 0) order.push_back(static_cast<int>(i));
    }
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const Group& ga = groups[static_cast<std::size_t>(a)];
        const Group& gb = groups[static_cast<std::size_t>(b)];
        if (ga.pass != gb.pass) return ga.pass < gb.pass;
        if (ga.sortKey != gb.sortKey) return ga.sortKey < gb.sortKey;
        // Opaque models of one material side by side, so one call draws them all; depth sorts
        // them out whatever the order. Blended ones keep the order they came in.
        if (ga.pass == kOpaque && ga.model && gb.model && ga.material != gb.material)
            return ga.material < gb.material;
        return a < b;
    });
    instanceData.clear();
    modelInstanceData.clear();
    for (int gi : order) {
        Group& g = groups[static_cast<std::size_t>(gi)];
        g.drawn = g.count();
        if (g.model) {
            // Offsets run on in bytes: after 3 model instances of 20 bytes the next group starts
            // at 60.
            g.offset = modelInstanceData.size() * sizeof(ModelInstance);
            modelInstanceData.insert(modelInstanceData.end(), g.modelInstances.begin(),
                                     g.modelInstances.end());
        } else {
            g.offset = instanceData.size() * sizeof(Instance);
            instanceData.insert(instanceData.end(), g.instances.begin(), g.instances.end());
        }
    }
    // The ribbons' corners need no placing, but the mesh program reads an instance all the same.
    // One with the identity matrix and a white tint goes at the end for them.
    identityOffset = instanceData.size() * sizeof(Instance);
    instanceData.emplace_back();
    SetInstance(instanceData.back(), Matrix4::identity(), Color::white());
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData.size() * sizeof(Instance)),
                 instanceData.data(), GL_STREAM_DRAW);
    drawModels = !modelInstanceData.empty() && modelProgram.ok();
    if (drawModels) {
        glBindBuffer(GL_ARRAY_BUFFER, modelInstanceBuffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(modelInstanceData.size() * sizeof(ModelInstance)),
                     modelInstanceData.data(), GL_STREAM_DRAW);
        // Four texels per matrix, rows of kMatrixTextureWidth texels.
        std::size_t texels = partMatrices.size() * 4;
        // Rounded up to whole rows: 300 matrices take 1200 texels, so 2 rows. The list is then
        // padded to 512 matrices, since glTexImage2D reads full rows and would otherwise run past
        // its end.
        auto rows = static_cast<GLsizei>((texels + kMatrixTextureWidth - 1) / kMatrixTextureWidth);
        partMatrices.resize(static_cast<std::size_t>(rows) * kMatrixTextureWidth / 4);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, matrixTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kMatrixTextureWidth, std::max(rows, 1), 0, GL_RGBA,
                     GL_FLOAT, partMatrices.data());
        glActiveTexture(GL_TEXTURE0);
    }
    static_assert(sizeof(Matrix4) == 16 * sizeof(float), "matrices are uploaded as they lie in memory");
    MakeBatches();
}

// Cuts `order` into runs that one call can draw. A plain mesh group is a batch by itself, while
// neighbouring model groups of equal pass and material merge: models with materials 1, 1, 2 give a
// batch of two and a batch of one. It must run again whenever offsets or drawn counts change,
// because the indirect commands hold copies of them.
void Renderer::Impl::MakeBatches() {
    batches.clear();
    indirectCommands.clear();
    for (std::size_t i = 0; i < order.size();) {
        const Group& g = groups[static_cast<std::size_t>(order[i])];
        Batch batch{i, i + 1, indirectCommands.size()};
        if (g.model) {
            while (batch.end < order.size()) {
                const Group& next = groups[static_cast<std::size_t>(order[batch.end])];
                if (!next.model || next.pass != g.pass || next.material != g.material) break;
                ++batch.end;
            }
            if (multiDraw) {
                for (std::size_t k = batch.begin; k < batch.end; ++k) {
                    const Group& m = groups[static_cast<std::size_t>(order[k])];
                    // baseInstance counts instances and not bytes: an offset of 60 with 20-byte
                    // records is 3.
                    indirectCommands.push_back({static_cast<GLuint>(m.model->vertexCount),
                                                static_cast<GLuint>(m.drawn), static_cast<GLuint>(m.model->first),
                                                static_cast<GLuint>(m.offset / sizeof(ModelInstance))});
                }
            }
        }
        batches.push_back(batch);
        i = batch.end;
    }
    if (!indirectCommands.empty() && drawModels) {
        glBindBuffer(GL_DRAW_INDIRECT_BUFFER, indirectBuffer);
        glBufferData(GL_DRAW_INDIRECT_BUFFER,
                     static_cast<GLsizeiptr>(indirectCommands.size() * sizeof(DrawCommand)),
                     indirectCommands.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    }
}

namespace {

// The longest of the three axis columns, compared as squares so that a single root is enough.
// Unlike ColumnScale it takes y in, as a part can reach up the picture too.
float LargestScale(const Matrix4& m) {
    float largest = 0;
    for (int c = 0; c < 3; ++c) {
        const float* col = m.m + 4 * c;
        largest = std::max(largest, col[0] * col[0] + col[1] * col[1] + col[2] * col[2]);
    }
    return std::sqrt(largest);
}

}  // namespace

// The rows a posed figure may cover: each part's mesh lies within its extent of the part's origin.
Group::Rows Renderer::Impl::RowsOf(std::size_t firstPart, std::size_t parts, const GpuModel& model) const {
    const Matrix4& vp = bandView.viewProjection;
    constexpr float kMargin = 2;  // rows, for smoothed edges
    // Starts inside out, low above high, so a figure without any part of some extent matches no
    // band.
    Group::Rows rows{std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
    for (std::size_t i = 0; i < parts && i < model.partExtent.size(); ++i) {
        if (model.partExtent[i] <= 0) continue;
        const Matrix4& pm = partMatrices[firstPart + i];
        const float x = pm.m[12], y = pm.m[13], z = pm.m[14];
        // Only clip y and w are needed to find a row, so the other two lines of the matrix product
        // are left out.
        const float clipY = vp.m[1] * x + vp.m[5] * y + vp.m[9] * z + vp.m[13];
        const float clipW = vp.m[3] * x + vp.m[7] * y + vp.m[11] * z + vp.m[15];
        // At or behind the eye a part may cover anything.
        if (clipW < 1e-3f) return {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max()};
        // Maps -1..1 to rows: 0 in a picture of 600 rows is row 300. With extent 1, scale 1, 300
        // rows per unit and depth 10, the reach is 30 plus the margin of 2, so the part may cover
        // rows 268 to 332.
        const float row = (clipY / clipW + 1) * 0.5f * bandView.pictureRows;
        const float reach = model.partExtent[i] * LargestScale(pm) * bandView.rowsPerUnit / clipW + kMargin;
        rows.low = std::min(rows.low, row - reach);
        rows.high = std::max(rows.high, row + reach);
    }
    return rows;
}

// Refills the model buffer with just the figures that may touch the band, then renews offsets,
// drawn counts and batches to match. Plain meshes are not filtered. Without bands no rows were
// noted, and the full set from Upload stays as it is.
void Renderer::Impl::SelectBand(int firstRow, int rows) {
    if (!bandView.on || !drawModels) return;
    const auto low = static_cast<float>(firstRow), high = static_cast<float>(firstRow + rows);
    modelInstanceData.clear();
    for (int gi : order) {
        Group& g = groups[static_cast<std::size_t>(gi)];
        if (!g.model) continue;
        g.offset = modelInstanceData.size() * sizeof(ModelInstance);
        for (std::size_t i = 0; i < g.modelInstances.size(); ++i) {
            // A figure across a border goes into both bands: one covering rows 60 to 70 is sent
            // for rows 0 to 64 and again for 64 to 128.
            if (g.rows[i].high >= low && g.rows[i].low <= high) modelInstanceData.push_back(g.modelInstances[i]);
        }
        // The offset was taken before the loop, so the difference is what this group added. It may
        // be 0, while count() still tells the whole frame's number.
        g.drawn = modelInstanceData.size() - g.offset / sizeof(ModelInstance);
    }
    glBindBuffer(GL_ARRAY_BUFFER, modelInstanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(modelInstanceData.size() * sizeof(ModelInstance)),
                 modelInstanceData.data(), GL_STREAM_DRAW);
    MakeBatches();
}

void Renderer::Impl::DrawGroup(const Group& g, Stats& stats) {
    auto count = static_cast<GLsizei>(g.count());
    glBindVertexArray(g.mesh->vao);
    // Groups of one mesh share its vertex array, so the instance attributes have to be pointed at
    // this group's part of the buffer before each draw.
    GpuCache::PointInstances(instanceBuffer, g.offset);
    glDrawElementsInstanced(GL_TRIANGLES, g.mesh->indexCount, GL_UNSIGNED_INT, nullptr, count);
    stats.instances += count;
    stats.triangles += g.mesh->indexCount / 3 * count;
    ++stats.drawCalls;
}

// Every model of the batch shares the vertex array and material: one multi-draw where the driver
// has it, else one instanced draw per model.
void Renderer::Impl::DrawModels(const Batch& batch, Stats& stats) {
    const Group& head = groups[static_cast<std::size_t>(order[batch.begin])];
    glBindVertexArray(head.model->vao);
    for (std::size_t k = batch.begin; k < batch.end; ++k) {
        const Group& g = groups[static_cast<std::size_t>(order[k])];
        // Counted for the whole frame, also when a band sends only some.
        auto count = static_cast<GLsizei>(g.count());
        stats.instances += count * g.model->partsWithMesh;
        stats.triangles += g.model->vertexCount / 3 * count;
        // With multi-draw the loop does nothing but count; the one call for the whole batch
        // follows after it.
        if (multiDraw) continue;
        ++stats.drawCalls;
        // Passed over only after the call was counted, so the statistics of a picture in bands do
        // not depend on which figures its first band shows.
        if (g.drawn == 0) continue;
        GpuCache::PointModelInstances(modelInstanceBuffer, g.offset);
        glDrawArraysInstanced(GL_TRIANGLES, g.model->first, g.model->vertexCount, static_cast<GLsizei>(g.drawn));
    }
    if (!multiDraw) return;
    // Offset 0 here, because the baseInstance in each command leads to that group's first
    // instance.
    GpuCache::PointModelInstances(modelInstanceBuffer, 0);
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, indirectBuffer);
    // The pointer argument is really a byte offset into the bound indirect buffer: commands 3
    // means 3 * 16 = 48. The last 0 says that the records follow one another without gaps.
    glMultiDrawArraysIndirect(GL_TRIANGLES, reinterpret_cast<const void*>(batch.commands * sizeof(DrawCommand)),
                              static_cast<GLsizei>(batch.end - batch.begin), 0);
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    ++stats.drawCalls;
}

void Renderer::Impl::Draw(const FrameView& view, const RenderEnvironment& env, Stats& stats) {
    // Uniform values stay with their program, so the frame's values are set once for each program
    // and not per batch.
    SetFrameUniforms(meshProgram.id(), view, env);
    if (drawModels) {
        SetFrameUniforms(modelProgram.id(), view, env);
        glUniform1i(glGetUniformLocation(modelProgram.id(), "uMatrices"), 1);
        // Bound again: an overlay drawn since (an earlier band) uses this unit for its pictures.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, matrixTexture);
    }
    glActiveTexture(GL_TEXTURE0);
    // A sampler object on the unit would override the texture's own filtering and wrapping.
    glBindSampler(0, 0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Colour is weighted by the source's alpha, while alpha itself adds up as coverage: 0.5 over
    // 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. RenderToBitmap relies on that when it turns the result
    // into straight alpha.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Neither -1 nor 0 matches a real pass or program, so the first batch sets both.
    int statePass = -1;
    GLuint program = 0;
    for (const Batch& batch : batches) {
        const Group& g = groups[static_cast<std::size_t>(order[batch.begin])];
        if (g.model && !drawModels) continue;
        if (g.pass != statePass) {
            statePass = g.pass;
            ApplyPassState(statePass);
        }
        GLuint wanted = g.model ? modelProgram.id() : meshProgram.id();
        if (wanted != program) {
            program = wanted;
            glUseProgram(program);
        }
        SetMaterialUniforms(*this, program, materials[static_cast<std::size_t>(g.material)]);
        if (g.model) {
            DrawModels(batch, stats);
        } else {
            DrawGroup(g, stats);
        }
    }
    // Trails are drawn with the mesh program, and the uniforms below need it in use. If the last
    // batch was a model, or there was no batch at all, another program or none is bound.
    if (program != meshProgram.id()) meshProgram.Use();
    if (!trailVertices.empty()) {
        // Ribbons need what particles need: blending, no depth writes and both sides visible.
        ApplyPassState(kParticles);
        SetMaterialUniforms(*this, meshProgram.id(), trailMaterial);
        glBindVertexArray(dynamicVao);
        glBindBuffer(GL_ARRAY_BUFFER, dynamicBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(trailVertices.size() * sizeof(MeshVertex)),
                     trailVertices.data(), GL_STREAM_DRAW);
        GpuCache::PointInstances(instanceBuffer, identityOffset);
        glDrawArraysInstanced(GL_TRIANGLES, 0, static_cast<GLsizei>(trailVertices.size()), 1);
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(trailVertices.size() / 3);
    }
    // Puts blending, offset and depth writing back to their plain state for whatever draws next.
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

namespace {

constexpr std::size_t kOverlayUnits = 8;  // matches the overlay shader's picture array

}  // namespace

void Renderer::RenderOverlay(const DrawList2D& list, int width, int height) {
    [[maybe_unused]] DriverAllocations driverAllocations;
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Adds to the figures of the scene drawn before it, as only PrepareScene resets the
    // statistics.
    if (impl_->PrepareOverlay(list)) impl_->DrawOverlay(width, 0, height, &stats_);
}

// The list's triangles go up once, grouped into draws; DrawOverlay draws them.
bool Renderer::Impl::PrepareOverlay(const DrawList2D& list) {
    Impl& r = *this;
    r.overlayVertices.clear();
    r.overlaySlots.clear();
    r.overlayDraws.clear();
    if (list.runs().empty() || !r.overlayProgram.ok()) return false;
    glActiveTexture(GL_TEXTURE0);
    for (const auto& run : list.runs()) {
        // Whole triangles only: a run of 8 vertices gives 6 and its last 2 are dropped.
        const auto count = static_cast<GLsizei>(run.vertices.size() - run.vertices.size() % 3);
        if (count == 0) continue;
        const GLuint texture = r.cache.TextureFor(run.texture);
        // Painting order is kept: a run joins the draw before it, whose triangles come first.
        Impl::OverlayDraw* draw = r.overlayDraws.empty() ? nullptr : &r.overlayDraws.back();
        std::size_t slot = 0;
        // A run can join the last draw only when the clip is equal. A picture already listed keeps
        // its slot and a new one takes the next, so runs with pictures A, B, A make one draw with
        // slots 0, 1, 0. When all units are taken, a new picture starts another draw.
        if (draw && draw->clip == run.clip) {
            auto found = std::find(draw->textures.begin(), draw->textures.end(), texture);
            // When the picture is not found, this distance equals textures.size(), which is the
            // slot it gets when it is appended below.
            slot = static_cast<std::size_t>(found - draw->textures.begin());
            if (found == draw->textures.end() && draw->textures.size() == kOverlayUnits) draw = nullptr;
        } else {
            draw = nullptr;
        }
        if (!draw) {
            r.overlayDraws.push_back({run.clip, static_cast<GLint>(r.overlayVertices.size()), 0, {}});
            draw = &r.overlayDraws.back();
            slot = 0;
        }
        if (slot == draw->textures.size()) draw->textures.push_back(texture);
        r.overlayVertices.insert(r.overlayVertices.end(), run.vertices.begin(), run.vertices.begin() + count);
        r.overlaySlots.insert(r.overlaySlots.end(), static_cast<std::size_t>(count), static_cast<float>(slot));
        draw->count += count;
    }
    if (r.overlayVertices.empty()) return false;
    glBindBuffer(GL_ARRAY_BUFFER, r.overlayBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(r.overlayVertices.size() * sizeof(Vertex2D)),
                 r.overlayVertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, r.overlaySlotBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(r.overlaySlots.size() * sizeof(float)),
                 r.overlaySlots.data(), GL_STREAM_DRAW);
    return true;
}

// Rows firstRow .. firstRow + rows of the frame into a viewport `rows` high.
void Renderer::Impl::DrawOverlay(int width, int firstRow, int rows, Stats* stats) {
    Impl& r = *this;
    glViewport(0, 0, width, rows);
    // The overlay is painted in list order over the scene, so depth is neither tested nor written.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    r.overlayProgram.Use();
    // The projection covers just this band's rows: in a band starting at row 64, a vertex at row
    // 70 lands on row 6 of the viewport.
    Matrix4 projection = Matrix4::Ortho(0, static_cast<float>(width), static_cast<float>(firstRow),
                                        static_cast<float>(firstRow + rows), -1, 1);
    glUniformMatrix4fv(r.overlayProgram.Location("uProjection"), 1, GL_FALSE, projection.m);
    for (std::size_t unit = 0; unit < kOverlayUnits; ++unit) {
        const std::string name = "uTextures[" + std::to_string(unit) + "]";
        glUniform1i(r.overlayProgram.Location(name.c_str()), static_cast<GLint>(unit));
        glBindSampler(static_cast<GLuint>(unit), r.overlaySampler);
    }
    glBindVertexArray(r.overlayVao);
    for (const Impl::OverlayDraw& draw : r.overlayDraws) {
        // A negative width or height stands for no clipping; a width of 0 is a real clip that
        // hides the draw.
        if (draw.clip.width >= 0 && draw.clip.height >= 0) {
            glEnable(GL_SCISSOR_TEST);
            // Rounded outwards so that partly covered pixels stay: x 10.4 with width 5.2 runs from
            // 10 to 16, 6 pixels.
            auto x0 = static_cast<GLint>(std::floor(draw.clip.x));
            auto y0 = static_cast<GLint>(std::floor(draw.clip.y));
            auto x1 = static_cast<GLint>(std::ceil(draw.clip.x + draw.clip.width));
            auto y1 = static_cast<GLint>(std::ceil(draw.clip.y + draw.clip.height));
            // The scissor box counts from the bottom of the target, so the band's first row is
            // taken off. OpenGL accepts a negative corner but not a negative size.
            glScissor(x0, y0 - firstRow, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        for (std::size_t unit = 0; unit < draw.textures.size(); ++unit) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            // Unit n holds picture n, in line with the slot numbers PrepareOverlay wrote beside
            // the vertices.
            glBindTexture(GL_TEXTURE_2D, draw.textures[unit]);
        }
        glDrawArrays(GL_TRIANGLES, draw.first, draw.count);
        if (stats) {
            ++stats->drawCalls;
            stats->triangles += draw.count / 3;
        }
    }
    // Samplers belong to the units and not to the program. Left in place, they would clamp
    // textures drawn later through the same units.
    for (std::size_t unit = 0; unit < kOverlayUnits; ++unit) glBindSampler(static_cast<GLuint>(unit), 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

namespace {

// Off-screen frames are drawn in bands of whole rows holding at most this many pixels, so the
// multisampled target and the driver's per-frame triangle bins stay the size of a band, not of
// the picture. A band is never less than kMinBandRows rows: every band goes over the scene's
// meshes again (figures only where they show), and a software driver bins in tiles of 64 rows.
constexpr int kBandPixels = 32768;
constexpr int kMinBandRows = 64;

// Maps clip space so rows firstRow .. firstRow + rows of a frame `height` rows high fill the
// viewport: y' = y * height / rows + (height - 2 firstRow - rows) / rows * w.
Matrix4 BandProjection(int height, int firstRow, int rows) {
    Matrix4 band;
    const auto h = static_cast<float>(height), n = static_cast<float>(rows);
    // Of 200 rows, the band of 64 from row 64 gets scale 3.125 and shift (200 - 128 - 64) / 64 =
    // 0.125. Row 64 lies at y -0.36, and -0.36 * 3.125 + 0.125 = -1, the band's lower edge.
    band.m[5] = h / n;
    band.m[13] = (h - 2 * static_cast<float>(firstRow) - n) / n;
    return band;
}

}  // namespace

// Width 256 gives 32768 / 256 = 128 rows; width 1024 would give 32 and is raised to 64. A picture
// 40 rows high is one band of 40. The result is at least 1, so the loop in RenderToBitmap moves
// on.
int Renderer::BandRows(int width, int height) {
    const int rows = std::max(kMinBandRows, kBandPixels / std::max(width, 1));
    return std::clamp(rows, 1, std::max(height, 1));
}

// Draws the picture in bands into a small target and reads each one into its place in the bitmap.
// Collecting and uploading are done once; the projection, the choice of figures and the draw calls
// repeat per band. If no target can be made, an empty bitmap comes back.
Bitmap Renderer::RenderToBitmap(const Camera* camera, int width, int height, const DrawList2D* overlay,
                                Color clear, bool useEnvironmentClear) {
    [[maybe_unused]] DriverAllocations driverAllocations;
    Impl& r = *impl_;
    width = std::clamp(width, 1, 8192);
    height = std::clamp(height, 1, 8192);
    GLint callerTarget = 0;  // a portrait taken while the caller draws into its own target
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &callerTarget);
    const int bandRows = BandRows(width, height);
    if (!r.MakeTarget(width, bandRows)) {
        // MakeTarget binds framebuffers of its own while it tries, so the caller's is put back on
        // this way out as well.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(callerTarget));
        return Bitmap();
    }
    const auto& t = r.target;
    const Color background = useEnvironmentClear ? RenderEnvironment::Current().clearColor : clear;
    FrameView view;
    // When one band holds the whole picture, no rows are noted for the figures and SelectBand
    // returns at once.
    const bool scene = r.PrepareScene(camera, width, height, view, stats_, bandRows < height);
    // The overlay has buffers of its own, so both uploads stay valid through all the bands.
    const bool drawOverlay = overlay && r.PrepareOverlay(*overlay);
    // Kept aside because view.viewProjection is overwritten for each band; multiplying onto that
    // would pile up the mappings.
    const Matrix4 viewProjection = view.viewProjection;
    Bitmap result(width, height);
    for (int firstRow = 0; firstRow < height; firstRow += bandRows) {
        // The last band may be shorter: 200 rows in bands of 64 end with one of 8, which fills
        // only the lower part of the target.
        const int rows = std::min(bandRows, height - firstRow);
        // Counted once: every band draws the same calls.
        Stats* stats = firstRow == 0 ? &stats_ : nullptr;
        Stats ignored;
        glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo ? t.msFbo : t.fbo);
        r.ClearTarget(background, width, rows);
        if (scene) {
            r.SelectBand(firstRow, rows);
            view.viewProjection = BandProjection(height, firstRow, rows) * viewProjection;
            r.Draw(view, RenderEnvironment::Current(), stats ? *stats : ignored);
        }
        if (drawOverlay) r.DrawOverlay(width, firstRow, rows, stats);
        // glReadPixels cannot read a multisampled framebuffer, so the blit first merges the
        // samples into the plain one. Source and destination must have the same size for that.
        if (t.msFbo) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo);
            glBlitFramebuffer(0, 0, width, rows, 0, 0, width, rows, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Each band lands behind the ones before it: row 64 of a picture 256 wide starts at byte
        // 64 * 256 * 4 = 65536.
        glReadPixels(0, 0, width, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                     result.rgba.data() + static_cast<std::size_t>(firstRow) * static_cast<std::size_t>(width) * 4);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(callerTarget));
    // Blending over a clear target leaves partly covered pixels premultiplied; bitmaps hold straight alpha.
    for (std::size_t i = 0; i + 3 < result.rgba.size(); i += 4) {
        std::uint8_t a = result.rgba[i + 3];
        // Alpha 0 has no colour to recover and would divide by zero; at 255 both forms are the
        // same.
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c) {
            // White at half cover is stored as 128 with alpha 128 and becomes 128 * 255 / 128 =
            // 255. A colour above its alpha would overflow the byte, as 130 over 128 gives 258, so
            // the result is capped.
            result.rgba[i + c] = static_cast<std::uint8_t>(std::min(255, result.rgba[i + c] * 255 / a));
        }
    }
    result.version = 1;
    return result;
}

// A multisampled target of width x height where the driver has one, resolved into a plain one.
bool Renderer::Impl::MakeTarget(int width, int height) {
    auto& t = target;
    // One target serves all the bands of a picture and later pictures with the same band size,
    // since a shorter last band uses just a part of it.
    if (t.width == width && t.height == height && t.fbo) return true;
    DestroyTarget();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    t.width = width;
    t.height = height;
    t.samples = std::min(4, static_cast<int>(maxSamples));
    // Makes a framebuffer with a colour buffer and, if asked, a depth buffer; 0 samples means
    // plain storage. The names are filled in even when the framebuffer turns out incomplete, so
    // the caller can delete them.
    auto makeBuffers = [&](GLuint& fbo, GLuint& color, GLuint* depth, int samples) {
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        if (depth) {
            glGenRenderbuffers(1, depth);
            glBindRenderbuffer(GL_RENDERBUFFER, *depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, *depth);
        }
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    // With a multisampled target the plain one only receives the resolved colour: no depth.
    bool ok = t.samples > 1 && makeBuffers(t.msFbo, t.msColor, &t.msDepth, t.samples);
    if (!ok) {
        glDeleteFramebuffers(1, &t.msFbo);
        glDeleteRenderbuffers(1, &t.msColor);
        glDeleteRenderbuffers(1, &t.msDepth);
        // With these at 0 the plain framebuffer below gets the depth buffer, and RenderToBitmap
        // draws into it directly and skips the blit.
        t.msFbo = t.msColor = t.msDepth = 0;
    }
    ok = makeBuffers(t.fbo, t.color, t.msFbo ? nullptr : &t.depth, 0);
    if (!ok) {
        Log::Error("off-screen render target cannot be made");
        // This also forgets the size, so the next call tries again and does not take the failed
        // target for a ready one.
        DestroyTarget();
    }
    return ok;
}

bool Renderer::multiDraws() const {
    return impl_->multiDraw;
}

Renderer::CacheSizes Renderer::cacheSizes() const {
    return {impl_->cache.meshCount(), impl_->cache.modelCount(), impl_->cache.textureCount()};
}

int Renderer::TakeErrors() {
    int count = 0;
    // OpenGL can hold several error flags at once, so they are read until none is left. The limit
    // of 32 ends the loop should the driver go on reporting, as it may without a working context.
    for (GLenum e = glGetError(); e != GL_NO_ERROR && count < 32; e = glGetError()) {
        Log::Error("OpenGL error " + std::to_string(e));
        ++count;
    }
    return count;
}

void Renderer::Finish() {
    // Blocks until the driver has carried out the calls made so far.
    glFinish();
}

Bitmap Renderer::ReadBackBuffer(int width, int height) const {
    [[maybe_unused]] DriverAllocations driverAllocations;
    width = std::clamp(width, 1, 8192);
    height = std::clamp(height, 1, 8192);
    Bitmap result(width, height);
    // Framebuffer 0 is the window's own and stays bound for reading afterwards. Read before the
    // buffers are swapped, as the back buffer's content is undefined after that. Alpha is returned
    // as stored, without the conversion RenderToBitmap makes.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, result.rgba.data());
    return result;
}

}  // namespace sf

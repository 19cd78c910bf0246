#pragma once

#include <cstddef>
#include <memory>

#include "platform/render/Bitmap.h"
#include "platform/render/DrawList2D.h"

namespace sf {

class Camera;
class GraphicsContext;

// Draws the frame with OpenGL: every active MeshRenderer, ModelRenderer (instanced per mesh and
// material), SpriteRenderer, ParticleSystem and TrailRenderer as seen by a camera, then a DrawList2D
// over it. Holds the GPU copies of meshes and bitmaps. Needs the context current; one per context.
class Renderer {
public:
    struct Stats {
        int drawCalls = 0;
        int instances = 0;  // mesh instances drawn (model parts count one each)
        int triangles = 0;
    };

    explicit Renderer(GraphicsContext& context);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer of the live context, or nullptr when the game runs headless.
    static Renderer* Current();

    // Clears with the environment's sky colour and draws the 3-D scene from `camera` into the
    // window's back buffer (or the bound target), viewport width x height. A null camera only clears.
    void RenderScene(const Camera* camera, int width, int height);
    // Fills the frame with one colour: no shader, so nothing for the driver to compile first.
    void Clear(Color color, int width, int height);
    void RenderOverlay(const DrawList2D& list, int width, int height);

    // Renders into an off-screen target of the given size and reads it back (portraits, screenshots).
    // `overlay` may be null. The camera's aspect follows width / height for this render. Large
    // pictures are drawn band by band (BandRows rows each) through a target one band high.
    Bitmap RenderToBitmap(const Camera* camera, int width, int height, const DrawList2D* overlay,
                          Color clear = Color::clear(), bool useEnvironmentClear = true);
    // Rows per band of an off-screen picture of width x height: the whole height when it is small.
    static int BandRows(int width, int height);
    // The back buffer as it stands.
    Bitmap ReadBackBuffer(int width, int height) const;

    // Waits until the GPU has finished the frame (benchmarks, timing).
    void Finish();
    // OpenGL errors raised since the last call, each also logged; 0 when all went well.
    int TakeErrors();

    // GPU copies held now; they are freed some frames after their shared object goes.
    struct CacheSizes {
        std::size_t meshes = 0, models = 0, textures = 0;
    };
    CacheSizes cacheSizes() const;
    // True when the driver draws all opaque models of one material in a single call (OpenGL 4.3);
    // otherwise each model is a call of its own.
    bool multiDraws() const;

    // Counted since the last RenderScene began.
    const Stats& stats() const { return stats_; }

    struct Impl;

private:
    void RenderSceneInto(const Camera* camera, int width, int height, Color clear);

    std::unique_ptr<Impl> impl_;
    Stats stats_;
};

}  // namespace sf

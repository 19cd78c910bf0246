/*
 * Makes the pictures for soldier kinds and rarities as bitmaps. RenderPortraits takes each kind in
 * turn: it falls back to a plain square, reads a stored portrait by its key, or stages the figure
 * in the active scene, fits a camera around its bounding sphere, renders it and removes both
 * objects again. PortraitKey must cover whatever changes those pixels, or the cache would return
 * an outdated picture. The rarity frames need neither scene nor renderer; they are computed pixel
 * by pixel from a distance function.
 */
#include "presentation/Pictures.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/math/Matrix4.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/PictureCache.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/Renderer.h"
#include "scenes/SoldierLooks.h"

namespace sf {

namespace {

// Bumped whenever the way a portrait is rendered changes (its camera, light or shader).
constexpr std::uint32_t kPortraitVersion = 1;

// Everything the portrait's pixels depend on: the figure, its colour, the size, the light and
// the driver.
std::uint64_t PortraitKey(const Model& model, Color side, int size, const std::string& driver) {
    CacheKey key;
    key.Value(kPortraitVersion);
    key.Value(size);
    key.Value(side);
    key.Text(driver);
    const RenderEnvironment& env = RenderEnvironment::Current();
    for (const Color& c : {env.ambient, env.lightColor}) key.Value(c);
    key.Value(env.lightDirection);
    // Counts go in ahead of the data they describe, and a part without a mesh still adds its flag,
    // so two models do not look alike merely because the boundaries between parts fall
    // differently.
    key.Value(model.parts.size());
    for (const ModelPart& part : model.parts) {
        key.Value(part.parent);
        key.Value(part.position);
        key.Value(part.rotation);
        key.Value(part.scale);
        key.Value(part.tinted);
        key.Value(part.mesh != nullptr);
        if (!part.mesh) continue;
        key.Value(part.mesh->vertices.size());
        key.Bytes(part.mesh->vertices.data(), part.mesh->vertices.size() * sizeof(MeshVertex));
        key.Value(part.mesh->indices.size());
        key.Bytes(part.mesh->indices.data(), part.mesh->indices.size() * sizeof(std::uint32_t));
    }
    return key.value();
}

// Far below the field, so nothing of the battle shares the portrait camera's few units of depth.
const Vector3 kStage{0, -1000, 0};
constexpr float kPortraitFov = 30;

struct Sphere {
    Vector3 center;
    float radius = 0;
};

// A sphere around the rest pose: centred on its box, through its farthest vertex.
Sphere Bounds(const Model& model) {
    std::vector<Matrix4> world(model.parts.size());
    std::vector<Vector3> points;
    for (size_t i = 0; i < model.parts.size(); ++i) {
        const ModelPart& part = model.parts[i];
        const Matrix4 local = Matrix4::TRS(part.position, part.rotation, part.scale);
        // A parent has to stand before its children in parts, since its world matrix is read here;
        // a negative parent marks a root.
        world[i] = part.parent >= 0 ? world[static_cast<size_t>(part.parent)] * local : local;
        if (!part.mesh) continue;
        for (const MeshVertex& v : part.mesh->vertices)
            points.push_back(world[i].MultiplyPoint3x4(v.position));
    }
    // Without vertices, a sphere of radius 0.5 still gives the camera a usable distance.
    if (points.empty()) return {Vector3(0, 0.5f, 0), 0.5f};
    Vector3 low = points[0];
    Vector3 high = points[0];
    for (const Vector3& p : points) {
        low = Vector3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Vector3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    // The radius starts at 0.05 so that a figure shrunk to a single point does not put the camera
    // on top of it.
    Sphere sphere{(low + high) * 0.5f, 0.05f};
    for (const Vector3& p : points) sphere.radius = std::max(sphere.radius, (p - sphere.center).magnitude());
    return sphere;
}

std::shared_ptr<const Bitmap> Placeholder(Color color, int size) {
    return std::make_shared<const Bitmap>(size, size, color);
}

std::shared_ptr<const Bitmap> Portrait(const std::shared_ptr<const Model>& model, Color side,
                                       Renderer& renderer, Scene& scene, int size) {
    GameObject* stage = scene.CreateGameObject("PortraitStage");
    stage->transform().localPosition = kStage;
    auto* figure = stage->AddComponent<ModelRenderer>();
    figure->model = model;
    figure->material.color = side;
    figure->castShadows = false;

    // The camera stays inactive so it never becomes the game's main camera.
    GameObject* eye = scene.CreateGameObject("PortraitCamera");
    eye->SetActive(false);
    auto* camera = eye->AddComponent<Camera>();
    const Sphere bounds = Bounds(*model);
    // Sine, not tangent, because the edge of the view has to touch the sphere's side. With radius
    // 1 and a half angle of 15 degrees this is 1 / 0.2588 * 1.02 = 3.94; the planes below then lie
    // at 2.44 and 5.94, around the sphere's 2.94 to 4.94.
    const float distance = bounds.radius / std::sin(kPortraitFov * 0.5f * 3.14159265f / 180) * 1.02f;
    // Three-quarter view: from the front right and a little above.
    const Vector3 toEye = Quaternion::Euler(-18, 35, 0) * Vector3::forward();
    camera->fieldOfView = kPortraitFov;
    camera->nearClipPlane = std::max(0.05f, distance - bounds.radius * 1.5f);
    camera->farClipPlane = distance + bounds.radius * 2;
    const Vector3 center = kStage + bounds.center;
    eye->transform().localPosition = center + toEye * distance;
    eye->transform().localRotation = Quaternion::LookRotation(toEye * -1.0f);

    auto picture = std::make_shared<Bitmap>(
        renderer.RenderToBitmap(camera, size, size, nullptr, Color::clear(), /*useEnvironmentClear=*/false));
    // The next kind is staged at the same spot, so this figure is hidden at once, without relying
    // on when Destroy removes it.
    stage->SetActive(false);
    Destroy(*stage);
    Destroy(*eye);
    return picture;
}

// Signed distance from a pixel centre to a rounded square centred in the bitmap.
float RoundedSquare(float x, float y, float size, float inset, float radius) {
    // Half the side of the inner square whose corners are the centres of the arcs. At size 256,
    // inset 5.12 and radius 35.84 it is 87.04, and the bitmap's centre gets -87.04 - 35.84 =
    // -122.88: negative inside, 0 on the edge, positive outside.
    const float half = size * 0.5f - inset - radius;
    const float qx = std::fabs(x - size * 0.5f) - half;
    const float qy = std::fabs(y - size * 0.5f) - half;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

Bitmap RarityFrame(int size, Color color, bool goldTrim) {
    Bitmap frame(size, size);
    const float s = static_cast<float>(size);
    const float inset = s * 0.02f;
    const float radius = s * 0.14f;
    const float border = s * 0.075f;
    const Color gold = Color::FromBytes(255, 214, 90);
    const Color goldDark = Color::FromBytes(176, 124, 24);
    auto distance = [&](float x, float y) { return RoundedSquare(x, y, s, inset, radius); };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            const float d = distance(px, py);
            // Coverage with a one-pixel soft step at both edges. At size 256 the border is 19.2: d
            // = 0 and d = -19.2 each give 0.5, d = -10 gives 1, and d = 0.5 or more gives 0.
            const float ring = std::clamp(0.5f - d, 0.0f, 1.0f) * std::clamp(0.5f + d + border, 0.0f, 1.0f);
            if (ring <= 0) {
                // A faint shadow just inside the frame gives it depth.
                const float shade = std::clamp(1 + (d + border) / (s * 0.03f), 0.0f, 1.0f);
                // The test on d is needed because shade also clamps to 1 outside the square, where
                // the corners would otherwise darken.
                if (d < -border && shade > 0) frame.SetPixel(x, y, Color(0, 0, 0, 0.3f * shade));
                continue;
            }
            // Across the ring: 0 at the outer edge, 1 at the inner; the outer half slopes outwards.
            const float across = std::clamp(-d / border, 0.0f, 1.0f);
            // One-pixel differences of the distance give the outward direction; the floor on
            // length avoids a division by zero.
            float nx = distance(px + 1, py) - d;
            float ny = distance(px, py + 1) - d;
            const float length = std::max(1e-4f, std::hypot(nx, ny));
            nx /= length;
            ny /= length;
            // Light comes from -x and +y. The sign flips at the middle of the ring, so the two
            // slopes of the bevel are lit oppositely.
            const float facing = (nx * -0.7071f + ny * 0.7071f) * (across < 0.5f ? 1.0f : -1.0f);
            // The sine is 0 at both edges and on the ridge and peaks at across 0.25 and 0.75,
            // which keeps light between 0.55 and 1.45 here.
            float light = 1 + 0.45f * facing * std::sin(3.14159265f * std::fmod(across * 2, 1.0f));
            if (across < 0.06f || across > 0.94f) light *= 0.55f;
            Color c = color * light;
            // Covers across from 0.38 to 0.62, about 4.6 pixels at size 256, and replaces the
            // shaded colour.
            if (goldTrim && std::fabs(across - 0.5f) < 0.12f) {
                c = Color::Lerp(goldDark, gold, 0.5f + 0.5f * facing);
            }
            c.r = std::clamp(c.r, 0.0f, 1.0f);
            c.g = std::clamp(c.g, 0.0f, 1.0f);
            c.b = std::clamp(c.b, 0.0f, 1.0f);
            c.a = ring;
            frame.SetPixel(x, y, c);
        }
    }
    return frame;
}

}  // namespace

// Each path through the loop adds exactly one picture, so an index in the result is the kind.
std::vector<std::shared_ptr<const Bitmap>> RenderPortraits(const SoldierLooks& looks, Renderer* renderer,
                                                           int size, PictureCache* cache) {
    std::vector<std::shared_ptr<const Bitmap>> portraits;
    size = std::max(size, 1);
    Scene* scene = renderer != nullptr && Engine::Exists() ? &Engine::Current().activeScene() : nullptr;
    const std::string driver = scene && cache ? PictureCache::DriverName() : std::string();
    for (size_t kind = 0; kind < looks.kinds(); ++kind) {
        const std::shared_ptr<const Model>& model = looks.model(kind);
        if (scene == nullptr || !model) {
            portraits.push_back(Placeholder(looks.MainColor(kind), size));
            continue;
        }
        const std::uint64_t key = cache ? PortraitKey(*model, looks.SideColor(0), size, driver) : 0;
        // A null result counts as a miss: the portrait is then rendered and handed to the cache.
        if (std::shared_ptr<const Bitmap> kept = cache ? cache->Load(key) : nullptr) {
            portraits.push_back(std::move(kept));
            continue;
        }
        portraits.push_back(Portrait(model, looks.SideColor(0), *renderer, *scene, size));
        if (cache) cache->Store(key, *portraits.back());
    }
    return portraits;
}

std::vector<std::shared_ptr<const Bitmap>> MakeRarityFrames(int size) {
    // ColorSoldier order.
    const Color colors[] = {Color::FromBytes(64, 174, 74), Color::FromBytes(58, 123, 214),
                            Color::FromBytes(156, 80, 214), Color::FromBytes(240, 184, 42)};
    std::vector<std::shared_ptr<const Bitmap>> frames;
    size = std::max(size, 8);
    // The trim follows index 3, so reordering colors would move it to another rarity.
    for (size_t rarity = 0; rarity < std::size(colors); ++rarity) {
        frames.push_back(std::make_shared<const Bitmap>(RarityFrame(size, colors[rarity], rarity == 3)));
    }
    return frames;
}

}  // namespace sf

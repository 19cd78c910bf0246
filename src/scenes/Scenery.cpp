/*
 * Generates a scenery's meshes in code and places them as objects under one root. Build makes the
 * ground, then goes through the prop kinds: each gets one mesh, a list of places from PropPlaces,
 * and a random turn and size per object. All random draws come from generators seeded by the look,
 * so a scenery is the same on every run. Changing the number or order of the draws changes how
 * existing sceneries look.
 */
#include "scenes/Scenery.h"

#include <cmath>
#include <string>

#include "platform/core/Random.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/math/Matrix4.h"
#include "platform/math/Quaternion.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace sf {

namespace {

constexpr float kPatchSize = 1.5f;  // spacing of the colour samples over the ground
constexpr float kBorderSize = 140;  // the land beyond, out to the fog
constexpr float kPropReach = 24;    // props stand up to this far beyond the play area

// Scale is applied first, then rotation, then the move, so a part is shaped around its own origin
// before it is put in place.
Matrix4 At(Vector3 position, Vector3 euler = {}, Vector3 scale = {1, 1, 1}) {
    return Matrix4::TRS(position, Quaternion::Euler(euler), scale);
}

const Color kLeaf{0.25f, 0.52f, 0.2f, 1};
const Color kLeafDark{0.16f, 0.4f, 0.18f, 1};
const Color kBark{0.42f, 0.28f, 0.16f, 1};
const Color kRock{0.52f, 0.5f, 0.48f, 1};
const Color kSnow{0.95f, 0.97f, 1, 1};
const Color kCactus{0.3f, 0.56f, 0.3f, 1};
const Color kCloth{0.86f, 0.8f, 0.66f, 1};
const Color kDry{0.55f, 0.5f, 0.28f, 1};

// Shapes stand on the local origin with y up, so a prop placed at height 0 rests on the ground and
// stays there when scaled.
void PropMesh(MeshBuilder& b, PropKind kind) {
    switch (kind) {
        case PropKind::Tree:
            b.Cylinder(0.18f, 0.14f, 1.2f, 6, kBark);
            b.Sphere(1.0f, 3, 7, kLeaf, At({0, 1.9f, 0}));
            b.Sphere(0.7f, 3, 6, kLeafDark, At({0.45f, 1.5f, 0.2f}));
            break;
        case PropKind::Pine:
        case PropKind::SnowPine:
            b.Cylinder(0.14f, 0.12f, 0.8f, 6, kBark);
            // A top radius of 0 makes a cone; the three cones overlap and narrow towards the tip.
            b.Cylinder(1.1f, 0, 1.6f, 7, kLeafDark, At({0, 0.6f, 0}));
            b.Cylinder(0.85f, 0, 1.4f, 7, kLeafDark, At({0, 1.4f, 0}));
            b.Cylinder(0.6f, 0, 1.2f, 7, kLeafDark, At({0, 2.1f, 0}));
            if (kind == PropKind::SnowPine) {
                // The lower rims of the snow are wider than the green cones at that height,
                // otherwise the snow would be hidden inside them.
                b.Cylinder(0.45f, 0, 0.6f, 7, kSnow, At({0, 2.75f, 0}));
                b.Cylinder(0.9f, 0.55f, 0.3f, 7, kSnow, At({0, 1.45f, 0}));
                b.Cylinder(1.15f, 0.75f, 0.3f, 7, kSnow, At({0, 0.62f, 0}));
            }
            break;
        case PropKind::Rock:
            b.Sphere(0.8f, 2, 5, kRock, At({0, 0.2f, 0}, {0, 0, 0}, {1.2f, 0.7f, 1}));
            b.Sphere(0.45f, 2, 5, kRock, At({0.7f, 0.1f, 0.3f}, {0, 30, 0}));
            break;
        case PropKind::Cactus:
            b.Cylinder(0.22f, 0.2f, 2.2f, 6, kCactus);
            // Turning by -90 around z lays the arm along +x from 0.2 to 1.0, and the next piece
            // rises near its end at 0.92. The other pair mirrors this towards -x.
            b.Cylinder(0.13f, 0.12f, 0.8f, 6, kCactus, At({0.2f, 0.9f, 0}, {0, 0, -90}));
            b.Cylinder(0.12f, 0.11f, 0.7f, 6, kCactus, At({0.92f, 0.9f, 0}));
            b.Cylinder(0.12f, 0.11f, 0.6f, 6, kCactus, At({-0.15f, 1.3f, 0}, {0, 0, 90}));
            b.Cylinder(0.11f, 0.1f, 0.5f, 6, kCactus, At({-0.72f, 1.3f, 0}));
            break;
        case PropKind::Bush:
            b.Sphere(0.55f, 2, 6, kLeaf, At({0, 0.3f, 0}, {}, {1.3f, 0.8f, 1}));
            b.Sphere(0.4f, 2, 6, kLeafDark, At({0.5f, 0.25f, 0.2f}));
            break;
        case PropKind::Fence:
            for (int i = 0; i < 4; ++i)
                b.Box({0.12f, 1, 0.12f}, kBark, At({-1.5f + static_cast<float>(i), 0.5f, 0}));
            // The posts stand at x = -1.5, -0.5, 0.5 and 1.5, so a rail of 3.2 reaches just past
            // the outer ones.
            b.Box({3.2f, 0.1f, 0.06f}, kBark, At({0, 0.75f, 0}));
            b.Box({3.2f, 0.1f, 0.06f}, kBark, At({0, 0.4f, 0}));
            break;
        case PropKind::Tent:
            b.Cylinder(1.3f, 0, 1.8f, 6, kCloth);
            b.Cylinder(0.04f, 0.04f, 2.2f, 4, kBark);
            b.Box({0.5f, 0.3f, 0.03f}, Color(0.7f, 0.2f, 0.15f, 1), At({0.25f, 2, 0}));
            break;
        case PropKind::DeadTree:
            b.Cylinder(0.16f, 0.1f, 1.8f, 5, kDry);
            b.Cylinder(0.07f, 0.03f, 0.9f, 4, kDry, At({0, 1.1f, 0}, {0, 0, -45}));
            b.Cylinder(0.06f, 0.03f, 0.7f, 4, kDry, At({0, 1.4f, 0}, {0, 0, 50}));
            break;
    }
}

// The play area as a grid of shared vertices, each a blend of the ground and patch colours, so
// patches fade into each other; under it a wide border quad.
void GroundMesh(MeshBuilder& b, const SceneryLook& look, const FieldBox& area) {
    // The small drop keeps the border from flickering through the play area, as it would if both
    // lay in one plane.
    b.Quad(kBorderSize, kBorderSize, look.border, At({0, -0.03f, 0}));
    RandomSource random(look.seed * 7919u + 1);
    // The cell count is rounded, so cells only come close to kPatchSize: a width of 20 gives 13
    // columns. At least one is needed because the loop below divides by it.
    const int columns = std::max(1, static_cast<int>(std::round(area.size.x / kPatchSize)));
    const int rows = std::max(1, static_cast<int>(std::round(area.size.z / kPatchSize)));
    Mesh grid;
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
            const float u = static_cast<float>(c) / static_cast<float>(columns);
            const float v = static_cast<float>(r) / static_cast<float>(rows);
            // Values up to 0.375 are clamped to 0 and keep the pure ground colour; 0.5 gives 0.2
            // and 1 gives the full patch colour.
            const float patch = std::max(0.f, random.Value() * 1.6f - 0.6f);
            // Vertices are centred on the local origin; Build moves the ground object to the
            // centre of the area.
            grid.vertices.push_back({Vector3((u - 0.5f) * area.size.x, 0, (v - 0.5f) * area.size.z),
                                     Vector3::up(), Color::Lerp(look.ground, look.patch, patch),
                                     Vector2(u, v)});
        }
    }
    // A row has one vertex more than it has cells. With 13 columns the stride is 14, and the cell
    // at r = 1, c = 2 has the corners 16, 17, 30 and 31.
    const auto stride = static_cast<std::uint32_t>(columns + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rows); ++r) {
        for (std::uint32_t c = 0; c < static_cast<std::uint32_t>(columns); ++c) {
            const std::uint32_t i00 = r * stride + c, i10 = i00 + 1, i01 = i00 + stride, i11 = i01 + 1;
            // Counter-clockwise seen from above.
            grid.indices.insert(grid.indices.end(), {i00, i10, i11, i00, i11, i01});
        }
    }
    b.Append(grid);
}

}  // namespace

std::vector<Vector3> Scenery::PropPlaces(const SceneryLook& look, const FieldBox& area, int count,
                                         std::uint32_t salt) {
    std::vector<Vector3> places;
    // Widening the seed to 64 bits first keeps the product from wrapping. The salt gives each kind
    // its own sequence, so different kinds do not land on the same places.
    RandomSource random(static_cast<std::uint64_t>(look.seed) * 104729u + salt);
    // An area of 20 x 30 excludes x within 11.5 and z within 16.5 of the centre, and draws places
    // out to 35.5 and 40.5.
    const float halfX = area.size.x / 2 + kPropMargin, halfZ = area.size.z / 2 + kPropMargin;
    const float reachX = halfX + kPropReach, reachZ = halfZ + kPropReach;
    // Rejection keeps the spread even; the try limit only guards against a degenerate area.
    for (int tries = 0; static_cast<int>(places.size()) < count && tries < count * 50; ++tries) {
        const float x = random.Range(-reachX, reachX), z = random.Range(-reachZ, reachZ);
        // Being outside along one axis is enough: with those numbers x = 20, z = 0 is kept.
        if (std::abs(x) <= halfX && std::abs(z) <= halfZ) continue;
        places.push_back({area.center.x + x, 0, area.center.z + z});
    }
    // The list can be shorter than count if the tries run out, and is empty for a count of zero.
    return places;
}

GameObject* Scenery::Build(Scene& scene, Transform& parent, const SceneryLook& look, const FieldBox& area,
                           const FieldLooks& looks) {
    GameObject* root = scene.CreateGameObject(look.name.empty() ? "Scenery" : look.name, &parent);
    root->SetActive(false);
    GameObject* ground = scene.CreateGameObject("Ground", &root->transform());
    ground->transform().localPosition = Vector3(area.center.x, 0, area.center.z);
    auto* groundRenderer = ground->AddComponent<MeshRenderer>();
    groundRenderer->mesh = looks.Shared("Ground " + look.name + " " + std::to_string(look.seed),
                                        [&](MeshBuilder& b) { GroundMesh(b, look, area); });
    // The ground is flat with nothing beneath it to receive a shadow.
    groundRenderer->castShadows = false;

    for (const PropCount& prop : look.props) {
        // Two entries of the same kind in one look would get the same salt and repeat the same
        // places.
        const auto salt = static_cast<std::uint32_t>(prop.kind) + 1;
        // The shape depends on the kind alone, so the key holds nothing else and sceneries can
        // share the mesh.
        std::shared_ptr<const Mesh> mesh = looks.Shared("Prop " + std::to_string(static_cast<int>(prop.kind)),
                                                        [&](MeshBuilder& b) { PropMesh(b, prop.kind); });
        // Turns and sizes have their own generator, which leaves the places untouched when these
        // draws change.
        RandomSource turn(look.seed + salt * 31u);
        for (const Vector3& at : PropPlaces(look, area, prop.count, salt)) {
            GameObject* object = scene.CreateGameObject("Prop", &root->transform());
            object->transform().localPosition = at;
            object->transform().localRotation = Quaternion::Euler(0, turn.Range(0.f, 360.f), 0);
            const float size = turn.Range(0.8f, 1.25f);
            // One factor for all axes keeps the prop's proportions.
            object->transform().localScale = Vector3(size, size, size);
            auto* renderer = object->AddComponent<MeshRenderer>();
            renderer->mesh = mesh;
        }
    }
    return root;
}

}  // namespace sf

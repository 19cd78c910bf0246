#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderEnvironment.h"
#include "state/data/DataError.h"

namespace sf {

struct Bitmap;
class GameObject;
class MeshBuilder;
class ParticleSystem;
class TrailRenderer;

// The settings of one particle effect, as the designer writes them.
struct ParticleLook {
    float duration = 1;
    bool loop = false;
    int burst = 10;
    float rate = 0;
    float startLifetime = 0.6f;
    float startSpeed = 3;
    float spread = 1;
    float startSize = 0.3f;
    float endSize = 0;
    Color startColor = Color::white();
    Color endColor = Color::clear();
    float gravity = 0;
    float shapeRadius = 0;

    void ApplyTo(ParticleSystem& particles) const;
};

// Things standing around the play area.
enum class PropKind { Tree, Pine, SnowPine, Rock, Cactus, Bush, Fence, Tent, DeadTree };

struct PropCount {
    PropKind kind = PropKind::Tree;
    int count = 0;
};

// One of the four sceneries: the colours of its ground, its props and its light and air.
struct SceneryLook {
    std::string name;
    Color ground{0.42f, 0.65f, 0.3f, 1};  // the play area
    Color patch{0.37f, 0.58f, 0.26f, 1};  // patches scattered over it
    Color border{0.3f, 0.48f, 0.22f, 1};  // the land beyond the play area
    RenderEnvironment environment;
    std::vector<PropCount> props;
    std::uint32_t seed = 1;  // prop placement: the same scenery looks the same every run
};

// Which shot a weapon template shows.
enum class ShotKind { Arrow, Stone, Fireball, Bolt, RainArrow };

// The look of the battle field beyond the soldiers, read from data/Looks.json: sceneries, defences,
// the flag, coins, shots and effects. Builders add renderers whose meshes are made once per run and
// shared, so equal things draw together.
class FieldLooks {
public:
    static constexpr const char* kFile = "data/Looks.json";

    // Every scenery and effect key is required (the file is their only source); a colour left out
    // keeps its default. Problems are reported against file, record and key.
    static std::optional<FieldLooks> Load(const std::filesystem::path& assetRoot,
                                          std::vector<DataError>& errors);
    // The looks the templates are built with: empty sceneries and effects until SetCurrent.
    static const FieldLooks& Current();
    static void SetCurrent(FieldLooks looks);

    FieldLooks() = default;

    // --- Builders: renderers (and children) on `object` ---
    void AddTower(GameObject& model) const;
    void AddWatchTower(GameObject& post, Vector3 size) const;
    // Variants count from 0: palisade, stone wall, spikes (later ones repeat the cycle).
    void AddBarrier(GameObject& block, size_t variant, Vector3 size) const;
    void AddFlag(GameObject& flag) const;
    void AddCoin(GameObject& object) const;
    // The shot's mesh renderer on `object`; its material is the side-neutral one.
    void AddShot(GameObject& object, ShotKind kind) const;
    TrailRenderer& AddTrail(GameObject& object, ShotKind kind) const;
    static void AddEffect(GameObject& object, const ParticleLook& look);
    // The shot material of a side (0: Player1, 1: Player2).
    Material ShotMaterial(ShotKind kind, int side) const;
    // The rounded-square marking of grid cells, white so the grid's tint shows as it is.
    static const std::shared_ptr<const Bitmap>& CellMarking();

    // A mesh built once under `key` and shared from then on.
    std::shared_ptr<const Mesh> Shared(const std::string& key,
                                       const std::function<void(MeshBuilder&)>& build) const;

    std::array<SceneryLook, 4> sceneries;

    Color stone{0.62f, 0.6f, 0.56f, 1};
    Color stoneDark{0.45f, 0.43f, 0.4f, 1};
    Color wood{0.55f, 0.38f, 0.22f, 1};
    Color woodDark{0.38f, 0.26f, 0.15f, 1};
    Color roof{0.55f, 0.18f, 0.14f, 1};
    Color metal{0.72f, 0.74f, 0.78f, 1};
    Color enemyBanner{0.82f, 0.16f, 0.12f, 1};   // tower and watch-tower flags
    Color playerBanner{0.16f, 0.38f, 0.86f, 1};  // the reinforcement flag
    Color coin{1, 0.8f, 0.18f, 1};
    std::array<Color, 2> shotSides{Color(0.75f, 0.85f, 1, 1), Color(1, 0.78f, 0.72f, 1)};
    Color fireball{1, 0.55f, 0.1f, 1};
    Color trail{1, 1, 1, 0.7f};

    ParticleLook explosion;
    ParticleLook strike;
    ParticleLook towerDust;
    ParticleLook towerDebris;
    ParticleLook fireTrail;
    std::array<ParticleLook, 2> conversion;  // by the priest's side
    ParticleLook reinforcement;              // where a called soldier appears

private:
    mutable std::map<std::string, std::shared_ptr<const Mesh>> meshes_;
};

}  // namespace sf

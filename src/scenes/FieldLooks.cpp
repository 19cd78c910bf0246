/*
 * Gives the battle field its appearance: it reads colours, sceneries and particle settings from
 * JSON and assembles towers, barriers, flags, coins and shots from boxes, cylinders and spheres.
 * Load fills a FieldLooks through LookReader and returns it only if no problem was added;
 * SetCurrent then makes it the shared instance that Current hands out. Most Add methods attach a
 * renderer whose mesh comes from Shared, which builds it on first request and reuses it by key.
 * Colours enter a mesh when it is built, so set the looks before adding models.
 */
#include "scenes/FieldLooks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/math/Matrix4.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Bitmap.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "state/data/JsonRecordReader.h"

namespace sf {

namespace {

// Angles are in degrees. The models below count on a box being placed by its centre and a cylinder
// by the middle of its base, growing along its local +y.
Matrix4 At(Vector3 position, Vector3 euler = {}, Vector3 scale = {1, 1, 1}) {
    return Matrix4::TRS(position, Quaternion::Euler(euler), scale);
}

Color Shade(Color c, float f) {
    return {std::clamp(c.r * f, 0.f, 1.f), std::clamp(c.g * f, 0.f, 1.f), std::clamp(c.b * f, 0.f, 1.f), c.a};
}

// The component belongs to the object; the reference is returned so that callers can still change
// its shadows or material.
MeshRenderer& AddRenderer(GameObject& object, std::shared_ptr<const Mesh> mesh, Material material = {}) {
    auto* renderer = object.AddComponent<MeshRenderer>();
    renderer->mesh = std::move(mesh);
    renderer->material = std::move(material);
    return *renderer;
}

// Three decimals decide whether two sizes share a mesh: 2.0001 and 2.0004 both print as 2.000, so
// they do. A text longer than the buffer is cut off by snprintf, not written past its end.
std::string SizeKey(const char* name, Vector3 size) {
    char text[96];
    std::snprintf(text, sizeof text, "%s %.3f %.3f %.3f", name, size.x, size.y, size.z);
    return text;
}

// --- Reading ---

std::optional<Color> ParseHex(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    // Alpha starts at 255, so a colour with six digits is opaque.
    int bytes[4] = {0, 0, 0, 255};
    // The digits of a pair sit at i + 1 and i + 2 because of the leading #. For "#ff8000" i is 0,
    // 2 and 4, giving 255, 128 and 0; nine characters add i = 6, whose pair lands in the alpha
    // byte.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        int value = 0;
        for (size_t k = 1; k <= 2; ++k) {
            const char c = text[i + k];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) return std::nullopt;
            value = value * 16 + digit;
        }
        bytes[i / 2] = value;
    }
    return Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

// Runs parallel to kPropNames: ReadScenery looks up a name's position there and takes the kind at
// the same position here. A new kind has to go into both arrays at the same place.
PropKind const kPropKinds[] = {PropKind::Tree,  PropKind::Pine,   PropKind::SnowPine,
                               PropKind::Rock,  PropKind::Cactus, PropKind::Bush,
                               PropKind::Fence, PropKind::Tent,   PropKind::DeadTree};
const char* const kPropNames[] = {"tree", "pine",  "snowPine", "rock",    "cactus",
                                  "bush", "fence", "tent",     "deadTree"};

// Reads the keys of one record over the values it already holds. Sceneries and effects have no
// look but the file's, so their keys are all required; colours may keep their defaults.
class LookReader {
public:
    LookReader(const Json& object, const std::string& record, std::vector<DataError>& errors,
               bool required = false)
        : object_(object), reader_(object, FieldLooks::kFile, record, errors), required_(required) {}

    // Gate for the reads below: an absent key is a problem only for a required reader, otherwise
    // the caller's value stands. A record that is not an object counts as having no keys. Bool and
    // Direction index object_ directly, so they may do so only after this has returned true.
    bool Has(const char* key) {
        if (object_.is_object() && object_.contains(key)) return true;
        if (required_) reader_.Fail(key, "missing");
        return false;
    }

    void Float(const char* key, float& out) {
        if (Has(key)) reader_.Float(key, out);
    }
    void Int(const char* key, int& out) {
        if (Has(key)) reader_.Int(key, out);
    }
    void Bool(const char* key, bool& out) {
        if (!Has(key)) return;
        if (!object_[key].is_boolean()) {
            reader_.Fail(key, "must be true or false");
            return;
        }
        out = object_[key].get<bool>();
    }
    void Colour(const char* key, Color& out) {
        if (!Has(key)) return;
        std::string text;
        if (!reader_.String(key, text)) return;
        if (std::optional<Color> c = ParseHex(text)) {
            out = *c;
        } else {
            reader_.Fail(key, "must be a colour \"#rrggbb\" or \"#rrggbbaa\"");
        }
    }
    void Direction(const char* key, Vector3& out) {
        if (!Has(key)) return;
        const Json& v = object_[key];
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
            reader_.Fail(key, "must be three numbers [x, y, z]");
            return;
        }
        const Vector3 d(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
        // A vector this short gives no usable direction. Longer ones are stored as read, without
        // normalising: [0, -2, 0] keeps its length of 2.
        if (d.magnitude() < 1e-4f) {
            reader_.Fail(key, "must not be zero");
            return;
        }
        out = d;
    }
    const Json* Array(const char* key) { return Has(key) ? reader_.Array(key) : nullptr; }
    const Json* Object(const char* key) { return Has(key) ? reader_.Object(key) : nullptr; }
    void Fail(const char* key, const std::string& problem) { reader_.Fail(key, problem); }

private:
    const Json& object_;
    JsonRecordReader reader_;
    bool required_;
};

void ReadParticles(const Json& object, const std::string& record, std::vector<DataError>& errors,
                   ParticleLook& look) {
    LookReader read(object, record, errors, true);
    // A one-off burst leaves out the looping and the steady rate.
    LookReader optional(object, record, errors);
    // Cleared before reading because both keys may be absent, and the effect must then be a single
    // burst whatever values the look held before.
    look.loop = false;
    look.rate = 0;
    read.Float("duration", look.duration);
    optional.Bool("loop", look.loop);
    read.Int("burst", look.burst);
    optional.Float("rate", look.rate);
    read.Float("startLifetime", look.startLifetime);
    read.Float("startSpeed", look.startSpeed);
    read.Float("spread", look.spread);
    read.Float("startSize", look.startSize);
    read.Float("endSize", look.endSize);
    read.Colour("startColor", look.startColor);
    read.Colour("endColor", look.endColor);
    read.Float("gravity", look.gravity);
    read.Float("shapeRadius", look.shapeRadius);
    // The upper limits bound how many particles one effect can ask for. They are tested after the
    // reads, so several problems of one effect can be reported together.
    if (look.burst < 0 || look.burst > 500) read.Fail("burst", "must be 0 ... 500");
    if (look.rate < 0 || look.rate > 500) read.Fail("rate", "must be 0 ... 500");
    if (look.duration <= 0) read.Fail("duration", "must be above 0");
    if (look.startLifetime <= 0) read.Fail("startLifetime", "must be above 0");
}

void ReadScenery(const Json& object, const std::string& record, std::vector<DataError>& errors,
                 SceneryLook& look) {
    LookReader read(object, record, errors, true);
    if (read.Has("name") && object["name"].is_string()) look.name = object["name"].get<std::string>();
    read.Colour("ground", look.ground);
    read.Colour("patch", look.patch);
    read.Colour("border", look.border);
    RenderEnvironment& e = look.environment;
    read.Colour("sky", e.clearColor);
    read.Colour("ambient", e.ambient);
    read.Colour("light", e.lightColor);
    read.Direction("lightDirection", e.lightDirection);
    read.Colour("fog", e.fogColor);
    read.Float("fogStart", e.fogStart);
    read.Float("fogEnd", e.fogEnd);
    // Equal distances are refused too, so an accepted fog range has a width above zero.
    if (e.fogEnd <= e.fogStart) read.Fail("fogEnd", "must be greater than fogStart");
    // The reader delivers an int, so the unsigned seed takes a detour through one. A negative
    // number in the file wraps on the way back: -1 becomes 4294967295.
    int seed = static_cast<int>(look.seed);
    read.Int("seed", seed);
    look.seed = static_cast<std::uint32_t>(seed);
    const Json* props = read.Array("props");
    if (!props) return;
    // The file's list replaces the default props instead of adding to them. This waits until the
    // array is known to be there, so the defaults survive without it.
    look.props.clear();
    for (size_t i = 0; i < props->size(); ++i) {
        const Json& entry = (*props)[i];
        const std::string where = record + " prop " + std::to_string(i);
        // This reader is not a required one: an absent count keeps the default in PropCount, while
        // kind is checked by hand below. Its record label reads like "scenery 1 prop 0".
        LookReader prop(entry, where, errors);
        PropCount count;
        // A missing kind or one that is not a string becomes an empty text, which matches no name
        // and so gets the same message as an unknown kind.
        std::string kind = entry.is_object() && entry.contains("kind") && entry["kind"].is_string()
                               ? entry["kind"].get<std::string>()
                               : std::string();
        const auto* name = std::find_if(std::begin(kPropNames), std::end(kPropNames),
                                        [&](const char* n) { return kind == n; });
        if (name == std::end(kPropNames)) {
            prop.Fail("kind",
                      "must be one of tree, pine, snowPine, rock, cactus, bush, fence, tent, deadTree");
            continue;
        }
        // The pointer difference is the index of the match: "rock" is at 3 in the names, and
        // kPropKinds[3] is PropKind::Rock.
        count.kind = kPropKinds[name - std::begin(kPropNames)];
        prop.Int("count", count.count);
        if (count.count < 0 || count.count > 200) prop.Fail("count", "must be 0 ... 200");
        look.props.push_back(count);
    }
}

// The static is created on first use, so Current already works, with default looks, before
// SetCurrent has run. SetCurrent assigns into this same object, so a reference taken earlier stays
// valid but shows the new values.
FieldLooks& CurrentLooks() {
    static FieldLooks looks;
    return looks;
}

// --- Meshes ---

void TowerMesh(MeshBuilder& b, const FieldLooks& l) {
    // A long curtain wall whose walkway is where the defenders stand, battlements in front, a gate,
    // banners in the enemy colour and turrets at the ends, clear of the defenders' row.
    const float walk = 3.2f;
    // The wall runs along x and is 2.4 deep around z = 0.4, which puts its front face at z = -0.8.
    // Banners and gate are centred near -0.83 so that they stand out from that face; moving the
    // wall means moving them too.
    b.Box({15, walk, 2.4f}, l.stone, At({0, walk / 2, 0.4f}));
    b.Box({15.2f, 0.3f, 2.6f}, l.stoneDark, At({0, 0.15f, 0.4f}));
    b.Box({15.1f, 0.15f, 2.5f}, l.stoneDark, At({0, walk - 0.05f, 0.4f}));
    for (int i = 0; i < 15; ++i) {
        // Fifteen battlements one unit apart, from x = -7 to x = 7. Each begins 0.005 below the
        // walkway's height, so no gap shows under it.
        const float x = -7 + static_cast<float>(i);
        b.Box({0.55f, 0.55f, 0.35f}, l.stone, At({x, walk + 0.27f, -0.62f}));
    }
    for (float side : {-1.f, 1.f}) {
        // A centre at 8.3 and a base radius of 1.05 put the turret's inner side at 7.25, just
        // inside the wall's end at 7.5, so the two overlap instead of leaving a slit.
        b.Cylinder(1.05f, 0.95f, 4.6f, 8, l.stoneDark, At({side * 8.3f, 0, 0.4f}));
        b.Cylinder(1.2f, 1.2f, 0.4f, 8, l.stone, At({side * 8.3f, 4.6f, 0.4f}));
        b.Cylinder(1.25f, 0, 1.6f, 8, l.roof, At({side * 8.3f, 5, 0.4f}));
        // Hanging banners on the front face.
        b.Box({0.9f, 1.6f, 0.05f}, l.enemyBanner, At({side * 3.6f, walk - 1.05f, -0.83f}));
        b.Box({0.9f, 0.12f, 0.08f}, l.woodDark, At({side * 3.6f, walk - 0.22f, -0.84f}));
    }
    b.Box({1.8f, 2.2f, 0.1f}, l.woodDark, At({0, 1.1f, -0.83f}));
    b.Box({2.3f, 0.35f, 0.2f}, l.stoneDark, At({0, 2.35f, -0.86f}));
    b.Cylinder(0.05f, 0.05f, 2.6f, 5, l.woodDark, At({0, walk, 1.5f}));
    // Half of 1.1 taken from 0.58 leaves the flag's edge at 0.03, within the pole's radius of
    // 0.05, so the cloth joins the pole.
    b.Box({1.1f, 0.65f, 0.04f}, l.enemyBanner, At({0.58f, walk + 2.25f, 1.5f}));
}

void WatchTowerMesh(MeshBuilder& b, const FieldLooks& l, Vector3 size) {
    // The stilts stand 0.1 inside the box: a size.x of 2 gives 0.9. The same half serves x and z,
    // so the tower is square whatever size.z says, and the minimum of 0.3 keeps a very small one
    // from collapsing or turning inside out.
    const float half = std::max(0.3f, size.x * 0.5f - 0.1f);
    // The floor slab is 0.18 thick and centred on this height, so its upper side ends 0.01 below
    // size.y.
    const float deck = size.y - 0.1f;
    for (float x : {-half, half}) {
        for (float z : {-half, half}) {
            b.Box({0.16f, deck, 0.16f}, l.woodDark, At({x, deck / 2, z}));
            b.Box({0.1f, 1.6f, 0.1f}, l.woodDark, At({x, deck + 0.8f, z}));
        }
    }
    // Cross braces between the stilts.
    b.Box({2 * half, 0.1f, 0.1f}, l.wood, At({0, deck * 0.45f, -half}, {0, 0, 35}));
    // Tilted the opposite way to the brace on the other side, so that seen from the front the two
    // cross.
    b.Box({2 * half, 0.1f, 0.1f}, l.wood, At({0, deck * 0.45f, half}, {0, 0, -35}));
    b.Box({2 * half + 0.4f, 0.18f, 2 * half + 0.4f}, l.wood, At({0, deck, 0}));
    for (float z : {-half, half}) b.Box({2 * half, 0.4f, 0.06f}, l.wood, At({0, deck + 0.35f, z}));
    for (float x : {-half, half}) b.Box({0.06f, 0.4f, 2 * half}, l.wood, At({x, deck + 0.35f, 0}));
    // With four sides the cone is a pyramid, and the 45 degree turn lines its edges up with the
    // posts. Its radius of 1.7 times half exceeds the posts' distance from the middle, about 1.41
    // times half, which makes the eaves overhang.
    b.Cylinder(half * 1.7f, 0, 0.8f, 4, l.roof, At({0, deck + 1.6f, 0}, {0, 45, 0}));
    b.Box({0.5f, 0.3f, 0.03f}, l.enemyBanner, At({0.25f, deck + 2.25f, 0}));
    b.Cylinder(0.03f, 0.03f, 0.7f, 4, l.woodDark, At({0, deck + 2.0f, 0}));
}

void BarrierMesh(MeshBuilder& b, const FieldLooks& l, size_t variant, Vector3 size) {
    // The block's origin is the centre of its box, so its foot lies half a height below.
    const float bottom = -size.y / 2;
    switch (variant % 3) {
        case 0: {  // palisade: sharpened stakes on a beam
            // At least two stakes, which also keeps the division below away from zero on a narrow
            // block. A size.x of 2 gives 6 stakes with a step of about 0.333, so they fill the
            // width evenly.
            const int stakes = std::max(2, static_cast<int>(size.x / 0.32f));
            const float step = size.x / static_cast<float>(stakes);
            for (int i = 0; i < stakes; ++i) {
                const float x = -size.x / 2 + step * (static_cast<float>(i) + 0.5f);
                // Heights cycle through 1.05, 1.2 and 1.35 times size.y for an uneven top. The
                // stakes thus rise above the given box.
                const float h = size.y * (1.05f + 0.15f * static_cast<float>(i % 3));
                const Color c = i % 2 ? l.wood : Shade(l.wood, 0.9f);
                b.Cylinder(0.14f, 0.14f, h, 6, c, At({x, bottom, 0}));
                b.Cylinder(0.14f, 0, 0.3f, 6, c, At({x, bottom + h, 0}));
            }
            b.Box({size.x, 0.12f, 0.12f}, l.woodDark, At({0, bottom + size.y * 0.6f, -0.16f}));
            break;
        }
        case 1: {  // stone wall with a coping and a crenel every metre
            b.Box({size.x, size.y, size.z}, l.stone, At({0, 0, 0}));
            b.Box({size.x + 0.1f, 0.12f, size.z + 0.1f}, l.stoneDark, At({0, size.y / 2, 0}));
            // About one crenel per unit of length, spread evenly: a size.x of 3.5 gives 3 of them,
            // about 1.167 apart. The minimum of one avoids dividing by zero on a wall shorter than
            // a unit.
            const int merlons = std::max(1, static_cast<int>(size.x));
            for (int i = 0; i < merlons; ++i) {
                const float x =
                    -size.x / 2 + (static_cast<float>(i) + 0.5f) * size.x / static_cast<float>(merlons);
                b.Box({0.45f, 0.3f, size.z * 0.9f}, l.stone, At({x, size.y / 2 + 0.2f, 0}));
            }
            break;
        }
        default: {  // spikes: a log with crossed stakes pointing both ways
            // Turning the cylinder by -90 degrees about z makes it grow along +x, so it starts at
            // the left end and spans the full width.
            b.Cylinder(0.18f, 0.18f, size.x, 6, l.woodDark, At({-size.x / 2, 0, 0}, {0, 0, -90}));
            const int pairs = std::max(2, static_cast<int>(size.x / 0.5f));
            const float len = std::max(size.z, size.y) * 1.2f;
            for (int i = 0; i < pairs; ++i) {
                const float x =
                    -size.x / 2 + (static_cast<float>(i) + 0.5f) * size.x / static_cast<float>(pairs);
                const Color c = i % 2 ? l.wood : Shade(l.wood, 1.15f);
                // Each pair leans 45 degrees to +z and to -z. The offsets of 0.06 to either side
                // set the two stakes beside each other, so they don't run through one another
                // where they cross the log.
                b.Cylinder(0.11f, 0.015f, len, 5, c, At({x - 0.06f, -0.1f, 0}, {45, 0, 0}));
                b.Cylinder(0.11f, 0.015f, len, 5, c, At({x + 0.06f, -0.1f, 0}, {-45, 0, 0}));
            }
            break;
        }
    }
}

void FlagMesh(MeshBuilder& b, const FieldLooks& l) {
    b.Cylinder(0.35f, 0.3f, 0.2f, 8, l.stoneDark);
    b.Cylinder(0.05f, 0.04f, 2.6f, 6, l.woodDark, At({0, 0.2f, 0}));
    b.Box({1, 0.6f, 0.04f}, l.playerBanner, At({0.52f, 2.45f, 0}));
    // The stripe shares the banner's centre but is 0.005 thicker, so it stands out a little on
    // both faces. With equal thickness the surfaces would coincide and flicker.
    b.Box({0.3f, 0.6f, 0.045f}, Shade(l.playerBanner, 1.25f), At({0.52f, 2.45f, 0}));
    b.Sphere(0.08f, 2, 6, l.coin, At({0, 2.85f, 0}));
}

void ShotMesh(MeshBuilder& b, const FieldLooks& l, ShotKind kind) {
    // Shots point along +z: their flight turns them to face their velocity or aim.
    switch (kind) {
        case ShotKind::Arrow:
        case ShotKind::RainArrow:
            b.Box({0.035f, 0.035f, 0.7f}, l.wood, At({0, 0, 0}));
            // The 90 degree turn about x points the cone along +z. It starts at 0.34 while the
            // shaft ends at 0.35, so head and shaft overlap slightly.
            b.Cylinder(0.06f, 0, 0.16f, 4, l.metal, At({0, 0, 0.34f}, {90, 0, 0}));
            b.Box({0.01f, 0.1f, 0.14f}, Color::white(), At({0, 0, -0.3f}));
            b.Box({0.1f, 0.01f, 0.14f}, Color::white(), At({0, 0, -0.3f}));
            break;
        case ShotKind::Bolt:
            b.Box({0.06f, 0.06f, 0.9f}, l.woodDark, At({0, 0, 0}));
            b.Cylinder(0.09f, 0, 0.22f, 4, l.metal, At({0, 0, 0.44f}, {90, 0, 0}));
            b.Box({0.015f, 0.14f, 0.18f}, l.metal, At({0, 0, -0.38f}));
            break;
        case ShotKind::Stone:
            b.Sphere(0.28f, 3, 6, l.stoneDark);
            break;
        case ShotKind::Fireball:
            // The mesh is plain white because the fireball's colour comes from ShotMaterial.
            b.Sphere(0.32f, 3, 8, Color::white());
            break;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

void ParticleLook::ApplyTo(ParticleSystem& p) const {
    // The values are copied, so a later change to this look does not reach a system that has
    // already been set up.
    p.duration = duration;
    p.loop = loop;
    p.burst = burst;
    p.rate = rate;
    p.startLifetime = startLifetime;
    p.startSpeed = startSpeed;
    p.spread = spread;
    p.startSize = startSize;
    p.endSize = endSize;
    p.startColor = startColor;
    p.endColor = endColor;
    p.gravity = gravity;
    p.shapeRadius = shapeRadius;
}

const FieldLooks& FieldLooks::Current() {
    return CurrentLooks();
}

void FieldLooks::SetCurrent(FieldLooks looks) {
    CurrentLooks() = std::move(looks);
}

std::optional<FieldLooks> FieldLooks::Load(const std::filesystem::path& assetRoot,
                                           std::vector<DataError>& errors) {
    const size_t before = errors.size();
    std::optional<std::string> text = JsonRecordReader::ReadAssetText(assetRoot, kFile, errors);
    if (!text) return std::nullopt;
    std::optional<Json> root = JsonRecordReader::ParseObject(*text, kFile, errors);
    if (!root) return std::nullopt;

    // Reading starts from the default looks with a reader that is not required, so an absent
    // sceneries, colors or effects section keeps its defaults. Once the effects section is
    // present, though, each effect named in the table below must be in it.
    FieldLooks looks;
    LookReader read(*root, "", errors);
    if (const Json* list = read.Array("sceneries")) {
        if (list->size() != looks.sceneries.size()) read.Fail("sceneries", "must hold the four sceneries");
        // The smaller of the two sizes bounds the loop: a list of the wrong length is reported
        // above, and its entries are still checked as far as there is a place for them.
        for (size_t i = 0; i < std::min(list->size(), looks.sceneries.size()); ++i) {
            ReadScenery((*list)[i], "scenery " + std::to_string(i), errors, looks.sceneries[i]);
        }
    }
    if (const Json* colours = read.Object("colors")) {
        LookReader c(*colours, "colors", errors);
        c.Colour("stone", looks.stone);
        c.Colour("stoneDark", looks.stoneDark);
        c.Colour("wood", looks.wood);
        c.Colour("woodDark", looks.woodDark);
        c.Colour("roof", looks.roof);
        c.Colour("metal", looks.metal);
        c.Colour("enemyBanner", looks.enemyBanner);
        c.Colour("playerBanner", looks.playerBanner);
        c.Colour("coin", looks.coin);
        c.Colour("shotPlayer1", looks.shotSides[0]);
        c.Colour("shotPlayer2", looks.shotSides[1]);
        c.Colour("fireball", looks.fireball);
        c.Colour("trail", looks.trail);
    }
    if (const Json* effects = read.Object("effects")) {
        // Ties each key to the look it fills. The pointers lead into the local looks, which stays
        // in place until the loop is done. An effect added to FieldLooks needs a line here to be
        // read from the file.
        const std::pair<const char*, ParticleLook*> named[] = {{"explosion", &looks.explosion},
                                                               {"strike", &looks.strike},
                                                               {"towerDust", &looks.towerDust},
                                                               {"towerDebris", &looks.towerDebris},
                                                               {"fireTrail", &looks.fireTrail},
                                                               {"conversionPlayer1", &looks.conversion[0]},
                                                               {"conversionPlayer2", &looks.conversion[1]},
                                                               {"reinforcement", &looks.reinforcement}};
        for (const auto& [key, look] : named) {
            if (effects->contains(key)) {
                ReadParticles((*effects)[key], std::string("effect ") + key, errors, *look);
            } else {
                const std::string field = std::string("effects.") + key;
                read.Fail(field.c_str(), "missing");
            }
        }
    }
    // A single problem rejects the whole file, so the caller never receives looks that are half
    // read.
    if (errors.size() != before) return std::nullopt;
    return looks;
}

// The key must cover whatever changes the shape, such as variant and size, or a later caller would
// get the wrong mesh. Colours are not part of it, so a cached mesh keeps those it was built with.
// The build function runs at most once and within this call, which is why callers can capture
// their arguments by reference.
std::shared_ptr<const Mesh> FieldLooks::Shared(const std::string& key,
                                               const std::function<void(MeshBuilder&)>& build) const {
    auto found = meshes_.find(key);
    if (found != meshes_.end()) return found->second;
    MeshBuilder builder(key);
    build(builder);
    return meshes_[key] = builder.Build();
}

void FieldLooks::AddTower(GameObject& model) const {
    AddRenderer(model, Shared("Tower", [this](MeshBuilder& b) { TowerMesh(b, *this); }));
}

void FieldLooks::AddWatchTower(GameObject& post, Vector3 size) const {
    AddRenderer(post,
                Shared(SizeKey("WatchTower", size), [&](MeshBuilder& b) { WatchTowerMesh(b, *this, size); }));
}

void FieldLooks::AddBarrier(GameObject& block, size_t variant, Vector3 size) const {
    // Takes the variant modulo 3 just as BarrierMesh does, so variants 1 and 4 of the same size
    // share one mesh.
    const std::string key = SizeKey(("Barrier" + std::to_string(variant % 3)).c_str(), size);
    MeshRenderer& renderer =
        AddRenderer(block, Shared(key, [&](MeshBuilder& b) { BarrierMesh(b, *this, variant, size); }));
    // A round blob under a long, low wall reads as a stain on the ground.
    renderer.castShadows = false;
}

void FieldLooks::AddFlag(GameObject& flag) const {
    AddRenderer(flag, Shared("Flag", [this](MeshBuilder& b) { FlagMesh(b, *this); }));
}

void FieldLooks::AddCoin(GameObject& object) const {
    Material gold;
    gold.emission = Color(0.25f, 0.18f, 0.02f, 1);
    MeshRenderer& renderer =
        AddRenderer(object,
                    Shared("Coin",
                           [this](MeshBuilder& b) {
                               // A cylinder grows from its base, so lowering it by half its
                               // thickness of 0.05 puts the object's origin in the middle of the
                               // coin.
                               b.Cylinder(0.16f, 0.16f, 0.05f, 10, coin, At({0, -0.025f, 0}));
                           }),
                    gold);
    renderer.castShadows = false;
}

// A fireball looks the same for both sides. For other shots the side picks the colour, and the
// clamp keeps the index within the two entries: -1 gives the first side, 5 the second.
Material FieldLooks::ShotMaterial(ShotKind kind, int side) const {
    Material m;
    if (kind == ShotKind::Fireball) {
        m.color = fireball;
        // A little glow on top keeps it bright in shade without washing it out to yellow.
        m.emission = Color(fireball.r * 0.3f, fireball.g * 0.15f, fireball.b * 0.05f, 1);
        m.unlit = true;
        return m;
    }
    m.color = shotSides[static_cast<size_t>(std::clamp(side, 0, 1))];
    return m;
}

void FieldLooks::AddShot(GameObject& object, ShotKind kind) const {
    // Indexed by the value of ShotKind, so the order must follow the enum. ShotArrow appears twice
    // on purpose: Arrow and RainArrow have the same shape in ShotMesh and share one cached mesh.
    static const char* const names[] = {"ShotArrow", "ShotStone", "ShotFireball", "ShotBolt", "ShotArrow"};
    const auto index = static_cast<size_t>(kind);
    MeshRenderer& renderer =
        AddRenderer(object, Shared(names[index], [&](MeshBuilder& b) { ShotMesh(b, *this, kind); }));
    // The side-neutral look until the weapon's launch picks its owner's side.
    renderer.material = ShotMaterial(kind, 0);
    // Replaces the colour of side 0 that ShotMaterial has just filled in. White leaves the mesh's
    // own colours as they are.
    renderer.material.color = kind == ShotKind::Fireball ? fireball : Color::white();
    renderer.castShadows = kind == ShotKind::Stone;
}

TrailRenderer& FieldLooks::AddTrail(GameObject& object, ShotKind kind) const {
    auto* t = object.AddComponent<TrailRenderer>();
    t->startColor = trail;
    // Keeps the start colour's red, green and blue and drops only alpha, so the trail fades out
    // without shifting its hue.
    t->endColor = Color(trail.r, trail.g, trail.b, 0);
    const bool bolt = kind == ShotKind::Bolt;
    t->time = bolt ? 0.25f : 0.2f;
    t->startWidth = bolt ? 0.12f : 0.06f;
    t->endWidth = 0;
    return *t;
}

void FieldLooks::AddEffect(GameObject& object, const ParticleLook& look) {
    // The look is only read during this call, so it need not outlive it.
    look.ApplyTo(*object.AddComponent<ParticleSystem>());
}

// The bitmap is drawn on the first call and then shared. The reference leads to a static, so it
// stays valid for the rest of the run, and the const pointee keeps one user from altering the
// others' marking.
const std::shared_ptr<const Bitmap>& FieldLooks::CellMarking() {
    // A white rounded square with a soft inner fill and a brighter rim, so a tinted cell reads as a
    // tile and neighbours stay apart.
    static const std::shared_ptr<const Bitmap> marking = [] {
        constexpr int kSize = 64;
        auto bitmap = std::make_shared<Bitmap>(kSize, kSize, Color::clear());
        const float half = kSize / 2.f;
        const float radius = 10, inset = 3, rim = 4;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // Adding 0.5 measures from the pixel's centre. The shape is symmetric, so abs
                // folds its four quarters into one and a single corner formula is enough.
                const float px = std::abs(static_cast<float>(x) + 0.5f - half);
                const float py = std::abs(static_cast<float>(y) + 0.5f - half);
                // Half the side of the inner square on which the rounding circle is centred: 32 -
                // 3 - 10 = 19.
                const float box = half - inset - radius;
                const float dx = std::max(px - box, 0.f), dy = std::max(py - box, 0.f);
                // Signed distance to the rounded square's edge (negative inside).
                const float d =
                    std::sqrt(dx * dx + dy * dy) + std::min(std::max(px - box, py - box), 0.f) - radius;
                // Gives a soft edge about one pixel wide. On a middle row, x = 1 has d = 1.5 and
                // stays clear, x = 2 has 0.5 and gets half the alpha, and x = 3 has -0.5 and gets
                // all of it.
                if (d > 1) continue;
                const float edge = std::clamp(1 - d, 0.f, 1.f);
                // The rim covers the outer four units. On that same row x = 3 to 6 are fully
                // opaque, and from x = 7, where d is -4.5, the fill of 0.55 begins.
                const float alpha = d > -rim ? 1.f : 0.55f;
                bitmap->SetPixel(x, y, Color(1, 1, 1, alpha * std::min(edge, 1.f)));
            }
        }
        return std::shared_ptr<const Bitmap>(bitmap);
    }();
    return marking;
}

}  // namespace sf

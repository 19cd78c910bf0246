/*
 * Turns the JSON descriptions of soldier figures into models, animator controllers and pose
 * settings, then attaches them to game objects. Load reads the soldier list and the figure file,
 * walks both by index so that a figure's position is its kind number, and gathers problems in the
 * caller's error list, carrying on where it can. LookReader does the parsing and shares meshes
 * between figures during one Load. A result comes back only if the error list did not grow, so the
 * attach and lookup methods can rely on a complete set and check just the index they are given.
 */
#include "scenes/SoldierLooks.h"

#include <cmath>
#include <map>
#include <utility>

#include "platform/animation/Animator.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Matrix4.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/ModelRenderer.h"
#include "units/CharacterAnimation.h"

namespace sf {

namespace {

using CA = CharacterAnimation;

constexpr const char* kSoldiersFile = "data/Soldiers.json";
// The position here is the index into Clips: ReadClips stores by it, MakeController reads by it,
// and the default lengths in Load are written in the same order.
constexpr const char* kStates[] = {CA::Idle_KeyAnim, CA::Move_KeyAnim, CA::Attack_KeyAnim, CA::Win_KeyAnim,
                                   CA::Lose_KeyAnim};

// Clip lengths by state, in kStates order.
using Clips = std::array<float, 5>;

// Takes "#rrggbb" or "#rrggbbaa" in either letter case. Anything else gives nothing, including the
// null that callers pass for an absent key, so a missing colour and a malformed one are reported
// alike.
std::optional<Color> ParseHex(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    const std::string text = value.get<std::string>();
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    // Alpha starts at 255, so a six-digit colour is opaque.
    int bytes[4] = {0, 0, 0, 255};
    // `i` stands on the character just before each pair of digits. With 7 characters it takes 0, 2
    // and 4, reading characters 1-2, 3-4 and 5-6 into bytes 0, 1 and 2; with 9 it also takes 6 and
    // replaces the alpha.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        int byte = 0;
        for (size_t k = 1; k <= 2; ++k) {
            const char c = text[i + k];
            int digit = -1;
            if (c >= '0' && c <= '9') digit = c - '0';
            if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            if (digit < 0) return std::nullopt;
            // The first digit is the high one: "1a" gives 1, then 1 * 16 + 10 = 26.
            byte = byte * 16 + digit;
        }
        bytes[i / 2] = byte;
    }
    return Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

// A list of `count` finite numbers.
std::optional<std::array<float, 3>> ParseNumbers(const Json& value, size_t count) {
    // `count` may be at most 3, the size of the array. A longer list is refused rather than cut,
    // and slots beyond a shorter count stay 0.
    if (!value.is_array() || value.size() != count) return std::nullopt;
    std::array<float, 3> out{};
    for (size_t i = 0; i < count; ++i) {
        if (!value[i].is_number()) return std::nullopt;
        out[i] = value[i].get<float>();
        // Tested after the conversion, so it is the stored float that has to be finite, not just
        // the number in the file.
        if (!std::isfinite(out[i])) return std::nullopt;
    }
    return out;
}

std::optional<Vector3> ParseVector(const Json& value) {
    auto n = ParseNumbers(value, 3);
    if (!n) return std::nullopt;
    return Vector3((*n)[0], (*n)[1], (*n)[2]);
}

// The string under `key`, or empty when it is absent or not a string.
std::string TextOf(const Json& object, const char* key) {
    // Lets callers pass list elements whose type they have not checked yet, as MergeParts does.
    if (!object.is_object()) return {};
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Leaves `out` alone when `key` is absent; false when it is there but not three numbers.
bool Optional(const Json& object, const char* key, Vector3& out) {
    if (!object.contains(key)) return true;
    std::optional<Vector3> v = ParseVector(object[key]);
    // A bad value leaves `out` as it was too, so callers must go by the result.
    if (v) out = *v;
    return v.has_value();
}

// The match is exact and case-sensitive. The empty text that TextOf gives for a missing key
// matches nothing, so readLook reports it.
std::optional<PoseBody> ParseBody(const std::string& name) {
    if (name == "foot") return PoseBody::Foot;
    if (name == "mounted") return PoseBody::Mounted;
    if (name == "machine") return PoseBody::Machine;
    return std::nullopt;
}

std::optional<PoseStrike> ParseStrike(const std::string& name) {
    // A name added here also belongs in the message readLook gives for an unknown strike, which
    // spells out the choices.
    static const std::pair<const char*, PoseStrike> kNames[] = {
        {"swing", PoseStrike::Swing}, {"thrust", PoseStrike::Thrust}, {"draw", PoseStrike::Draw},
        {"shoot", PoseStrike::Shoot}, {"cast", PoseStrike::Cast},     {"charge", PoseStrike::Charge},
        {"stomp", PoseStrike::Stomp}, {"fling", PoseStrike::Fling},   {"recoil", PoseStrike::Recoil},
    };
    for (const auto& [text, strike] : kNames) {
        if (name == text) return strike;
    }
    return std::nullopt;
}

// The controller every figure plays: CharacterAnimation's bools and triggers drive it.
std::shared_ptr<const AnimatorController> MakeController(const Clips& clips) {
    auto controller = std::make_shared<AnimatorController>();
    for (const char* name : {CA::Idle_KeyAnim, CA::Move_KeyAnim, CA::Win_KeyAnim, CA::Lose_KeyAnim}) {
        controller->parameters.push_back({name, AnimatorParameterType::Bool, false});
    }
    for (const char* name : {CA::Attack_KeyAnim, CA::Skill1_KeyAnim, CA::Skill2_KeyAnim, CA::Skill3_KeyAnim,
                             CA::Skill4_KeyAnim}) {
        controller->parameters.push_back({name, AnimatorParameterType::Trigger, false});
    }
    AnimatorLayer layer;
    layer.name = "Base";
    // The test below wraps one side in a string_view so that the text is compared and not the
    // addresses of two character arrays.
    for (size_t i = 0; i < std::size(kStates); ++i) {
        // A strike and a fall play once; the strike then hands back to Run or Idle.
        const bool once = kStates[i] == std::string_view(CA::Attack_KeyAnim) ||
                          kStates[i] == std::string_view(CA::Lose_KeyAnim);
        // Idle, Run and Win get true here and repeat; Attack and Lose get false. clips[i] is the
        // length of the state at the same index.
        layer.states.push_back({kStates[i], clips[i], !once, 1});
    }
    layer.defaultState = CA::Idle_KeyAnim;
    auto when = [](const char* parameter, bool value = true) { return AnimatorCondition{parameter, value}; };
    auto add = [&](const char* from, const char* to, std::vector<AnimatorCondition> conditions,
                   bool exit = false) {
        layer.transitions.push_back({from, to, std::move(conditions), exit, 1});
    };
    // Names no source state, so it applies whatever is playing. This is what lets a fall cut a
    // strike short.
    add("", CA::Lose_KeyAnim, {when(CA::Lose_KeyAnim)});
    for (const char* from : {CA::Idle_KeyAnim, CA::Move_KeyAnim}) {
        add(from, CA::Attack_KeyAnim, {when(CA::Attack_KeyAnim)});
        add(from, CA::Win_KeyAnim, {when(CA::Win_KeyAnim)});
    }
    add(CA::Idle_KeyAnim, CA::Move_KeyAnim, {when(CA::Move_KeyAnim)});
    // Shares one bool with the transition above, tested for the opposite value, so the figure runs
    // exactly as long as the bool is set and nothing else takes over.
    add(CA::Move_KeyAnim, CA::Idle_KeyAnim, {when(CA::Move_KeyAnim, false)});
    // A strike plays to its end before anything but a fall takes over.
    add(CA::Attack_KeyAnim, CA::Attack_KeyAnim, {when(CA::Attack_KeyAnim)}, true);
    add(CA::Attack_KeyAnim, CA::Win_KeyAnim, {when(CA::Win_KeyAnim)}, true);
    add(CA::Attack_KeyAnim, CA::Move_KeyAnim, {when(CA::Move_KeyAnim)}, true);
    // Needs nothing but the end of the clip: the fallback when no further strike, win or movement
    // is asked for.
    add(CA::Attack_KeyAnim, CA::Idle_KeyAnim, {}, true);
    // Win and Lose hold until their bool is cleared, and both leave through Idle. A figure that
    // should run afterwards goes on from there by the ordinary Idle to Run transition.
    add(CA::Win_KeyAnim, CA::Idle_KeyAnim, {when(CA::Win_KeyAnim, false)});
    add(CA::Lose_KeyAnim, CA::Idle_KeyAnim, {when(CA::Lose_KeyAnim, false)});
    controller->layers.push_back(std::move(layer));
    return controller;
}

// Reads the file's figures and reports problems against one record.
class LookReader {
public:
    LookReader(const Json& root, std::vector<DataError>& errors) : root_(root), errors_(errors) {}

    // Only records the problem. The caller still has to stop or mark its own result as failed;
    // Load notices the failure by the length of the list.
    void Fail(const std::string& record, const std::string& field, const std::string& problem) {
        errors_.push_back({SoldierLooks::kFile, record, field, problem});
    }

    // Clip lengths: the file's defaults under `overrides`.
    bool ReadClips(const Json& overrides, const std::string& record, Clips& clips) {
        // `clips` arrives holding the lengths to fall back on, and only entries that pass the
        // checks are overwritten. Null means there are no overrides and is no error.
        if (overrides.is_null()) return true;
        if (!overrides.is_object()) {
            Fail(record, "clips", "must map state names to lengths in seconds");
            return false;
        }
        // The loop goes on after a bad entry so that one run reports all of them.
        bool ok = true;
        for (auto it = overrides.begin(); it != overrides.end(); ++it) {
            // One past the last index means "not found" until a name matches.
            size_t state = std::size(kStates);
            for (size_t i = 0; i < std::size(kStates); ++i) {
                if (it.key() == kStates[i]) state = i;
            }
            // The type test must come first, because get<float> throws on a value that is not a
            // number.
            const bool positive = it.value().is_number() && std::isfinite(it.value().get<float>()) &&
                                  it.value().get<float>() > 0;
            if (state == std::size(kStates)) {
                Fail(record, "clips." + it.key(), "is not a state (Idle, Run, Attack, Win, Lose)");
                ok = false;
            } else if (!positive) {
                Fail(record, "clips." + it.key(), "needs a length in seconds above 0");
                ok = false;
            } else {
                clips[state] = it.value().get<float>();
            }
        }
        return ok;
    }

    // The parts of a figure: its base's (if any) with its own replacing them by name.
    std::optional<std::vector<Json>> MergeParts(const Json& look, const std::string& record) {
        std::vector<Json> parts;
        if (look.contains("base")) {
            const Json bases = root_.value("bases", Json::object());
            const Json& base = look["base"];
            // The order of these tests matters: get<std::string> throws on a non-string, and
            // indexing a const object needs a key that is known to exist.
            if (!base.is_string() || !bases.is_object() || !bases.contains(base.get<std::string>()) ||
                !bases[base.get<std::string>()].is_array()) {
                Fail(record, "base", "names no list of parts under \"bases\"");
                return std::nullopt;
            }
            for (const Json& part : bases[base.get<std::string>()]) parts.push_back(part);
        }
        const Json own = look.value("parts", Json::array());
        if (!own.is_array()) {
            Fail(record, "parts", "must be a list of parts");
            return std::nullopt;
        }
        // Replacement takes the whole part and does not mix fields. A base of body and head with
        // own parts head and hat gives body, the new head, hat: the replaced part keeps its place
        // and new ones go to the end. Own parts added earlier in this loop are searched as well,
        // so of two own parts with one name the later wins.
        for (const Json& part : own) {
            const std::string name = TextOf(part, "name");
            bool replaced = false;
            for (Json& existing : parts) {
                // A part without a name never replaces another. It is appended, and ReadModel then
                // reports it.
                if (!name.empty() && TextOf(existing, "name") == name) {
                    existing = part;
                    replaced = true;
                }
            }
            if (!replaced) parts.push_back(part);
        }
        return parts;
    }

    // One primitive (or a list of them) appended to `builder`; false with a reason on bad data.
    bool AppendShape(MeshBuilder& builder, const Json& shape, std::string& problem) {
        // Lists may be nested, and an empty one succeeds without adding geometry. The first bad
        // item ends the whole shape; what the builder holds by then is dropped, since ShapeMesh
        // returns before building.
        if (shape.is_array()) {
            for (const Json& item : shape) {
                if (!AppendShape(builder, item, problem)) return false;
            }
            return true;
        }
        // A string ends up here as well. Only ShapeMesh looks up shape names, so a named shape or
        // a list cannot refer to another shape by name.
        if (!shape.is_object()) {
            problem = "must be a shape name, a primitive or a list of primitives";
            return false;
        }
        const std::string type = TextOf(shape, "type");
        std::optional<Color> color = ParseHex(shape.value("color", Json()));
        if (!color) {
            problem = "needs a colour \"#rrggbb\"";
            return false;
        }
        Vector3 offset;
        Vector3 turn;
        if (!Optional(shape, "offset", offset)) {
            problem = "offset must be three numbers";
            return false;
        }
        if (!Optional(shape, "turn", turn)) {
            problem = "turn must be three angles in degrees";
            return false;
        }
        // The two factors do not commute: swapping them would misplace shapes that have both an
        // offset and a turn.
        const Matrix4 place = Matrix4::Translate(offset) * Matrix4::Rotate(Quaternion::Euler(turn));
        const Json segmentCount = shape.value("segments", Json(8));
        // Anything that is not an integer, such as 8.0 or "8", becomes 0 and so fails the range
        // check below.
        const int segments = segmentCount.is_number_integer() ? segmentCount.get<int>() : 0;
        if (segments < 3 || segments > 32) {
            problem = "segments must be 3 to 32";
            return false;
        }
        // How many numbers `size` must hold: three for a box or cylinder, two for a cone, one for
        // a sphere. An unknown type also gets 1 for now and is refused further down.
        const size_t count = type == "box" || type == "cylinder" ? 3 : type == "cone" ? 2 : 1;
        auto size = ParseNumbers(shape.value("size", Json()), count);
        bool positive = size.has_value();
        // A cylinder may close to a point at either end.
        for (size_t i = 0; positive && i < count; ++i) {
            // For a cylinder [0.2, 0, 1] passes, because the second number may be 0, while [0.2,
            // 0.1, 0] fails on the third. The loop stops at the first number that fails.
            positive = (*size)[i] > 0 || (type == "cylinder" && i < 2 && (*size)[i] == 0);
        }
        // Comes before the size message, so a misspelt type is reported as such and not as a wrong
        // count of sizes.
        if (type != "box" && type != "cylinder" && type != "cone" && type != "sphere") {
            problem = "type must be box, cylinder, cone or sphere";
            return false;
        }
        if (!positive) {
            problem = "size must be " + std::to_string(count) + " numbers above 0";
            return false;
        }
        const auto& s = *size;
        if (type == "box") builder.Box(Vector3(s[0], s[1], s[2]), *color, place);
        if (type == "cylinder") builder.Cylinder(s[0], s[1], s[2], segments, *color, place);
        // A cone is a cylinder whose second radius is 0: size [0.3, 0.5] becomes Cylinder(0.3, 0,
        // 0.5).
        if (type == "cone") builder.Cylinder(s[0], 0, s[1], segments, *color, place);
        // The second argument follows from the segments but never drops below 2: 8 segments give
        // 3, 32 give 15, and 3 would give 0 and is raised to 2.
        if (type == "sphere") builder.Sphere(s[0], std::max(2, segments / 2 - 1), segments, *color, place);
        return true;
    }

    // The mesh of a part's shape; equal descriptions share one mesh across every figure.
    std::shared_ptr<const Mesh> ShapeMesh(const Json& shape, std::string& problem) {
        // Points either at the part's own description or at the named one inside the document, so
        // both kinds share the path below.
        const Json* description = &shape;
        if (shape.is_string()) {
            description = NamedShape(shape.get<std::string>());
            if (description == nullptr) {
                problem = "names no shape under \"shapes\"";
                return nullptr;
            }
        }
        // The key is the text of the resolved description, so a named shape and an inline copy of
        // it find the same mesh.
        const std::string key = description->dump();
        if (auto found = meshes_.find(key); found != meshes_.end()) return found->second;
        // The name comes from whichever use builds the mesh first; later uses share it under that
        // name.
        MeshBuilder builder(shape.is_string() ? shape.get<std::string>() : "part");
        // A failure is not cached, so a broken named shape is reported again for each part that
        // uses it.
        if (!AppendShape(builder, *description, problem)) return nullptr;
        auto mesh = builder.Build();
        meshes_[key] = mesh;
        return mesh;
    }

    // A figure's model; nothing (and errors) when a part is broken.
    std::shared_ptr<const Model> ReadModel(const Json& look, const std::string& name,
                                           const std::string& record) {
        std::optional<std::vector<Json>> parts = MergeParts(look, record);
        if (!parts) return nullptr;
        if (parts->empty()) {
            Fail(record, "parts", "needs at least one part");
            return nullptr;
        }
        auto model = std::make_shared<Model>();
        model->name = name;
        std::vector<std::string> parents;
        // Broken parts are noted and the loop goes on, so one run lists the problems of the whole
        // figure.
        bool ok = true;
        for (size_t i = 0; i < parts->size(); ++i) {
            const Json& json = (*parts)[i];
            std::string partName = json.is_object() ? TextOf(json, "name") : "";
            // The index stands in for a missing name, as in "parts.3".
            const std::string field = "parts." + (partName.empty() ? std::to_string(i) : partName);
            if (!json.is_object() || partName.empty()) {
                Fail(record, field, "needs a name");
                ok = false;
                continue;
            }
            // MergeParts has already folded repeated names among the figure's own parts, so a
            // repeat found here comes from the base list.
            if (model->Find(partName) >= 0) {
                Fail(record, field, "names a part twice");
                ok = false;
                continue;
            }
            ModelPart part;
            part.name = partName;
            const Json tint = json.value("tint", Json(false));
            if (!tint.is_boolean()) {
                Fail(record, field + ".tint", "must be true or false");
                ok = false;
            }
            part.tinted = tint.is_boolean() && tint.get<bool>();
            // Each key is paired with the field it fills. An absent key leaves the default of
            // ModelPart in place.
            const std::pair<const char*, Vector3*> vectors[] = {{"at", &part.position},
                                                                {"scale", &part.scale}};
            for (const auto& [key, target] : vectors) {
                if (!json.contains(key)) continue;
                std::optional<Vector3> v = ParseVector(json[key]);
                if (!v) {
                    Fail(record, field + "." + key, "must be three numbers");
                    ok = false;
                } else {
                    *target = *v;
                }
            }
            if (json.contains("rotate")) {
                std::optional<Vector3> angles = ParseVector(json["rotate"]);
                if (!angles) {
                    Fail(record, field + ".rotate", "must be three angles in degrees");
                    ok = false;
                } else {
                    part.rotation = Quaternion::Euler(*angles);
                }
            }
            // The shape is optional. A part without one has no mesh but can still be the parent of
            // others.
            if (json.contains("shape")) {
                std::string problem;
                part.mesh = ShapeMesh(json["shape"], problem);
                if (!part.mesh) {
                    Fail(record, field + ".shape", problem);
                    ok = false;
                }
            }
            // Pushed together with the part, so parents[i] belongs to model->parts[i]; the early
            // continues above skip both. Empty text marks a part with no parent.
            parents.push_back(TextOf(json, "parent"));
            model->parts.push_back(std::move(part));
        }
        // Parents are resolved only when each part was read. Otherwise the children of a skipped
        // part would be reported for a parent that the file does name.
        if (!ok) return nullptr;
        if (!OrderParents(*model, parents, record)) return nullptr;
        bool tinted = false;
        for (const ModelPart& part : model->parts) tinted = tinted || part.tinted;
        if (!tinted) {
            Fail(record, "parts", "needs a part with \"tint\": true to show the side");
            return nullptr;
        }
        return model;
    }

private:
    // The pointer leads into the document behind root_ and is good only as long as that lives.
    // Null covers both a missing "shapes" object and an unknown name.
    const Json* NamedShape(const std::string& name) const {
        const auto shapes = root_.find("shapes");
        if (shapes == root_.end() || !shapes->is_object()) return nullptr;
        const auto found = shapes->find(name);
        return found == shapes->end() ? nullptr : &*found;
    }

    // Puts parents before their children and resolves parent names to indexes.
    bool OrderParents(Model& model, const std::vector<std::string>& parents, const std::string& record) {
        const size_t n = model.parts.size();
        // Unknown parents are ruled out first, so a pass below that places nothing can only mean a
        // loop.
        for (size_t i = 0; i < n; ++i) {
            if (!parents[i].empty() && model.Find(parents[i]) < 0) {
                Fail(record, "parts." + model.parts[i].name + ".parent",
                     "names no part \"" + parents[i] + "\"");
                return false;
            }
        }
        std::vector<ModelPart> ordered;
        std::vector<std::string> orderedParents;
        std::vector<bool> placed(n, false);
        // Each pass places the parts whose parent already stands in `ordered`. With hand (on arm),
        // arm (on body) and body, the first pass places body, the second arm and the third hand,
        // giving parent indexes -1, 0 and 1.
        while (ordered.size() < n) {
            bool progress = false;
            for (size_t i = 0; i < n; ++i) {
                if (placed[i]) continue;
                int parent = -1;
                if (!parents[i].empty()) {
                    for (size_t k = 0; k < ordered.size() && parent < 0; ++k) {
                        // The index counts in the new order, not in the order of the file.
                        if (ordered[k].name == parents[i]) parent = static_cast<int>(k);
                    }
                    if (parent < 0) continue;
                }
                ordered.push_back(model.parts[i]);
                ordered.back().parent = parent;
                placed[i] = true;
                progress = true;
            }
            // What remains waits on itself, directly or through others. A part that names itself
            // as parent ends up here too.
            if (!progress) {
                Fail(record, "parts", "parents form a loop");
                return false;
            }
        }
        model.parts = std::move(ordered);
        return true;
    }

    // Borrowed from Load, like the error list below, so both must outlive the reader.
    const Json& root_;
    std::vector<DataError>& errors_;
    // Meshes by the text of their description. The models share ownership, so the meshes live on
    // after the reader is gone.
    std::map<std::string, std::shared_ptr<const Mesh>> meshes_;
};

// The parts a body kind's pose code moves.
std::vector<const char*> RequiredParts(PoseBody body) {
    // A mounted figure is not required to have a head or rider's legs. Load treats a missing name
    // from these lists as an error, so a name added here becomes compulsory for figures of that
    // body.
    switch (body) {
        case PoseBody::Foot:
            return {"body", "head", "armL", "armR", "legL", "legR"};
        case PoseBody::Mounted:
            return {"body", "armL", "armR", "mount", "mountLegFL", "mountLegFR", "mountLegBL", "mountLegBR"};
        case PoseBody::Machine:
            return {"arm"};
    }
    return {};
}

// Labels a figure in error reports: 2 and "Guard" give kind 2 "Guard".
std::string Record(size_t kind, const std::string& name) {
    return "kind " + std::to_string(kind) + " \"" + name + "\"";
}

}  // namespace

std::optional<SoldierLooks> SoldierLooks::Load(const std::filesystem::path& assetRoot,
                                               std::vector<DataError>& errors) {
    std::string problem;
    std::optional<Json> soldiers = ReadJsonFile(assetRoot / kSoldiersFile, &problem);
    // is_object has to be tested before value(), which throws on other types. The default null
    // makes a missing list fail is_array.
    if (!soldiers || !soldiers->is_object() || !soldiers->value("soldiers", Json()).is_array()) {
        errors.push_back(
            {kSoldiersFile, "", "soldiers", soldiers ? "must be a list of soldier kinds" : problem});
        return std::nullopt;
    }
    std::optional<Json> root = ReadJsonFile(assetRoot / kFile, &problem);
    if (!root || !root->is_object()) {
        errors.push_back({kFile, "", "", root ? "must be a JSON object" : problem});
        return std::nullopt;
    }
    // The caller's list may already hold errors from elsewhere, so only growth counts as failure
    // here.
    const size_t before = errors.size();
    LookReader reader(*root, errors);
    SoldierLooks looks;

    const Json sides = root->value("sides", Json::object());
    const char* sideNames[] = {"Player1", "Player2"};
    // The index is the side number that SideColor and AttachDefender take: 0 for Player1, 1 for
    // Player2.
    for (int side = 0; side < 2; ++side) {
        std::optional<Color> color =
            sides.is_object() ? ParseHex(sides.value(sideNames[side], Json())) : std::nullopt;
        if (!color)
            reader.Fail("sides", sideNames[side], "needs a colour \"#rrggbb\"");
        else
            looks.sides_[side] = *color;
    }
    // In a successful Load all five have been replaced, because the loop below demands a length
    // for each state from the file.
    Clips defaults{1.6f, 0.6f, 0.8f, 0.8f, 1.0f};
    bool clipsOk = reader.ReadClips(root->value("clips", Json::object()), "clips", defaults);
    // Skipped after a failed read, so a "clips" of the wrong type gives one error and not five
    // more.
    for (size_t i = 0; clipsOk && i < std::size(kStates); ++i) {
        if (!root->value("clips", Json::object()).contains(kStates[i])) {
            reader.Fail("clips", kStates[i], "needs a length in seconds above 0");
        }
    }

    // May return a half-filled look. That does no harm, because each such return follows a
    // reported error and Load then discards the whole set.
    auto readLook = [&](const Json& json, const std::string& name, const std::string& record) {
        Look look;
        look.name = name;
        if (!json.is_object()) {
            reader.Fail(record, "", "must be an object");
            return look;
        }
        auto body = ParseBody(TextOf(json, "body"));
        auto strike = ParseStrike(TextOf(json, "strike"));
        auto color = ParseHex(json.value("color", Json()));
        // The checks are independent and the return waits until the model has been read too, so
        // one run shows the problems of all of them.
        if (!body) reader.Fail(record, "body", "must be foot, mounted or machine");
        if (!strike) {
            reader.Fail(record, "strike",
                        "must be swing, thrust, draw, shoot, cast, charge, stomp, fling or recoil");
        }
        if (!color) reader.Fail(record, "color", "needs a colour \"#rrggbb\"");
        // A copy, so overrides stay with this figure: {"Attack": 1.2} changes its strike and
        // leaves the other four lengths at the file's defaults.
        Clips clips = defaults;
        // The result can be ignored, since a bad entry has already lengthened the error list.
        reader.ReadClips(json.value("clips", Json()), record, clips);
        look.model = reader.ReadModel(json, name, record);
        if (!body || !strike || !color || !look.model) return look;
        look.body = *body;
        look.strike = *strike;
        look.mainColor = *color;
        look.controller = MakeController(clips);
        look.rig = PoseRig::Find(*look.model);
        for (const char* part : RequiredParts(look.body)) {
            if (look.model->Find(part) < 0) {
                reader.Fail(
                    record, "parts",
                    std::string("a ") + TextOf(json, "body") + " figure needs a part \"" + part + "\"");
            }
        }
        return look;
    };

    const Json& kinds = (*soldiers)["soldiers"];
    const Json figures = root->value("kinds", Json::array());
    if (!figures.is_array()) reader.Fail("", "kinds", "must be a list of figures in soldier kind order");
    for (size_t kind = 0; figures.is_array() && kind < kinds.size(); ++kind) {
        const std::string name = kinds[kind].is_object() ? TextOf(kinds[kind], "name") : "";
        const std::string record = Record(kind, name);
        if (kind >= figures.size()) {
            reader.Fail(record, "", "has no figure in kinds");
            continue;
        }
        const Json& figure = figures[kind];
        const std::string figureName = figure.is_object() ? TextOf(figure, "name") : "";
        // Kinds are matched by position, so the name is compared to catch a list that is out of
        // step, for example after a soldier kind was inserted in only one file.
        if (figureName != name) {
            reader.Fail(record, "name",
                        "figure " + std::to_string(kind) + " is \"" + figureName + "\"; figures follow " +
                            kSoldiersFile + " order");
            // Skipping leaves later looks one index too low, but the reported error keeps them
            // from being returned.
            continue;
        }
        looks.looks_.push_back(readLook(figure, name, record));
    }
    // Starts where the soldier kinds end: with 10 kinds and 12 figures it reports figures 10 and
    // 11.
    for (size_t extra = kinds.size(); figures.is_array() && extra < figures.size(); ++extra) {
        reader.Fail("figure " + std::to_string(extra), "name", "matches no soldier kind");
    }
    // The defender is required as well: when absent, the null default fails the object check in
    // readLook.
    looks.defender_ = readLook(root->value("defender", Json()), "Defender", "defender");
    if (errors.size() != before) return std::nullopt;
    return looks;
}

void SoldierLooks::AttachLook(GameObject& object, const Look& look) const {
    auto* renderer = object.AddComponent<ModelRenderer>();
    renderer->model = look.model;
    // Starts in the colour of side 0. The pose gets the materials of both sides below, from which
    // SetMaterial can choose.
    renderer->material.color = sides_[0];
    object.AddComponent<Animator>(look.controller);
    auto* pose = object.AddComponent<UnitPose>();
    pose->bodyKind = look.body;
    pose->strike = look.strike;
    pose->rig = look.rig;
    for (int side = 0; side < 2; ++side) pose->sideMaterials[side].color = sides_[side];
}

void SoldierLooks::Attach(GameObject& troop, size_t kind) const {
    if (kind >= looks_.size()) {
        Log::Error("No soldier figure for kind " + std::to_string(kind));
        return;
    }
    AttachLook(troop, looks_[kind]);
}

void SoldierLooks::AttachDefender(GameObject& defender, int typePlayer) const {
    AttachLook(defender, defender_);
    // AttachLook leaves the figure in side 0's colour, so the side is chosen only once the pose is
    // there.
    if (auto* pose = defender.GetComponent<UnitPose>()) pose->SetMaterial(typePlayer);
}

// Returns a reference, so an unknown kind needs a static empty pointer to refer to. Other
// references point into looks_ and last only as long as this object does.
const std::shared_ptr<const Model>& SoldierLooks::model(size_t kind) const {
    static const std::shared_ptr<const Model> kNone;
    return kind < looks_.size() ? looks_[kind].model : kNone;
}

const std::shared_ptr<const AnimatorController>& SoldierLooks::controller(size_t kind) const {
    static const std::shared_ptr<const AnimatorController> kNone;
    return kind < looks_.size() ? looks_[kind].controller : kNone;
}

Color SoldierLooks::MainColor(size_t kind) const {
    return kind < looks_.size() ? looks_[kind].mainColor : Color::gray();
}

// Tested by value because `typePlayer` is signed and indexes an array of two.
Color SoldierLooks::SideColor(int typePlayer) const {
    return typePlayer == 0 || typePlayer == 1 ? sides_[typePlayer] : Color::white();
}

}  // namespace sf

/*
 * Turns two JSON assets into typed values: one gives the battle field's layout, the other a few
 * extra values for each soldier template. Both loaders take the same path, from the asset's text
 * through ParseObject to key-by-key reads over structs that already hold defaults, then range
 * checks. Problems are appended to the caller's error list rather than thrown, so one run can
 * report several. They differ at the end: Load withholds its result if the list grew, while
 * LoadTemplateExtras returns what it has regardless, so its caller must look at the errors.
 */
#include "scenes/FieldLayout.h"

#include <string>

#include "scenes/WeaponTemplates.h"
#include "state/data/JsonRecordReader.h"

namespace sf {

namespace {

// Reads the fields of Field.json; every problem names the file and the key.
class FieldReader {
public:
    // The error list is held by reference and must outlive this reader. The wrapped
    // JsonRecordReader and Fail both append to it, which lets Load judge success by the list's
    // length alone.
    FieldReader(const Json& root, std::vector<DataError>& errors)
        : reader_(root, FieldLayoutLoader::kFieldFile, "", errors), errors_(errors) {}

    void Float(const char* key, float& out) { reader_.Float(key, out); }
    void Int(const char* key, int& out) { reader_.Int(key, out); }
    void String(const char* key, std::string& out) { reader_.String(key, out); }

    void Vector(const char* key, Vector3& out) {
        if (const Json* value = reader_.Array(key)) ToVector(*value, key, out);
    }

    void Box(const char* key, FieldBox& out) {
        if (const Json* value = reader_.Object(key)) ReadBox(*value, key, out);
    }

    // A malformed box is reported and left out, so the boxes after it are still checked but move
    // up one place in out. The key carries the index: the second box of the first barrier variant
    // is reported under barriers[0][1].
    void Boxes(const Json& list, const std::string& key, std::vector<FieldBox>& out) {
        if (!list.is_array()) return Fail(key, "must be an array of boxes");
        for (std::size_t i = 0; i < list.size(); ++i) {
            FieldBox box;
            if (ReadBox(list[i], key + "[" + std::to_string(i) + "]", box)) out.push_back(box);
        }
    }

    void Vectors(const char* key, std::vector<Vector3>& out) {
        const Json* list = reader_.Array(key);
        if (!list) return;
        for (std::size_t i = 0; i < list->size(); ++i) {
            Vector3 v;
            if (ToVector((*list)[i], std::string(key) + "[" + std::to_string(i) + "]", v)) out.push_back(v);
        }
    }

    const Json* Array(const char* key) { return reader_.Array(key); }

    void Fail(const std::string& key, const std::string& problem) {
        errors_.push_back({FieldLayoutLoader::kFieldFile, "", key, problem});
    }

private:
    // Writes out only after the three elements have passed, so a bad value leaves the caller's
    // default untouched.
    bool ToVector(const Json& value, const std::string& key, Vector3& out) {
        if (!value.is_array() || value.size() != 3 || !value[0].is_number() || !value[1].is_number() ||
            !value[2].is_number()) {
            Fail(key, "must be three numbers [x, y, z]");
            return false;
        }
        out = Vector3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
        return true;
    }

    bool ReadBox(const Json& value, const std::string& key, FieldBox& out) {
        if (!value.is_object() || !value.contains("center") || !value.contains("size")) {
            Fail(key, "must be an object with \"center\" and \"size\"");
            return false;
        }
        // The && stops at a bad center, so one box yields at most one problem. If size is the bad
        // half, out.center has already been written; Boxes drops such a half-read box, and Load
        // returns nothing because of the problem.
        return ToVector(value["center"], key + ".center", out.center) &&
               ToVector(value["size"], key + ".size", out.size);
    }

    JsonRecordReader reader_;
    std::vector<DataError>& errors_;
};

}  // namespace

std::optional<FieldLayout> FieldLayoutLoader::Load(const std::filesystem::path& assetRoot,
                                                   std::vector<DataError>& errors) {
    // The list may already hold problems from elsewhere, so success means no growth since this
    // point, not an empty list.
    const std::size_t before = errors.size();
    std::optional<std::string> text = JsonRecordReader::ReadAssetText(assetRoot, kFieldFile, errors);
    if (!text) return std::nullopt;
    std::optional<Json> root = JsonRecordReader::ParseObject(*text, kFieldFile, errors);
    if (!root) return std::nullopt;

    FieldLayout layout;
    FieldReader read(*root, errors);
    read.Box("ground", layout.ground);
    read.Float("cellSize", layout.cellSize);
    read.Vector("playerGrid", layout.playerGrid);
    read.Vector("enemySide", layout.enemySide);
    read.Float("enemyGridZ", layout.enemyGridZ);
    read.Float("enemyGridTowerZ", layout.enemyGridTowerZ);
    read.Vector("flag", layout.flag);
    read.Box("obstacleStrip", layout.obstacleStrip);
    if (const Json* variants = read.Array("barriers")) {
        for (std::size_t i = 0; i < variants->size(); ++i) {
            // The slot is added before its boxes are read, so an unreadable variant stays as an
            // empty entry and later variants keep their numbers.
            layout.barriers.emplace_back();
            read.Boxes((*variants)[i], "barriers[" + std::to_string(i) + "]", layout.barriers.back());
        }
    }
    read.Box("tower", layout.tower);
    read.Float("towerRadius", layout.towerRadius);
    read.Vector("watchTowerParent", layout.watchTowerParent);
    read.Vectors("watchTowerPlaces", layout.watchTowerPlaces);
    read.Vector("watchTowerSize", layout.watchTowerSize);
    read.Float("watchTowerRadius", layout.watchTowerRadius);
    read.Vector("watchTowerDefender", layout.watchTowerDefender);
    read.String("defenderWeapon", layout.defenderWeapon);
    read.Float("defenderSize", layout.defenderSize);
    read.Float("defenderTimeAttack", layout.defenderTimeAttack);
    read.Int("defenderKind", layout.defenderKind);
    read.Int("defenderLevel", layout.defenderLevel);
    read.Float("defenderRange", layout.defenderRange);
    read.Vector("squadPickSize", layout.squadPickSize);
    read.Float("distTroop", layout.distTroop);
    read.Float("unitRange", layout.unitRange);
    read.Float("timeStart", layout.timeStart);
    read.Float("timeEnd", layout.timeEnd);
    read.Float("timeSpace", layout.timeSpace);

    // These checks also run after a failed read, on whatever the field then holds, so that range
    // problems in other keys show up in the same run.
    if (layout.cellSize <= 0) read.Fail("cellSize", "must be above 0");
    if (layout.distTroop <= 0) read.Fail("distTroop", "must be above 0");
    if (layout.timeEnd <= layout.timeStart) read.Fail("timeEnd", "must be greater than timeStart");
    if (layout.timeSpace <= 0) read.Fail("timeSpace", "must be above 0");
    // Vectors skips malformed entries, so two places with one of them broken leave a size of 1 and
    // give two problems: one for the entry and one for the count.
    if (layout.watchTowerPlaces.size() != 2)
        read.Fail("watchTowerPlaces", "must hold the two watch-tower places");
    if (!WeaponTemplates::Known(layout.defenderWeapon))
        read.Fail("defenderWeapon", "must name a weapon class");
    if (layout.defenderSize <= 0) read.Fail("defenderSize", "must be above 0");
    if (layout.defenderTimeAttack < 0) read.Fail("defenderTimeAttack", "must not be negative");
    if (layout.defenderKind < 0) read.Fail("defenderKind", "must not be negative");
    if (layout.defenderLevel < 1 || layout.defenderLevel > 9) read.Fail("defenderLevel", "must be from 1 to 9");
    if (layout.defenderRange <= 0) read.Fail("defenderRange", "must be above 0");
    // One message serves both radii. With both negative only towerRadius is named, and
    // watchTowerRadius is reported once the first is put right.
    if (layout.towerRadius < 0 || layout.watchTowerRadius < 0)
        read.Fail(layout.towerRadius < 0 ? "towerRadius" : "watchTowerRadius", "must not be negative");
    if (layout.ground.size.x <= 0 || layout.ground.size.z <= 0) read.Fail("ground", "size must be above 0");
    if (errors.size() != before) return std::nullopt;
    return layout;
}

std::vector<SoldierTemplateExtra> FieldLayoutLoader::LoadTemplateExtras(
    const std::filesystem::path& assetRoot, std::vector<DataError>& errors) {
    std::vector<SoldierTemplateExtra> extras;
    std::optional<std::string> text = JsonRecordReader::ReadAssetText(assetRoot, kTemplatesFile, errors);
    if (!text) return extras;
    std::optional<Json> root = JsonRecordReader::ParseObject(*text, kTemplatesFile, errors);
    // Without a templates array the result is empty, and no problem is added for that here.
    if (!root || !root->contains("templates") || !(*root)["templates"].is_array()) return extras;
    const Json& templates = (*root)["templates"];
    for (std::size_t i = 0; i < templates.size(); ++i) {
        SoldierTemplateExtra extra;
        if (templates[i].is_object()) {
            JsonRecordReader reader(templates[i], kTemplatesFile, "template " + std::to_string(i), errors);
            if (templates[i].contains("sizeCharacter")) reader.Float("sizeCharacter", extra.sizeCharacter);
            if (templates[i].contains("timeAttack")) reader.Float("timeAttack", extra.timeAttack);
            if (templates[i].contains("agentRadius")) reader.Float("agentRadius", extra.agentRadius);
            std::string className;
            if (templates[i].contains("className")) reader.String("className", className);
            // These two classes must name a weapon. For other classes the key is optional, but a
            // name that is given is still checked; with no key the weapon stays empty and passes.
            const bool shoots = className == "RangedTroop" || className == "Wizard";
            if (shoots || templates[i].contains("weapon")) reader.String("weapon", extra.weapon);
            if ((shoots || !extra.weapon.empty()) && !WeaponTemplates::Known(extra.weapon)) {
                reader.Fail("weapon",
                            "must name a weapon class (WeaponTarget, WeaponExplosion, FallWeapon, "
                            "LineWeapon, ContainerWeapon)");
            }
            if (extra.sizeCharacter <= 0) reader.Fail("sizeCharacter", "must be above 0");
            // The check uses defaults too: a record that sets only sizeCharacter to 0.2 fails
            // here, because the default agentRadius of 0.2 is not below it.
            if (extra.agentRadius <= 0 || extra.agentRadius >= extra.sizeCharacter) {
                reader.Fail("agentRadius", "must be above 0 and below sizeCharacter");
            }
            if (extra.timeAttack < 0) reader.Fail("timeAttack", "must not be negative");
        }
        // Runs for a record that is not an object or has failed a check as well, since entry i
        // must belong to template i.
        extras.push_back(extra);
    }
    return extras;
}

}  // namespace sf

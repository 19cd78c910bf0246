#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/math/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Model.h"
#include "presentation/UnitPose.h"
#include "state/data/DataError.h"

namespace sf {

class GameObject;

// The figures of the soldier kinds and the tower defender, as `data/Models.json` describes them:
// one shared Model per kind, its animator controller and the two side materials.
class SoldierLooks {
public:
    static constexpr const char* kFile = "data/Models.json";

    // One look per kind of data/Soldiers.json, in its order. Nothing (and errors naming file, record
    // and field) when a kind is missing or a part is broken.
    static std::optional<SoldierLooks> Load(const std::filesystem::path& assetRoot,
                                            std::vector<DataError>& errors);

    // Adds the ModelRenderer (shared model), the Animator (states "Idle", "Run", "Attack", "Win",
    // "Lose" and CharacterAnimation's parameters) and the UnitPose to a soldier template. An unknown
    // kind logs an error and adds nothing.
    void Attach(GameObject& troop, size_t kind) const;
    // The same for a tower defender: an archer-like figure already in the side's colours.
    void AttachDefender(GameObject& defender, int typePlayer) const;

    size_t kinds() const { return looks_.size(); }
    const std::shared_ptr<const Model>& model(size_t kind) const;
    const std::shared_ptr<const AnimatorController>& controller(size_t kind) const;
    // The kind's dominant colour (placeholders, interface accents).
    Color MainColor(size_t kind) const;
    // The tint of a side (0 Player1, 1 Player2); white for anything else.
    Color SideColor(int typePlayer) const;
    const std::shared_ptr<const Model>& defenderModel() const { return defender_.model; }

private:
    struct Look {
        std::string name;
        std::shared_ptr<const Model> model;
        std::shared_ptr<const AnimatorController> controller;
        PoseBody body = PoseBody::Foot;
        PoseStrike strike = PoseStrike::Swing;
        PoseRig rig;
        Color mainColor = Color::white();
    };

    void AttachLook(GameObject& object, const Look& look) const;

    std::vector<Look> looks_;
    Look defender_;
    Color sides_[2] = {Color::blue(), Color::red()};
};

}  // namespace sf
